/*
 * Runs pre-save checks in list order and stops at the first one that fails.
 */
#include "entry/Checks.h"

#include <QWidget>

namespace entry {

// For the first failing check, its onFail runs and its message is shown, with Question icons shown
// as critical boxes and an empty message showing nothing. Then the focus moves to its control if
// that control is still enabled, and the result is false. Returns true only when no check fails,
// which includes an empty list.
bool runChecks(QWidget* parent, const QList<Check>& checks) {
    for (const Check& check : checks) {
        if (!check.fails())
            continue;
        if (check.onFail)
            check.onFail();
        if (!check.message.isEmpty()) {
            using app::Messages::Icon;
            switch (check.icon) {
            case Icon::Information: app::Messages::information(parent, check.title, check.message); break;
            case Icon::Warning: app::Messages::warning(parent, check.title, check.message); break;
            case Icon::Critical:
            case Icon::Question: app::Messages::critical(parent, check.title, check.message); break;
            }
        }
        if (check.focus && check.focus->isEnabled())
            check.focus->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

}  // namespace entry
