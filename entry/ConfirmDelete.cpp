/*
 * Asks the delete confirmations of a query window.
 */
#include "entry/ConfirmDelete.h"

#include "widgets/Messages.h"

namespace entry {

// With no code, shows a warning and returns false. Otherwise asks each question in order with the
// code and "！" appended; the first declined one returns false, and an empty list returns true.
bool confirmDelete(QWidget* parent, const QString& code, const QStringList& questions) {
    const QString title = QStringLiteral("操作提示");
    if (code.isEmpty()) {
        widgets::Messages::warning(parent, title, QStringLiteral("请选择要删除的记录！"));
        return false;
    }
    for (const QString& question : questions)
        if (!widgets::Messages::question(parent, title, question + code + QStringLiteral("！")))
            return false;
    return true;
}

}  // namespace entry
