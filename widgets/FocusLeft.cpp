/*
 * Tells a focus-out caused by the clerk moving on apart from focus lost to another window or a
 * popup.
 */
#include "widgets/FocusLeft.h"

#include <QFocusEvent>

namespace widgets {

bool focusLeft(const QEvent* event) {
    if (event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}  // namespace widgets
