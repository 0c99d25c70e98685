#pragma once
// A window's tool bar and its actions. The window wires them, and tests press
// them, by the caption the user sees, so each action is found by its caption.
#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QToolBar;
class QWidget;

namespace widgets {

struct Tool {
    const char* caption;
    const char* objectName = nullptr;  // where the action has a name of its own
};

class ToolActions {
  public:
    // Creates the tool bar "ToolBar1" of `parent` (titled `title`) with one
    // action a tool, in the order given.
    QToolBar* build(QWidget* parent, const QList<Tool>& tools, const QString& title = QString());
    // The action captioned `caption`; null when there is none.
    QAction* action(const QString& caption) const;

  private:
    QList<QAction*> actions_;
};

}  // namespace widgets
