#pragma once
// Checks before a save, run on a value map without any widget, so a window,
// a test and (for the type rules) an import all judge a record the same way.
// Each editor keeps ONE ordered list that mixes the checks made from the
// description (required, whole number, decimal places, length) with the
// cross-field rules written by hand, in the order the user meets them; the
// first that fails ends the save. A window maps the failed check to its
// message box and moves the focus to `focus`.
#include <QList>
#include <QString>
#include <functional>

#include "survey/Column.h"
#include "survey/Record.h"

namespace survey {

struct Check {
    QString name;  // short id, unique within a list
    std::function<bool(const Values&)> fails;
    Notice notice;  // what the user is told
    QString focus;  // column whose input takes the focus; empty: none
    QString why;    // one line for the help pages
    // The check asks instead of refusing: `notice` is a question (OK/Cancel),
    // Cancel ends the save. Imports skip these.
    bool ask = false;
    // The input of `focus` is marked (yellow) when the check fails.
    bool highlight = false;
};

using CheckList = QList<Check>;

// --- made from the description ---------------------------------------------
// The trimmed text is empty (a coded attribute also fails when its code is
// missing: a typed name that is no item of the list has no code to store).
Check required(const Table& table, const QString& column);
// The trimmed text is not a whole number the database can hold.
Check wholeNumber(const Table& table, const QString& column);
// The text is not empty and not a number with the column's decimal places.
Check decimalPlaces(const Table& table, const QString& column);
// The text (trimmed unless `untrimmed`) is not exactly the column's length,
// or holds a non-digit where the column takes digits only.
Check exactLength(const Table& table, const QString& column, bool untrimmed = false);
// The text is longer than the column's limit (characters, or GBK bytes).
Check withinLimit(const Table& table, const QString& column);

// The first check of `checks` that fails on `values`, or nullptr. Questions
// (`ask`) are returned like refusals; the caller decides.
const Check* firstFailure(const CheckList& checks, const Values& values);

// Length of a text in the code page the limits of remarks are counted in:
// two bytes for each Chinese character, one for ASCII.
int gbkLength(const QString& text);

}  // namespace survey
