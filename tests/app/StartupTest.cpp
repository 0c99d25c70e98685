/*
 * Tests startup both in-process and through the built program run as a child process. The
 * in-process tests use a TestHome and close every registered connection with
 * db::Registry::closeAll before calling settings::startSession, so the database file can be
 * removed or reopened. They then check the result through a fresh db::Connection. The process
 * tests run the skelvar binary through skelvar() and judge it only by exit code and captured
 * output. In the package test the child and the test use the same database file, so the test
 * closes its connections before each child run.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "db/Connection.h"
#include "settings/Glob.h"
#include "support/TestHome.h"

namespace {

struct ProgramRun {
    int code;
    QString out;
    QString err;
};

// Runs the built program with `args` and waits up to 30 seconds. Removing DISPLAY, WAYLAND_DISPLAY
// and QT_QPA_PLATFORM makes any command that needs a window platform fail here instead of opening
// one. Both output streams are read only after the wait.
ProgramRun skelvar(const QStringList& args) {
    QProcess p;
    p.setProgram(QStringLiteral(SKELVAR_BUILD_HOME "/skelvar"));
    p.setArguments(args);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start();
    p.waitForFinished(30000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

TEST(Startup, MissingDatabaseIsCopiedFromTheBlankOneAndPhotoFolderCreated) {
    testsupport::TestHome home;
    // Connections are closed first so that the file can be removed and startSession finds it
    // missing.
    db::Registry::closeAll();
    QFile::remove(home.file("ccdata.db"));
    QDir(home.file("upload")).removeRecursively();
    settings::startSession(home.path());
    EXPECT_TRUE(QFile::exists(home.file("ccdata.db")));
    EXPECT_TRUE(QDir(home.file("upload/images")).exists());
    db::Connection c;
    // The 31 province rows show that the file was copied from the blank database with its rows,
    // not created empty.
    EXPECT_EQ(c.scalar("SELECT count(*) FROM province").toInt(), 31);
}

TEST(Startup, ExistingDatabaseIsKept) {
    testsupport::TestHome home;
    {
        db::Connection c;
        c.exec("INSERT INTO tz_qiye (qyzzjgdm) VALUES ('000000001')");
    }
    // The inner scope has already dropped its connection, so the row is written and startSession
    // reopens the existing file; a count of 1 shows it was not replaced.
    db::Registry::closeAll();
    settings::startSession(home.path());
    db::Connection c;
    EXPECT_EQ(c.scalar("SELECT count(*) FROM tz_qiye").toInt(), 1);
}

TEST(CommandLine, HelpAndVersionWorkWithoutADisplay) {
    const ProgramRun help = skelvar({QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("--home")));
    const ProgramRun version = skelvar({QStringLiteral("--version")});
    EXPECT_EQ(version.code, 0);
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("Skelvar ")));
}

TEST(CommandLine, BadOptionsFailWithAMessage) {
    // The cases are an unknown option, --home with no value, --home naming a missing folder, and
    // an unknown command; the streamed arguments name whichever case fails.
    for (const QStringList& args : {QStringList{"--bogus"}, QStringList{"--home"},
                                    QStringList{"--home", "/no/such/folder"}, QStringList{"no-such-command"}}) {
        const ProgramRun r = skelvar(args);
        EXPECT_NE(r.code, 0) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << args.join(' ').toStdString();
    }
}

// The package commands start without widgets: a package made on each route
// by the program as a process, and imported by it again.
TEST(CommandLine, PackageCommandsRunAsProcesses) {
    testsupport::TestHome home;
    const QString code = QStringLiteral("000000001");
    {
        db::Connection c;
        c.exec("INSERT INTO tz_qiye (qymc, qyzzjgdm) VALUES (?, ?)", {QStringLiteral("粮库"), code});
    }
    // Closed before the child starts, so the process reads the row written above.
    db::Registry::closeAll();
    for (const QString& route : {QStringLiteral("database"), QStringLiteral("workbook")}) {
        SCOPED_TRACE(route.toStdString());
        const QString zip = home.file(QStringLiteral("p-%1.zip").arg(route));
        // Writes p-database.zip or p-workbook.zip, one per route, into the home.
        const ProgramRun made = skelvar({"--home", home.path(), "package", "data", zip, "--route", route});
        ASSERT_EQ(made.code, 0) << made.err.toStdString();
        {
            db::Connection c;
            // Emptying tz_qiye means the import must add the row back, hence "replaced=0 added=1".
            c.exec("DELETE FROM tz_qiye");
        }
        db::Registry::closeAll();
        const ProgramRun imported = skelvar({"--home", home.path(), "import", zip});
        EXPECT_EQ(imported.code, 0) << imported.err.toStdString();
        EXPECT_TRUE(imported.out.startsWith(zip + QStringLiteral(": replaced=0 added=1 ")))
            << imported.out.toStdString();
        db::Connection c;
        EXPECT_EQ(c.scalar("SELECT qymc FROM tz_qiye WHERE qyzzjgdm = ?", {code}).toString(), QStringLiteral("粮库"));
        // Closed again so the next route's child runs with no connection held by the test.
        db::Registry::closeAll();
    }
}

}  // namespace
