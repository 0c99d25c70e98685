/*
 * Drives app::UserEditDialog by filling its three named line edits through type(), then calling
 * save() or clicking its named buttons. Each message the dialog raises is read from
 * widgets::Messages::shown(), with its text, title and icon. The outcome is checked in userinfo,
 * where f2 holds the user name and passwd a value checked with db::verifyPassword. Each case
 * builds its own TestHome, whose userinfo row has f2 set to admin.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/UserEditDialog.h"
#include "db/Connection.h"
#include "db/Passwords.h"
#include "support/TestHome.h"
#include "widgets/Messages.h"

namespace {

struct Typed {
    const char* name;
    const char* password;
    const char* confirm;
};

// Fields are found by object name, so these names are part of what the dialog must keep.
void type(app::UserEditDialog& form, const Typed& t) {
    form.findChild<QLineEdit*>(QStringLiteral("UserName"))->setText(QString::fromUtf8(t.name));
    form.findChild<QLineEdit*>(QStringLiteral("Password"))->setText(QString::fromUtf8(t.password));
    form.findChild<QLineEdit*>(QStringLiteral("Confirm"))->setText(QString::fromUtf8(t.confirm));
}

TEST(UserEdit, ChecksStopTheSaveWithMessageAndFocus) {
    struct Case {
        Typed typed;
        const char* message;
        const char* focus;
    };
    // Whitespace-only names and passwords are refused. The mismatch check compares the text as
    // typed, so "abc " against "abc" fails even though both trim to "abc".
    const Case cases[] = {
        {{"  ", "a", "a"}, "请输入用户名！", "UserName"},
        {{"bob", "", "a"}, "请填入密码！", "Password"},
        {{"bob", "a", ""}, "请填入密码！", "Password"},
        {{"bob", "   ", "   "}, "请填入密码！", "Password"},  // would be saved empty: no login ever
        {{"bob", "abc", "abd"}, "密码和确认密码不一致，请重新填写！", "Confirm"},
        {{"bob", "abc ", "abc"}, "密码和确认密码不一致，请重新填写！", "Confirm"},  // compared as typed
    };
    for (const Case& c : cases) {
        // A fresh home and dialog for each case, so one case's save cannot affect the next.
        testsupport::TestHome home;
        app::UserEditDialog form;
        // Shown so that the focus moved by a failed check can be read through focusWidget.
        form.show();
        type(form, c.typed);
        EXPECT_FALSE(form.save());
        ASSERT_EQ(widgets::Messages::shown().size(), 1);
        EXPECT_EQ(widgets::Messages::shown().first().text, QString::fromUtf8(c.message));
        EXPECT_EQ(widgets::Messages::shown().first().title, QStringLiteral("操作提示"));
        EXPECT_EQ(widgets::Messages::shown().first().icon, widgets::Messages::Icon::Warning);
        // An empty name when nothing has focus, so a check that moves no focus fails against the
        // expected field.
        EXPECT_EQ(form.focusWidget() ? form.focusWidget()->objectName() : QString(), QString::fromUtf8(c.focus));
        db::Connection conn;
        // f2 still being admin shows that a refused save wrote nothing.
        EXPECT_EQ(conn.scalar("SELECT f2 FROM userinfo").toString(), QStringLiteral("admin"));
    }
}

TEST(UserEdit, SavesTrimmedValuesIntoTheFirstRowKeepingTheScope) {
    testsupport::TestHome home;
    {
        db::Connection c;
        // Scope columns are set and a second row is added, to show that save writes only the first
        // row by rowid and keeps hzjb and hzxzqh.
        c.exec("UPDATE userinfo SET hzjb = '省级汇总', hzxzqh = '110000', sheng = '北京市'");
        c.exec("INSERT INTO userinfo (f2, passwd) VALUES ('second', 'x')");
    }
    app::UserEditDialog form;
    EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("UserName"))->text(), QStringLiteral("admin"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("登录用户维护"));
    // Spaces around all three values, and both quote characters in the password.
    type(form, {" 王五 ", " n3w\"pass' ", " n3w\"pass' "});
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("SaveButton")), Qt::LeftButton);
    ASSERT_EQ(widgets::Messages::shown().size(), 1);
    EXPECT_EQ(widgets::Messages::shown().first().text, QStringLiteral("内容修改成功！"));
    EXPECT_EQ(widgets::Messages::shown().first().icon, widgets::Messages::Icon::Information);

    db::Connection c;
    const QList<db::Row> rows = c.query("SELECT f2, passwd, hzjb, hzxzqh, sheng FROM userinfo ORDER BY rowid");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].text("f2"), QStringLiteral("王五"));
    // The stored value verifies against the trimmed password but does not contain its text, so it
    // is not stored as typed.
    EXPECT_TRUE(db::verifyPassword(QStringLiteral("n3w\"pass'"), rows[0].text("passwd")));
    EXPECT_FALSE(rows[0].text("passwd").contains(QStringLiteral("n3w")));
    EXPECT_EQ(rows[0].text("hzjb"), QStringLiteral("省级汇总"));
    EXPECT_EQ(rows[0].text("hzxzqh"), QStringLiteral("110000"));
    EXPECT_EQ(rows[1].text("f2"), QStringLiteral("second"));
}

TEST(UserEdit, EmptyTableGetsARowAndBackSavesNothing) {
    testsupport::TestHome home;
    {
        db::Connection c;
        c.exec("DELETE FROM userinfo");
    }
    {
        app::UserEditDialog form;
        type(form, {"x", "y", "y"});
        // Back must leave the empty table empty even though the fields were filled.
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("BackButton")), Qt::LeftButton);
        db::Connection c;
        EXPECT_EQ(c.scalar("SELECT count(*) FROM userinfo").toInt(), 0);
    }
    app::UserEditDialog form;
    type(form, {"x", "y", "y"});
    // Save on an empty table inserts the row that is read back below.
    EXPECT_TRUE(form.save());
    db::Connection c;
    EXPECT_EQ(c.scalar("SELECT f2 FROM userinfo").toString(), QStringLiteral("x"));
}

}  // namespace
