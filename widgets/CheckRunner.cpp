/*
 * Walks an ordered check list over the input values and stops at the first failing check; the
 * single-view form only wraps its view in a list for the panel form. A failing check with ask set
 * becomes a question, and accepting it lets the run go on. Any other failing check marks its input
 * yellow if asked, shows its notice, focuses the input and ends the run with false.
 */
#include "widgets/CheckRunner.h"

#include <QPalette>
#include <QWidget>

#include "widgets/FieldView.h"
#include "widgets/Messages.h"

namespace widgets {

namespace {

void show(QWidget* parent, const survey::Notice& notice) {
    switch (notice.icon) {
        case survey::Icon::Information:
            widgets::Messages::information(parent, notice.title, notice.text);
            break;
        case survey::Icon::Warning:
            widgets::Messages::warning(parent, notice.title, notice.text);
            break;
        // A notice with the Question icon is shown as a critical box here; only a check's ask flag
        // produces a question with a choice.
        case survey::Icon::Critical:
        case survey::Icon::Question:
            widgets::Messages::critical(parent, notice.title, notice.text);
            break;
    }
}

void markYellow(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, Qt::yellow);
    p.setColor(QPalette::Button, Qt::yellow);
    w->setPalette(p);
}

}  // namespace

bool runChecks(QWidget* parent, const survey::CheckList& checks, const survey::Values& values, const FieldView& view) {
    return runChecks(parent, checks, values, QList<const FieldView*>{&view});
}

bool runChecks(QWidget* parent, const survey::CheckList& checks, const survey::Values& values,
               const QList<const FieldView*>& views) {
    auto inputOf = [&views](const QString& column) -> QWidget* {
        for (const FieldView* view : views)
            if (!column.isEmpty() && view->has(column))
                return view->widget(column);
        return nullptr;
    };
    for (const survey::Check& check : checks) {
        if (!check.fails(values))
            continue;
        if (check.ask) {
            if (widgets::Messages::question(parent, check.notice.title, check.notice.text))
                continue;
            return false;
        }
        QWidget* focus = inputOf(check.focus);
        // The input is marked before the notice is shown, so the colour is already set while the
        // box is up.
        if (check.highlight && focus)
            markYellow(focus);
        if (!check.notice.isEmpty())
            show(parent, check.notice);
        // A disabled input keeps its mark but gets no focus; the run fails either way.
        if (focus && focus->isEnabled())
            focus->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

}  // namespace widgets
