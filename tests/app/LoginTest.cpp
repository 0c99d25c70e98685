// The login window: who gets in, and what the main window shows afterwards.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "app/LoginDialog.h"
#include "app/MainWindow.h"
#include "db/Connection.h"
#include "settings/Glob.h"
#include "support/TestHome.h"
#include "widgets/Messages.h"

namespace {

// Records what the main-window runner saw; mainShown stays false when the dialog refuses the login
// and never calls the runner.
struct LoginRun {
    bool mainShown = false;
    QString caption;
    QString edition;
};

// Fills the fields by object name and clicks the login button; the runner lambda takes the place
// of showing the main window and captures its title and edition label. run is read right after the
// click, so a successful login must call the runner during the click.
LoginRun tryLogin(const QString& name, const QString& password) {
    app::LoginDialog form;
    LoginRun run;
    form.setMainWindowRunner([&](app::MainWindow& main) {
        run.mainShown = true;
        run.caption = main.windowTitle();
        run.edition = main.editionLabel()->text();
    });
    form.findChild<QLineEdit*>(QStringLiteral("UserName"))->setText(name);
    QLineEdit* pw = form.findChild<QLineEdit*>(QStringLiteral("Password"));
    // The password field must mask its text whatever the outcome.
    EXPECT_EQ(pw->echoMode(), QLineEdit::Password);
    pw->setText(password);
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("LoginButton")), Qt::LeftButton);
    return run;
}

TEST(Login, WhoGetsIn) {
    struct Case {
        const char* name;
        const char* password;
        bool in;
        const char* message;
    };
    // Surrounding spaces are trimmed from both fields, the name is case-sensitive, a field of only
    // spaces counts as empty, and quoted input is matched literally, so text shaped like SQL gets
    // no one in.
    const Case cases[] = {
        {"admin", "123456", true, nullptr},
        {"  admin ", " 123456  ", true, nullptr},
        {"admin", "1234567", false, "用户不存在或密码不符！"},
        {"Admin", "123456", false, "用户不存在或密码不符！"},
        {"", "123456", false, "请将信息填写完整！"},
        {"admin", "   ", false, "请将信息填写完整！"},
        {"admin\" or \"1\"=\"1", "x\" or \"1\"=\"1", false, "用户不存在或密码不符！"},
        {"admin' --", "' or '1'='1", false, "用户不存在或密码不符！"},
    };
    for (const Case& c : cases) {
        // A fresh home per case gives each login its own database, and the check for exactly one
        // message relies on the list starting empty in every case.
        testsupport::TestHome home;
        const LoginRun run = tryLogin(QString::fromUtf8(c.name), QString::fromUtf8(c.password));
        EXPECT_EQ(run.mainShown, c.in) << c.name << " / " << c.password;
        if (c.message) {
            ASSERT_EQ(widgets::Messages::shown().size(), 1) << c.name;
            const auto& m = widgets::Messages::shown().first();
            EXPECT_EQ(m.text, QString::fromUtf8(c.message));
            EXPECT_EQ(m.title, QStringLiteral("操作提示"));
            EXPECT_EQ(m.icon, widgets::Messages::Icon::Warning);
        } else {
            EXPECT_TRUE(widgets::Messages::shown().isEmpty());
        }
    }
}

TEST(Login, TitleLabelAndUserNameFromTheDatabase) {
    {
        testsupport::TestHome home;
        {
            db::Connection c;
            // Setting f2 on every user row makes the dialog prefill the name field from it.
            c.exec("UPDATE userinfo SET f2 = '张三'");
        }
        app::LoginDialog form;
        EXPECT_EQ(form.windowTitle(), QStringLiteral("系统登录"));
        EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("TitleLabel"))->text(), QStringLiteral("Skelvar（企业版）"));
        EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("UserName"))->text(), QStringLiteral("张三"));
    }
    {
        testsupport::TestHome home("[sys]\nversion=1\n");
        {
            db::Connection c;
            // With no users left the name field falls back to admin, yet admin with the usual
            // password is refused, so credentials come only from the table.
            c.exec("DELETE FROM userinfo");
        }
        app::LoginDialog form;
        EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("TitleLabel"))->text(), QStringLiteral("Skelvar（汇总版）"));
        EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("UserName"))->text(), QStringLiteral("admin"));
        EXPECT_FALSE(tryLogin(QStringLiteral("admin"), QStringLiteral("123456")).mainShown);
    }
}

TEST(Login, SummaryScopeSetsCaptionAndUnitLabel) {
    struct Case {
        const char* ini;
        const char* level;
        const char* region;
        const char* caption;
        const char* unit;
    };
    // version=1 is the summary edition; the caption joins the level with the region names, so
    // 110000 ends in 北京市 followed by two spaces where the empty city and county are joined. With
    // version=0 or no level the caption is the bare program name and the unit label is empty.
    const Case cases[] = {
        {"[sys]\nversion=1\n", "国家汇总", "", "Skelvar[国家汇总]", "汇总单位：Quorvel"},
        {"[sys]\nversion=1\n", "省级汇总", "110000", "Skelvar[省级汇总-北京市  ]", "汇总单位：北京市  "},
        {"[sys]\nversion=1\n", "县级汇总", "110101", "Skelvar[县级汇总-北京市 市辖区 东城区]",
         "汇总单位：北京市 市辖区 东城区"},
        {"[sys]\nversion=1\n", "新疆生产建设兵团", "", "Skelvar[新疆生产建设兵团]", "汇总单位：新疆生产建设兵团"},
        {"[sys]\nversion=1\n", "黑龙江省农垦总局", "", "Skelvar[黑龙江省农垦总局]", "汇总单位：黑龙江省农垦总局"},
        {"[sys]\nversion=1\n", "", "", "Skelvar", ""},
        {"[sys]\nversion=0\n", "国家汇总", "", "Skelvar", ""},
    };
    for (const Case& c : cases) {
        testsupport::TestHome home(QString::fromUtf8(c.ini));
        {
            db::Connection conn;
            const QString region = QString::fromUtf8(c.region);
            // Region columns filled as in the cases: any region gets a province, a six-digit code
            // not ending in 0000 also gets a city, and only 110101 gets a county.
            const QString sheng = region.isEmpty() ? QString() : QStringLiteral("北京市");
            const QString shi = region.size() == 6 && !region.endsWith("0000") ? QStringLiteral("市辖区") : QString();
            const QString xian = region == QLatin1String("110101") ? QStringLiteral("东城区") : QString();
            conn.exec("UPDATE userinfo SET hzjb = ?, hzxzqh = ?, sheng = ?, shi = ?, xian = ?",
                      {QString::fromUtf8(c.level), region, sheng, shi, xian});
        }
        const LoginRun run = tryLogin(QStringLiteral("admin"), QStringLiteral("123456"));
        ASSERT_TRUE(run.mainShown) << c.level;
        EXPECT_EQ(run.caption, QString::fromUtf8(c.caption)) << c.level;
        // Logging in must also leave the unit label and the level in the global settings.
        EXPECT_EQ(settings::glob().summaryUnitLabel, QString::fromUtf8(c.unit)) << c.level;
        EXPECT_EQ(settings::glob().summaryLevel, QString::fromUtf8(c.level));
    }
}

}  // namespace

namespace {

// Drives the real start: the login window, the modal main window, and the
// application's event loop, which must end when the main window closes.
int runDesktopAndLeaveBy(const std::function<void(app::MainWindow&)>& leave) {
    // With delay 0 this runs once the event loop inside runDesktop starts and the login dialog
    // exists; it types only the password and relies on the prefilled user name.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* login = qobject_cast<app::LoginDialog*>(w)) {
                login->findChild<QLineEdit*>(QStringLiteral("Password"))->setText(QStringLiteral("123456"));
                QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("LoginButton")), Qt::LeftButton);
            }
    });
    // Runs inside the main window's own modal loop.
    QTimer::singleShot(50, [&leave] {
        // The 50 ms delay lets the login finish and the main window start its modal loop; only a
        // visible MainWindow is handed to leave.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<app::MainWindow*>(w); main && main->isVisible())
                leave(*main);
    });
    // A program that never ends is stopped here with a code of its own.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    // If the program has not quit within 10000 ms, exit(99) ends the loop, so a 99 result means
    // the main window closed without ending the program.
    watchdog.start(10000);
    return app::runDesktop();
}

// Both editions must return 0, whether the window is left through the 退出 item or through the close
// box.
TEST(Login, ClosingTheMainWindowEndsTheProgram) {
    for (const char* ini : {"", "[sys]\nversion=1\n"}) {
        testsupport::TestHome home(QString::fromUtf8(ini));
        EXPECT_EQ(runDesktopAndLeaveBy([](app::MainWindow& m) { m.item(QStringLiteral("退出"))->trigger(); }), 0)
            << "退出, " << ini;
        EXPECT_EQ(runDesktopAndLeaveBy([](app::MainWindow& m) { m.close(); }), 0) << "close box, " << ini;
    }
}

}  // namespace
