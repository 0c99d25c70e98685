#pragma once
// Checks before a save, kept as an ordered list: the first that fails shows
// its message, moves the focus and ends the save; nothing is written before
// the last one has passed.
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "app/Messages.h"


namespace entry {

struct Check {
    Check(std::function<bool()> fails, QString message, QString title = QStringLiteral("输入错误提示"),
          app::Messages::Icon icon = app::Messages::Icon::Information, QWidget* focus = nullptr,
          std::function<void()> onFail = {})
        : fails(std::move(fails)), message(std::move(message)), title(std::move(title)), icon(icon), focus(focus),
          onFail(std::move(onFail)) {}

    std::function<bool()> fails;
    // Empty when the condition speaks to the user itself (a question whose
    // Cancel ends the save).
    QString message;
    QString title;
    app::Messages::Icon icon;
    // The focus moves here after the message, when the control is enabled.
    QPointer<QWidget> focus;
    // Further reaction to the failure (a drop-down turning yellow).
    std::function<void()> onFail;
};

// Runs the checks in order; false after the first failure.
bool runChecks(QWidget* parent, const QList<Check>& checks);

}  // namespace entry
