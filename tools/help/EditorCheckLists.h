#pragma once
// The ordered check lists of the editors (and of the bay and cargo-position
// window), by table, for the help page. An editor's list is the one its
// window runs, so the page shows the messages the clerk really meets, in the
// order they come. Adding an editor's list is one line in EditorCheckLists.cpp.
#include <QList>
#include <QString>
#include <functional>

#include "survey/Checks.h"

namespace fieldhelp {

struct EditorChecks {
    QString table;  // tz_...
    std::function<survey::CheckList()> make;
};

const QList<EditorChecks>& editorCheckLists();

// The list an editor of `table` runs; for a table whose editor has no list
// yet, the checks the description itself makes (required, whole number,
// decimals, length), so its messages are explained all the same.
survey::CheckList checksFor(const survey::Table& table);
// True when `table` has an editor list of its own.
bool hasEditorList(const QString& table);

}  // namespace fieldhelp
