#pragma once
// The editors' tables of check cases: each case spoils one thing of a form
// that passes every check, and the save must stop with exactly one message
// (its text, title and icon) and move the focus where the case says.
#include <QApplication>
#include <QComboBox>
#include <QString>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "widgets/Messages.h"

namespace checkcases {

using Icon = widgets::Messages::Icon;

template <class Change>
struct Case {
    const char* name;
    Change change;
    QString message;
    QString title;
    Icon icon;
    QString focus;  // column, or empty when the focus stays
};

template <class Form>
using FormCase = Case<std::function<void(Form&)>>;

// Types `value` into the input of `column`.
template <class Form>
std::function<void(Form&)> typed(const char* column, const char* value) {
    return [=](Form& f) { f.fields().setText(QString::fromLatin1(column), QString::fromUtf8(value)); };
}

// Leaves the list of `column` without a choice.
template <class Form>
std::function<void(Form&)> unchosen(const char* column) {
    return [=](Form& f) { f.fields().comboBox(QString::fromLatin1(column))->setCurrentIndex(-1); };
}

// Shows `form` with the focus on `before` (when given) and saves it: the save
// must fail with the one message of `k`. Call it in ASSERT_NO_FATAL_FAILURE,
// so a form that shows no message or several ends the test there.
template <class Form, class Change>
void expectSaveRefused(Form& form, const Case<Change>& k, QWidget* before) {
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    if (before)
        before->setFocus();
    widgets::Messages::clearShown();
    EXPECT_FALSE(form.save());
    ASSERT_EQ(widgets::Messages::shown().size(), 1);
    EXPECT_EQ(widgets::Messages::shown().first().text, k.message);
    EXPECT_EQ(widgets::Messages::shown().first().title, k.title);
    EXPECT_EQ(widgets::Messages::shown().first().icon, k.icon);
}

// The name of the widget holding the focus, for a failure's message.
inline std::string focusName() {
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none";
}

}  // namespace checkcases
