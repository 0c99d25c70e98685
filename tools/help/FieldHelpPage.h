#pragma once
// The page "指标解释", written from the survey description: every table the
// clerk fills, every field with caption, unit, what to enter and whether it
// is required, the checks of its editor with their reasons, and the totals
// the program computes. A caption or a message changed in the description
// changes the page at the next build.
#include <QHash>
#include <QList>
#include <QString>

#include "help/CodeItems.h"

namespace fieldhelp {

QString fieldHelpPage(const QHash<QString, QList<CodeItem>>& codeItems);

// The anchor of a field's row: "<table>-<column>".
QString fieldAnchor(const QString& table, const QString& column);

}  // namespace fieldhelp
