#pragma once
// Runs an editor's ordered checks on the values of its inputs and turns the
// first failure into what the user sees: the message box, the question, the
// marked input and the focus.
#include <QList>

#include "survey/Checks.h"

class QWidget;

namespace widgets {

class FieldView;

// True when every check passed (or every question was answered OK). A
// failed check shows its notice, marks its input when it says so and moves
// the focus to its column's input when that is enabled; nothing else changes.
bool runChecks(QWidget* parent, const survey::CheckList& checks, const survey::Values& values, const FieldView& view);
// The same over an editor's panels: the focus goes to the column's input in
// whichever view shows it.
bool runChecks(QWidget* parent, const survey::CheckList& checks, const survey::Values& values,
               const QList<const FieldView*>& views);

}  // namespace widgets
