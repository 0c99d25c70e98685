#pragma once
// What the help page says about one field: how it is entered and, for a
// total, how the program computes it.
#include <QHash>
#include <QList>
#include <QString>

#include "help/CodeItems.h"
#include "survey/Tables.h"

namespace fieldhelp {

// The caption as the clerk finds it on screen, with its group ("土地性质：划拨").
QString displayCaption(const survey::Column& c);
// What to type or pick, in the clerk's words (HTML, escaped).
QString howToEnter(const survey::Table& t, const survey::Column& c, const QHash<QString, QList<CodeItem>>& codeItems);
// How the program arrives at a total of `table`.
QString howComputed(const survey::Table& table, const survey::Column& c);
// Rows of the page: every column a clerk sees or a package carries.
bool isShown(const survey::Column& c);

}  // namespace fieldhelp
