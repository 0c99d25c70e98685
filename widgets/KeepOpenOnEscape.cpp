#include "widgets/KeepOpenOnEscape.h"

#include <QDialog>
#include <QKeyEvent>

namespace widgets {

void KeepOpenOnEscape::install(QDialog* dialog) { dialog->installEventFilter(new KeepOpenOnEscape(dialog)); }

bool KeepOpenOnEscape::eventFilter(QObject* watched, QEvent* event) {
    // The key reaches the dialog after its focused child passed it on: only
    // the dialog's own handling of Esc (reject) is held back.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel))
        return true;
    return QObject::eventFilter(watched, event);
}

}  // namespace widgets
