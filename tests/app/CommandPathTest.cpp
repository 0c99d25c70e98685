// `skelvar` runs the commands that draw nothing itself and hands the rest to
// skelvar-window: whichever of the two answers, a command line gives the
// same output and exit code, and the commands offices script by the
// thousand never load widget or chart code.
#include <gtest/gtest.h>

#include <QProcess>

#include "db/Connection.h"
#include "support/ProgramRun.h"
#include "support/TestHome.h"

namespace {

using testsupport::ProgramRun;

// Puts the program name after the arguments, as runProgram takes them; an empty environment is the
// default.
ProgramRun run(const QString& program, const QStringList& args, const QProcessEnvironment& env = {}) {
    return testsupport::runProgram(args, program, env);
}

// Lines of standard error a process writes whatever it runs.
QString withoutRuntimeNotes(const QString& err) {
    // Drops QStandardPaths notes, so only what the command itself writes is compared.
    QStringList kept;
    for (const QString& line : err.split(u'\n'))
        if (!line.startsWith(QLatin1String("QStandardPaths:")))
            kept << line;
    return kept.join(u'\n');
}

TEST(CommandPath, BothExecutablesAnswerEveryCommandLineAlike) {
    testsupport::TestHome home;
    const QStringList h = {QStringLiteral("--home"), home.path()};
    // The cases include malformed lines (an unknown option, --home without a value, a missing home
    // folder), so error paths must match as well as successful ones.
    const QList<QStringList> cases = {
        {QStringLiteral("--version")},
        {QStringLiteral("--help")},
        {QStringLiteral("--frob")},
        {QStringLiteral("--home")},
        h + QStringList{QStringLiteral("bogus")},
        h + QStringList{QStringLiteral("import")},
        h + QStringList{QStringLiteral("import"), QStringLiteral("--dry-run"), home.file("none.zip")},
        h + QStringList{QStringLiteral("package")},
        h + QStringList{QStringLiteral("exchange"), QStringLiteral("import")},
        h + QStringList{QStringLiteral("audit"), QStringLiteral("--bogus")},
        h + QStringList{QStringLiteral("report"), QStringLiteral("1")},
        h + QStringList{QStringLiteral("cipher"), QStringLiteral("encrypt"), QStringLiteral("12.5"),
                        QStringLiteral("abc")},
        {QStringLiteral("--home"), home.file("missing"), QStringLiteral("import")},
    };
    // Each command line runs through both executables, which must agree on exit code, standard
    // output and filtered standard error.
    for (const QStringList& args : cases) {
        const QString what = args.join(u' ');
        const ProgramRun core = run(QStringLiteral("skelvar"), args);
        const ProgramRun whole = run(QStringLiteral("skelvar-window"), args);
        EXPECT_EQ(core.code, whole.code) << what.toStdString();
        EXPECT_EQ(core.out.toStdString(), whole.out.toStdString()) << what.toStdString();
        EXPECT_EQ(withoutRuntimeNotes(core.err).toStdString(), withoutRuntimeNotes(whole.err).toStdString())
            << what.toStdString();
    }
}

TEST(CommandPath, CommandsThatDrawNothingLoadNoWidgetOrChartLibrary) {
    testsupport::TestHome home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LD_DEBUG=libs makes the dynamic loader trace each library it loads on standard error.
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
    const QStringList h = {QStringLiteral("--home"), home.path()};
    for (const QStringList& args :
         {QStringList{QStringLiteral("--version")}, h + QStringList{QStringLiteral("import")},
          h + QStringList{QStringLiteral("exchange"), QStringLiteral("export"), home.file("out.xlsx")}}) {
        const ProgramRun r = run(QStringLiteral("skelvar"), args, env);
        // Without the trace, the absence checks below would pass on an empty stream, so its
        // presence is asserted first.
        EXPECT_TRUE(r.err.contains(QLatin1String("libQt6Core"))) << "the loader's trace is missing";
        for (const char* library : {"libQt6Widgets", "libQt6Charts", "libQt6OpenGL"})
            EXPECT_FALSE(r.err.contains(QLatin1String(library))) << args.join(u' ').toStdString() << ": " << library;
    }
    // The desktop's libraries are still there for what draws.
    const ProgramRun drawing =
        run(QStringLiteral("skelvar"), h + QStringList{QStringLiteral("report"), QStringLiteral("1")}, env);
    EXPECT_EQ(drawing.code, 0);
    EXPECT_TRUE(drawing.err.contains(QLatin1String("libQt6Charts")));
    EXPECT_TRUE(drawing.out.contains(QStringLiteral("总计")));
}

// A data package written by one program folder and imported into another
// through either executable: the package's key is derived by the program's
// own PBKDF2 (which SQLCipher reaches under OpenSSL's name) and must open it.
TEST(CommandPath, APackageMadeHereImportsThroughEitherExecutable) {
    testsupport::TestHome office;
    // Taken before the sender's TestHome exists, so the later connection opens the office's
    // database.
    const db::Settings officeDatabase = db::Registry::settings();
    const QString zip = office.file("package.zip");
    {
        testsupport::TestHome sender;
        {
            // The connection lives only in this scope, and closeAll then closes the registry's
            // connections, before the child process packages the sender's data.
            db::Connection c;
            c.exec("INSERT INTO tz_qiye (qymc, qyzzjgdm, xzqhdm) VALUES (?, ?, ?)",
                   {QStringLiteral("企业甲"), QStringLiteral("123456789"), QStringLiteral("110101")});
        }
        db::Registry::closeAll();
        const ProgramRun made = run(QStringLiteral("skelvar"), {QStringLiteral("--home"), sender.path(),
                                                                QStringLiteral("package"), QStringLiteral("data"), zip,
                                                                QStringLiteral("--route"), QStringLiteral("database")});
        ASSERT_EQ(made.code, 0) << made.err.toStdString();
    }
    // Closed again so the import processes start with no connection of this process open.
    db::Registry::closeAll();
    for (const QString& program : {QStringLiteral("skelvar"), QStringLiteral("skelvar-window")}) {
        const ProgramRun imported =
            run(program, {QStringLiteral("--home"), office.path(), QStringLiteral("import"), zip});
        EXPECT_EQ(imported.code, 0) << program.toStdString() << ": " << imported.err.toStdString();
        // The import reports one tz_qiye row for the one row inserted at the sender.
        EXPECT_TRUE(imported.out.contains(QStringLiteral("rows=tz_qiye:1"))) << imported.out.toStdString();
    }
    // Reads back through the saved office settings, after both imports have run.
    db::Connection c(officeDatabase);
    EXPECT_EQ(c.scalar("SELECT qymc FROM tz_qiye WHERE qyzzjgdm = '123456789'").toString(), QStringLiteral("企业甲"));
}

}  // namespace
