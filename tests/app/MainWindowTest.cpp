// The main window: menus of each edition, help and about, and backup,
// restore and clearing of the database.
#include <gtest/gtest.h>

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QCryptographicHash>
#include <QTest>
#include <QTextBrowser>

#include <cstring>
#include <QTimer>

#include "app/AboutDialog.h"
#include "app/MainWindow.h"
#include "db/Connection.h"
#include "reports/window/SummaryTableWindow.h"
#include "reports/window/SummaryLevelDialog.h"
#include "reports/ReportCatalogue.h"
#include "settings/Glob.h"
#include "support/SampleEnterprise.h"
#include "support/TestHome.h"
#include "widgets/Dialogs.h"
#include "widgets/HelpWindow.h"
#include "widgets/Messages.h"

namespace {

using widgets::Messages::shown;

// Checks the menu-bar entry rather than the menu's items; the result of menu() is used without a
// null check, so the caption must exist.
bool visible(app::MainWindow& m, const char* menu) {
    return m.menu(QString::fromUtf8(menu))->menuAction()->isVisible();
}

// Collects the text of every message recorded so far, in order, so a whole sequence can be
// compared at once.
QStringList texts() {
    QStringList out;
    for (const auto& s : shown())
        out << s.text;
    return out;
}

// The connection closes when it goes out of scope, before the window or the checks open their own.
void addEnterprise(const QString& code) {
    db::Connection c;
    testsupport::SampleEnterprise(code, {{"qymc", "粮库"}}).plant(c);
}

// Opens a new connection for each count, so the result reflects the database after the window's
// backup, restore or clear.
int enterprises() {
    db::Connection c;
    return c.scalar("SELECT count(*) FROM tz_qiye").toInt();
}

TEST(MainWindow, MenusOfEachEdition) {
    struct Case {
        const char* ini;
        const char* level;
        bool levelMenu, data, reports, transfer, system;
        const char* edition;
    };
    // version=0 and version=2 both give the enterprise edition whatever the level. version=1 with
    // no level shows only the level menu, help and exit. A level, even with spaces around it, also
    // brings up the reports menu.
    const Case cases[] = {
        {"[sys]\nversion=0\n", "", false, true, false, true, true, "企业版"},
        {"[sys]\nversion=2\n", "国家汇总", false, true, false, true, true, "企业版"},
        {"[sys]\nversion=1\n", "", true, false, false, false, false, "汇总版"},
        {"[sys]\nversion=1\n", " 省级汇总 ", true, true, true, true, true, "汇总版"},
    };
    for (const Case& c : cases) {
        testsupport::TestHome home(QString::fromUtf8(c.ini));
        // Set before the window is built so its menus reflect a level without going through a
        // login.
        settings::glob().summaryLevel = QString::fromUtf8(c.level);
        app::MainWindow m;
        EXPECT_EQ(m.windowTitle(), QStringLiteral("Skelvar"));
        EXPECT_EQ(m.editionLabel()->text(), QString::fromUtf8(c.edition));
        EXPECT_EQ(visible(m, "汇总级别"), c.levelMenu) << c.ini << c.level;
        EXPECT_EQ(visible(m, "数据维护"), c.data) << c.ini << c.level;
        EXPECT_EQ(visible(m, "统计报表"), c.reports) << c.ini << c.level;
        EXPECT_EQ(visible(m, "数据传输"), c.transfer) << c.ini << c.level;
        EXPECT_EQ(visible(m, "系统设置"), c.system) << c.ini << c.level;
        EXPECT_TRUE(visible(m, "帮助"));
        EXPECT_TRUE(m.item(QStringLiteral("退出"))->isVisible());
    }
}

TEST(MainWindow, MenuCaptionsAndReportTitles) {
    testsupport::TestHome home;
    app::MainWindow m;
    // Each caption must resolve to an action through item().
    for (const char* caption : {"设置汇总级别", "专项调查基本情况", "制作上报文件", "上报数据入库", "用户管理", "备份",
                                "恢复", "清空", "指标解释", "使用说明", "关于", "退出"})
        EXPECT_NE(m.item(QString::fromUtf8(caption)), nullptr) << caption;
    EXPECT_NE(m.menu(QStringLiteral("基本情况汇总")), nullptr);
    EXPECT_NE(m.menu(QStringLiteral("仓房(油罐)汇总")), nullptr);
    // Ten report items sit under the basic summary menu and seventeen under the warehouse menu.
    EXPECT_EQ(m.menu(QStringLiteral("基本情况汇总"))->actions().size(), 10);
    EXPECT_EQ(m.menu(QStringLiteral("仓房(油罐)汇总"))->actions().size(), 17);
    // Menu numbers and window classes differ on purpose.
    EXPECT_EQ(m.item(QStringLiteral("11.按仓房类型分仓房容量表"))->objectName(), QStringLiteral("THzForm6_12"));
    // Report 24 opens THzForm6_11 and report 14 opens THzForm6_16, so object names cannot be
    // derived from menu numbers.
    EXPECT_EQ(m.item(QStringLiteral("24.按信息化建设情况分仓房容量表"))->objectName(), QStringLiteral("THzForm6_11"));
    EXPECT_EQ(m.item(QStringLiteral("14.按仓房状态分仓房数量表"))->objectName(), QStringLiteral("THzForm6_16"));
    // The catalogue title words report 14 differently from its menu caption, so one cannot be
    // built from the other.
    EXPECT_EQ(reports::reportByNumber(14)->title, QStringLiteral("Skelvar汇总表---按仓房状态划分仓房数量表"));
}

TEST(MainWindow, HelpOpensTheEditionsPagesAndAboutShowsTheEdition) {
    // The editions differ in manual file name and in how the update date is written, with a
    // leading zero on the month in the summary edition.
    for (const auto& [ini, manual, edition, date] :
         {std::tuple{"[sys]\nversion=0\n", "Dornaq使用手册.html", "企业版", "更新时间：2015年1月16日"},
          std::tuple{"[sys]\nversion=1\n", "Dornaq使用手册 - 汇总版.html", "汇总版", "更新时间：2015年01月16日"}}) {
        testsupport::TestHome home(QString::fromUtf8(ini));
        app::MainWindow m;
        // The pages open in the program's own help window: no browser needed.
        m.item(QStringLiteral("指标解释"))->trigger();
        ASSERT_NE(m.helpWindow(), nullptr);
        EXPECT_TRUE(m.helpWindow()->isVisible());
        EXPECT_EQ(m.helpWindow()->currentFile(), QStringLiteral("指标解释.html"));
        // Non-empty plain text shows the HTML page was actually loaded, not just its name
        // recorded.
        EXPECT_FALSE(m.helpWindow()->page()->toPlainText().isEmpty());
        m.item(QStringLiteral("使用说明"))->trigger();
        EXPECT_EQ(m.helpWindow()->currentFile(), QString::fromUtf8(manual));
        // Nothing may be handed to the desktop's browser and no message may appear.
        EXPECT_TRUE(widgets::Dialogs::openedWithDesktop().isEmpty());
        EXPECT_TRUE(shown().isEmpty());
        // Each edition saves its screenshot to its own file, so the two runs do not overwrite each
        // other.
        const QString picture = testsupport::outputFolder(QStringLiteral("help")) +
                                (QString::fromUtf8(edition) == QStringLiteral("汇总版")
                                     ? QStringLiteral("help-window-summary.png")
                                     : QStringLiteral("help-window.png"));
        EXPECT_TRUE(m.helpWindow()->grab().save(picture));
        m.helpWindow()->close();

        // Built on its own after the help window is closed; its edition label and date must follow
        // the home's version setting.
        app::AboutDialog about;
        EXPECT_EQ(about.windowTitle(), QStringLiteral("关于"));
        EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("ProgramTitle"))->text(), QStringLiteral("Skelvar系统"));
        EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("EditionLabel"))->text(), QString::fromUtf8(edition));
        EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("UpdateLabel"))->text(), QString::fromUtf8(date));
    }
}

TEST(MainWindow, BackupWritesAConsistentKeyedCopy) {
    testsupport::TestHome home;
    addEnterprise(QStringLiteral("000000001"));
    app::MainWindow m;
    const QString target = home.file("out.bak");

    // The queued answer and file name are what the confirmation box and file dialog return, so the
    // trigger runs without user input.
    widgets::Messages::setNextAnswers({true});
    widgets::Dialogs::setNextFileNames({target});
    m.item(QStringLiteral("备份"))->trigger();
    EXPECT_EQ(texts(), (QStringList{"请确认是否要进行数据备份！", "数据备份成功！"}));
    EXPECT_EQ(shown()[0].title, QStringLiteral("操作提示"));
    EXPECT_EQ(shown()[0].icon, widgets::Messages::Icon::Question);
    EXPECT_EQ(shown()[1].title, QStringLiteral("消息！"));
    const QString date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The dialog is offered a default path in the home folder: the 备份- prefix followed by today's
    // date in yyyy-MM-dd form.
    EXPECT_EQ(widgets::Dialogs::askedPaths().value(0), home.file(QStringLiteral("备份-") + date));
    {
        // The copy opens with the default key and holds the planted enterprise, while a wrong key
        // fails to open it.
        db::Connection copy(db::Settings{target, QStringLiteral("@tovek")});
        EXPECT_EQ(copy.scalar("SELECT qyzzjgdm FROM tz_qiye").toString(), QStringLiteral("000000001"));
    }
    EXPECT_FALSE(db::canOpen(target, QStringLiteral("other")));

    widgets::Messages::clearShown();
    // Answering no stops after the confirmation, with no further message.
    widgets::Messages::setNextAnswers({false});
    m.item(QStringLiteral("备份"))->trigger();
    EXPECT_EQ(texts(), (QStringList{"请确认是否要进行数据备份！"}));

    widgets::Messages::clearShown();
    widgets::Messages::setNextAnswers({true});
    // An empty file name is the cancelled dialog.
    widgets::Dialogs::setNextFileNames({QString()});
    m.item(QStringLiteral("备份"))->trigger();
    EXPECT_EQ(texts(), (QStringList{"请确认是否要进行数据备份！", "数据备份取消！"}));

    widgets::Messages::clearShown();
    widgets::Messages::setNextAnswers({true});
    widgets::Dialogs::setNextFileNames({home.file("no/such/folder/x.bak")});
    m.item(QStringLiteral("备份"))->trigger();
    // Why, and which file: the database itself is fine.
    EXPECT_TRUE(texts().last().startsWith(QStringLiteral("数据备份失败，没有写入 ") + home.file("no/such/folder/x.bak")))
        << texts().last().toStdString();
    EXPECT_EQ(db::Registry::openCount(), 0);  // handed back, opening again on demand
}

TEST(MainWindow, RestoreReplacesTheDatabaseOnlyWithAUsableOne) {
    testsupport::TestHome home;
    addEnterprise(QStringLiteral("000000001"));
    app::MainWindow m;
    const QString saved = home.file("saved.bak");
    // This backup holds only enterprise 000000001, so restoring it later takes the count from 2
    // back to 1.
    widgets::Messages::setNextAnswers({true});
    widgets::Dialogs::setNextFileNames({saved});
    m.item(QStringLiteral("备份"))->trigger();
    addEnterprise(QStringLiteral("000000002"));
    ASSERT_EQ(enterprises(), 2);

    // A file that is not a database is refused and nothing changes.
    QFile junk(home.file("junk.bak"));
    junk.open(QIODevice::WriteOnly);
    junk.write("this is not a database");
    junk.close();
    // Junk bytes, a real HTML page and a path that does not exist all get the same refusal, and
    // the count stays at 2.
    for (const QString& bad : {home.file("junk.bak"), home.file("doc/指标解释.html"), home.file("missing.bak")}) {
        widgets::Messages::clearShown();
        widgets::Messages::setNextAnswers({true});
        widgets::Dialogs::setNextFileNames({bad});
        m.item(QStringLiteral("恢复"))->trigger();
        EXPECT_EQ(texts(),
                  (QStringList{"请确认是否要进行数据恢复！", "所选文件不是本系统的数据库备份，数据库未做任何更改。"}));
        EXPECT_EQ(shown().last().title, QStringLiteral("消息！"));
        EXPECT_EQ(shown().last().icon, widgets::Messages::Icon::Information);
        EXPECT_EQ(enterprises(), 2);
    }

    widgets::Messages::clearShown();
    widgets::Messages::setNextAnswers({true});
    widgets::Dialogs::setNextFileNames({QString()});
    m.item(QStringLiteral("恢复"))->trigger();
    EXPECT_EQ(texts(), (QStringList{"请确认是否要进行数据恢复！", "数据恢复取消！"}));

    widgets::Messages::clearShown();
    widgets::Messages::setNextAnswers({true});
    widgets::Dialogs::setNextFileNames({saved});
    m.item(QStringLiteral("恢复"))->trigger();
    EXPECT_EQ(texts(), (QStringList{"请确认是否要进行数据恢复！", "数据恢复成功！"}));
    EXPECT_EQ(enterprises(), 1);
    // A successful restore leaves the previous database beside the live one as ccdata.db.bk.
    EXPECT_TRUE(QFile::exists(home.file("ccdata.db.bk")));
}

TEST(MainWindow, ClearEmptiesTheDatabaseAndThePhotoFolder) {
    // Once per edition: clearing drops the level, so the summary edition hides all but the level
    // menu and is retitled, while the enterprise edition keeps its title.
    for (const bool summary : {false, true}) {
        testsupport::TestHome home(summary ? "[sys]\nversion=1\n" : "");
        settings::glob().summaryLevel = QStringLiteral("国家汇总");
        addEnterprise(QStringLiteral("000000001"));
        QDir().mkpath(home.file("upload/images/北京市/市辖区/东城区"));
        QFile photo(home.file("upload/images/北京市/市辖区/东城区/x.jpg"));
        photo.open(QIODevice::WriteOnly);
        photo.write("jpeg");
        photo.close();
        app::MainWindow m;
        // Set by hand so the final check shows whether clearing replaced the title.
        m.setWindowTitle(QStringLiteral("Skelvar[国家汇总]"));

        widgets::Messages::setNextAnswers({false});
        m.item(QStringLiteral("清空"))->trigger();
        EXPECT_EQ(enterprises(), 1);
        EXPECT_TRUE(QFile::exists(photo.fileName()));

        widgets::Messages::clearShown();
        widgets::Messages::setNextAnswers({true});
        m.item(QStringLiteral("清空"))->trigger();
        EXPECT_EQ(texts(),
                  (QStringList{
                      "请确认是否要清空数据！此操作会清空所有数据(包括照片文件)，请注意备份之前的数据，防止数据丢失！",
                      "数据清空成功！"}));
        EXPECT_EQ(enterprises(), 0);
        EXPECT_FALSE(QDir(home.file("upload/images")).exists());
        for (const char* menu : {"数据维护", "统计报表", "数据传输", "系统设置"})
            EXPECT_EQ(visible(m, menu), !summary && std::strcmp(menu, "统计报表") != 0) << menu;
        EXPECT_EQ(visible(m, "汇总级别"), summary);
        EXPECT_EQ(m.windowTitle(), summary ? QStringLiteral("Skelvar-汇总版") : QStringLiteral("Skelvar[国家汇总]"));
    }
}

TEST(MainWindow, FailedClearPutsTheSafetyCopyBack) {
    testsupport::TestHome home;
    addEnterprise(QStringLiteral("000000001"));
    // Without the blank database the clear cannot finish; the user is told to restart, and a count
    // of 1 shows the earlier data is in place again.
    QFile::remove(home.file("doc/ccdata_blank.db"));
    app::MainWindow m;
    widgets::Messages::setNextAnswers({true});
    m.item(QStringLiteral("清空"))->trigger();
    EXPECT_EQ(texts().last(), QStringLiteral("数据库目前不可使用，请重新启动本系统后再试！"));
    EXPECT_EQ(enterprises(), 1);  // the program keeps working on its data
}

// Returns an empty array when the file cannot be opened, so a missing target compares equal before
// and after as long as it stays missing.
QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

TEST(MainWindow, MenuBarOrderOfEachEdition) {
    for (const auto& [ini, level, expected] :
         {std::tuple{"", "", QStringList{"数据维护", "数据传输", "系统设置", "帮助", "退出"}},
          std::tuple{"[sys]\nversion=1\n", "", QStringList{"汇总级别", "帮助", "退出"}},
          std::tuple{"[sys]\nversion=1\n", "国家汇总",
                     QStringList{"汇总级别", "数据维护", "统计报表", "数据传输", "系统设置", "帮助", "退出"}}}) {
        testsupport::TestHome home(QString::fromUtf8(ini));
        settings::glob().summaryLevel = QString::fromUtf8(level);
        app::MainWindow m;
        QStringList shownItems;
        // Only visible menu-bar actions are counted, in bar order; 退出 is an item on the bar
        // itself.
        for (QAction* a : m.findChild<QMenuBar*>()->actions())
            if (a->isVisible())
                shownItems << a->text();
        EXPECT_EQ(shownItems, expected) << ini << level;
        // The summary edition without a level says what to do first.
        const bool firstStart = std::strcmp(ini, "") != 0 && std::strcmp(level, "") == 0;
        // isVisibleTo(&m) judges visibility relative to the window, which works even though the
        // window is never shown.
        EXPECT_EQ(m.firstStepHint()->isVisibleTo(&m), firstStart) << ini << level;
    }
}

TEST(MainWindow, EscapeDoesNotCloseTheMainWindow) {
    testsupport::TestHome home;
    app::MainWindow m;
    // Escape rejects a plain dialog; here the window must stay visible with a result of 0.
    m.show();
    QTest::keyClick(&m, Qt::Key_Escape);
    EXPECT_TRUE(m.isVisible());
    EXPECT_EQ(m.result(), 0);
}

TEST(MainWindow, HelpPageThatCannotBeOpenedIsNamed) {
    testsupport::TestHome home;
    // The missing page is named by its full path in one information message.
    QFile::remove(home.file("doc/指标解释.html"));
    app::MainWindow m;
    m.item(QStringLiteral("指标解释"))->trigger();
    ASSERT_EQ(shown().size(), 1);
    EXPECT_EQ(shown()[0].text, QStringLiteral("无法打开帮助文件：") + home.file("doc/指标解释.html"));
    EXPECT_EQ(shown()[0].title, QStringLiteral("消息！"));
    EXPECT_EQ(shown()[0].icon, widgets::Messages::Icon::Information);
}

TEST(MainWindow, BackupOntoTheFilesInUseIsRefused) {
    testsupport::TestHome home;
    addEnterprise(QStringLiteral("000000001"));
    QFile::copy(home.file("ccdata.db"), home.file("ccdata.db.bk"));
    // A symbolic link and a path through ../ both lead to the live database, so the refusal must
    // hold for resolved files, not just for names.
    QFile::link(home.file("ccdata.db"), home.file("link-to-live.bak"));
    app::MainWindow m;
    for (const char* name :
         {"ccdata.db", "ccdata.db.bk", "doc/ccdata_blank.db", "link-to-live.bak", "./doc/../ccdata.db"}) {
        const QString target = home.file(QString::fromUtf8(name));
        // Hashes taken before and after show each refused target is left byte for byte as it was.
        const QByteArray before = fileHash(target);
        widgets::Messages::clearShown();
        widgets::Messages::setNextAnswers({true});
        widgets::Dialogs::setNextFileNames({target});
        m.item(QStringLiteral("备份"))->trigger();
        ASSERT_EQ(shown().size(), 2) << name;
        EXPECT_EQ(shown()[1].text, QStringLiteral("不能备份到本系统正在使用的数据库文件，请选择其他文件名！")) << name;
        EXPECT_EQ(shown()[1].title, QStringLiteral("消息！"));
        EXPECT_EQ(shown()[1].icon, widgets::Messages::Icon::Information);
        EXPECT_EQ(fileHash(target), before) << name;
        EXPECT_EQ(enterprises(), 1) << name;
    }
}

TEST(MainWindow, FailedBackupLeavesTheChosenFileAsItWas) {
    testsupport::TestHome home;
    const QString target = home.file("old.bak");
    QFile old(target);
    old.open(QIODevice::WriteOnly);
    old.write("an earlier backup");
    old.close();
    // The copy is written beside the target first; make that impossible.
    QDir().mkpath(target + QStringLiteral(".saving-db.partial/blocked"));
    app::MainWindow m;
    widgets::Messages::setNextAnswers({true});
    widgets::Dialogs::setNextFileNames({target});
    m.item(QStringLiteral("备份"))->trigger();
    // The failure message begins with the target's path, and the earlier backup's contents can
    // still be read afterwards.
    EXPECT_TRUE(texts().last().startsWith(QStringLiteral("数据备份失败，没有写入 ") + target)) << texts().last().toStdString();
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("an earlier backup"));
}

// An installation with its own database key: the blank database (delivered
// with the default key) must arrive re-keyed at first start and at "清空",
// and a backup made here restores.
TEST(MainWindow, OwnDatabaseKeyAtFirstStartClearAndRestore) {
    // With ccdata.db removed, reconfiguring with its own key makes the program create the database
    // from the blank one, re-keyed so the default key no longer opens it.
    const QString ini = QStringLiteral("[db]\npassword=本单位密钥\n");
    testsupport::TestHome home;
    QFile::remove(home.file("ccdata.db"));
    home.reconfigure(ini);
    ASSERT_EQ(settings::glob().config.dbPassword, QStringLiteral("本单位密钥"));
    EXPECT_TRUE(db::canOpen(home.file("ccdata.db"), QStringLiteral("本单位密钥")));
    EXPECT_FALSE(db::canOpen(home.file("ccdata.db"), QStringLiteral("@tovek")));
    // The newly created database holds exactly one user row.
    EXPECT_EQ(db::Connection().scalar("SELECT count(*) FROM userinfo").toInt(), 1);

    addEnterprise(QStringLiteral("000000001"));
    app::MainWindow m;
    const QString saved = home.file("saved.bak");
    widgets::Messages::setNextAnswers({true});
    widgets::Dialogs::setNextFileNames({saved});
    // The backup made here is written with the installation's own key.
    m.item(QStringLiteral("备份"))->trigger();
    EXPECT_TRUE(db::canOpen(saved, QStringLiteral("本单位密钥")));

    widgets::Messages::clearShown();
    widgets::Messages::setNextAnswers({true});
    m.item(QStringLiteral("清空"))->trigger();
    EXPECT_EQ(texts().last(), QStringLiteral("数据清空成功！"));
    // Clearing copies in the blank database again, and it too must arrive re-keyed.
    EXPECT_TRUE(db::canOpen(home.file("ccdata.db"), QStringLiteral("本单位密钥")));
    EXPECT_EQ(enterprises(), 0);

    widgets::Messages::clearShown();
    widgets::Messages::setNextAnswers({true});
    widgets::Dialogs::setNextFileNames({saved});
    m.item(QStringLiteral("恢复"))->trigger();
    EXPECT_EQ(texts().last(), QStringLiteral("数据恢复成功！"));
    EXPECT_EQ(enterprises(), 1);
}

// The summary windows are modal: each test acts on the window once it runs.
TEST(MainWindow, SettingTheSummaryLevelUpdatesCaptionAndMenus) {
    testsupport::TestHome home(QStringLiteral("[sys]\nversion=1\n"));
    app::MainWindow m;
    ASSERT_FALSE(visible(m, "统计报表"));
    // The level dialog is modal, so a zero-delay timer reaches it from inside its own loop and
    // picks the level, then calls chooseLevel and save.
    QTimer::singleShot(0, [&m] {
        auto* f = m.findChild<reports::SummaryLevelDialog*>();
        ASSERT_NE(f, nullptr);
        const int i = f->levelList()->findText(QStringLiteral("国家汇总"));
        f->levelList()->setCurrentIndex(i);
        f->chooseLevel(i);
        f->save();
    });
    m.item(QStringLiteral("设置汇总级别"))->trigger();
    // Once the dialog returns, the caption carries the level and the reports and data menus show.
    EXPECT_EQ(m.windowTitle(), QStringLiteral("Skelvar[国家汇总]"));
    EXPECT_TRUE(visible(m, "统计报表"));
    EXPECT_TRUE(visible(m, "数据维护"));
    EXPECT_EQ(settings::glob().summaryUnitLabel, QStringLiteral("汇总单位：Quorvel"));
}

TEST(MainWindow, AReportItemSetsTheTitleAndOpensItsTable) {
    testsupport::TestHome home(QStringLiteral("[sys]\nversion=1\n"));
    settings::glob().summaryLevel = QStringLiteral("国家汇总");
    app::MainWindow m;
    QString shownClass, shownCaption;
    // Records the table window's class and caption and rejects it, so trigger() can return.
    QTimer::singleShot(0, [&] {
        auto* f = m.findChild<reports::SummaryTableWindow*>();
        ASSERT_NE(f, nullptr);
        shownClass = f->objectName();
        shownCaption = f->windowTitle();
        f->reject();
    });
    m.item(QStringLiteral("24.按信息化建设情况分仓房容量表"))->trigger();
    EXPECT_EQ(shownClass, QStringLiteral("THzForm6_11"));
    EXPECT_EQ(shownCaption, QStringLiteral("按信息化建设情况分仓容数量表"));
    // The global report title uses the catalogue's wording with a double dash, which differs from
    // the window caption.
    EXPECT_EQ(settings::glob().reportTitle, QStringLiteral("Skelvar汇总表--按信息化建设情况分仓房容量表"));
}

}  // namespace
