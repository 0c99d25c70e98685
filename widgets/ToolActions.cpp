/*
 * Builds a tool bar with one action per tool and keeps every action so it can later be found by
 * its caption.
 */
#include "widgets/ToolActions.h"

#include <QAction>
#include <QToolBar>

namespace widgets {

QToolBar* ToolActions::build(QWidget* parent, const QList<Tool>& tools, const QString& title) {
    auto* toolBar = new QToolBar(title, parent);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    for (const Tool& t : tools) {
        QAction* a = toolBar->addAction(QString::fromUtf8(t.caption));
        if (t.objectName)
            a->setObjectName(QString::fromLatin1(t.objectName));
        if (t.run)
            QObject::connect(a, &QAction::triggered, parent, [run = t.run] { run(); });
        actions_ << a;
    }
    return toolBar;
}

QAction* ToolActions::action(const QString& caption) const {
    for (QAction* a : actions_)
        if (a->text() == caption)
            return a;
    return nullptr;
}

}  // namespace widgets
