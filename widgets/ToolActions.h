#pragma once
// A window's tool bar and its actions, each connected to what it does when
// the tool bar is built. The caption finds an action only for those who
// press it from outside (tests, screenshots).
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QToolBar;
class QWidget;

namespace widgets {

struct Tool {
    const char* caption;
    const char* objectName = nullptr;  // where the action has a name of its own
    // What the action does; without it the window connects the action itself.
    std::function<void()> run = {};
};

class ToolActions {
  public:
    // Creates the tool bar "ToolBar1" of `parent` (titled `title`) with one
    // action a tool, in the order given, each triggering its `run` for as
    // long as `parent` lives.
    QToolBar* build(QWidget* parent, const QList<Tool>& tools, const QString& title = QString());
    // The action captioned `caption`; null when there is none.
    QAction* action(const QString& caption) const;

  private:
    QList<QAction*> actions_;
};

}  // namespace widgets
