#pragma once
// Editors look a typed code up when the clerk leaves its box.
class QEvent;

namespace widgets {

// True for a focus-out the clerk caused by moving on; a window losing the
// focus to another window or to a popup is no leaving.
bool focusLeft(const QEvent* event);

}  // namespace widgets
