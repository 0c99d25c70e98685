// No command writes its output over one of the program's own files, however
// the file is named: the survey database replaced by a zip or a workbook is
// every record of the survey gone.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTextStream>

#include "db/Connection.h"
#include "enterprisebook/WorkbookCommands.h"
#include "exchange/ExchangeCommand.h"
#include "exchange/PackageCommand.h"
#include "reports/output/ReportCommand.h"
#include "settings/Glob.h"
#include "settings/OwnFiles.h"
#include "support/TestHome.h"

namespace {

// Exit code and captured standard error of one command run; standard output is written but not
// kept.
struct Result {
    int code;
    QString err;
};

using Command = std::function<int(const QStringList&, QTextStream&, QTextStream&)>;

// Runs a command against string-backed streams, so no console is involved and its messages can be
// read back afterwards.
Result run(const Command& command, const QStringList& args) {
    QString out, err;
    QTextStream o(&out), e(&err);
    const int code = command(args, o, e);
    // Flushes the error stream so text still buffered in the QTextStream reaches err before it is
    // copied into the result.
    e.flush();
    return {code, err};
}

// What the program folder holds, file by file, so a test can see nothing changed.
QMap<QString, QByteArray> snapshot(const QString& folder) {
    // Keys are absolute paths and values are SHA-1 digests of the contents. A file that cannot be
    // opened is left out of the map rather than failing the snapshot.
    QMap<QString, QByteArray> files;
    // Hidden and system files are included and subfolders are walked, so a stray write anywhere
    // under the program folder changes the map.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            files.insert(path, QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1));
    }
    return files;
}

// Each own file is reached under several names: directly, through "..", through a symlink placed
// outside the program folder, inside the upload and temp subtrees, and as the blank database path.
TEST(OwnFiles, EveryWayOfNamingAnOwnFileIsRefused) {
    testsupport::TestHome home;
    QDir().mkpath(home.file("upload/images/x"));
    QDir().mkpath(home.file("temp"));
    QDir().mkpath(home.file("elsewhere"));
    // The link lives outside the program folder, so only resolving it can show that it names
    // ccdata.db.
    QFile::link(home.file("ccdata.db"), home.file("elsewhere/link.db"));
    for (const QString& own :
         {home.file("ccdata.db"), home.file("ccdata.db.bk"), home.file("conf.ini"), home.file("elsewhere/../ccdata.db"),
          home.file("elsewhere/link.db"), home.file("upload/images/x/new.jpg"), home.file("upload/a.zip"),
          home.file("temp/out.xlsx"), settings::glob().blankDatabasePath()})
        EXPECT_TRUE(settings::isOwnFile(own)) << own.toStdString();
    // These names share a prefix with own files (ccdata.db.zip, uploads.xlsx, temporary/), so a
    // plain string-prefix match would wrongly refuse them.
    for (const QString& free : {home.file("elsewhere/out.zip"), home.file("ccdata.db.zip"), home.file("uploads.xlsx"),
                                home.file("temporary/out.csv")})
        EXPECT_FALSE(settings::isOwnFile(free)) << free.toStdString();
}

TEST(OwnFiles, CommandsRefuseThemAndChangeNothing) {
    testsupport::TestHome home;
    db::Connection c;
    // Adds enterprise 123456789, the code the workbook and qr cases pass on their command lines.
    c.exec("INSERT INTO tz_qiye (qyzzjgdm, qymc, xzqhdm) VALUES ('123456789', '甲', '110101')");
    c.close();
    QDir().mkpath(home.file("elsewhere"));
    QFile::link(home.file("ccdata.db"), home.file("elsewhere/link.db"));
    // A .csv or .xlsx name is the only kind a report accepts. These links give a report an
    // acceptable name whose real target is ccdata.db or conf.ini.
    QFile::link(home.file("ccdata.db"), home.file("elsewhere/link.csv"));
    QFile::link(home.file("conf.ini"), home.file("elsewhere/link.xlsx"));
    const QString folder = home.path();
    // Each lambda adapts one command to the common Command signature. The package and exchange
    // commands also take the program folder, which is captured by value.
    const Command report = [](auto& a, auto& o, auto& e) { return reports::reportCommand(a, o, e); };
    const Command workbook = [](auto& a, auto& o, auto& e) { return enterprisebook::workbookCommand(a, o, e); };
    const Command qr = [](auto& a, auto& o, auto& e) { return enterprisebook::qrCommand(a, o, e); };
    const Command package = [folder](auto& a, auto& o, auto& e) { return exchange::packageCommand(a, o, e, folder); };
    const Command exchangeExport = [folder](auto& a, auto& o, auto& e) {
        return exchange::exchangeCommand(a, o, e, folder);
    };
    struct Case {
        const char* what;
        Command command;
        QStringList args;          // "%1" stands for the target
        bool reportNames = false;  // the report takes .csv or .xlsx names only
    };
    const QList<Case> cases = {
        {"report csv", report, {"1", "--out", "%1"}, true},
        {"report workbook", report, {"all", "--out", "%1"}, true},
        {"enterprise workbook", workbook, {"123456789", "%1"}},
        {"qr cards", qr, {"123456789", "%1"}},
        {"data package", package, {"data", "%1"}},
        {"picture package", package, {"photos", "%1"}},
        {"data workbook", exchangeExport, {"export", "%1"}},
    };
    // The same database reached directly, through "..", and through a link, plus the settings file
    // and a file under temp.
    const QStringList targets = {home.file("ccdata.db"), home.file("elsewhere/../ccdata.db"),
                                 home.file("elsewhere/link.db"), home.file("conf.ini"), home.file("temp/x.xlsx")};
    // Targets for the report cases only. Each one ends in .csv or .xlsx yet still resolves into
    // the program's own files.
    const QStringList reportTargets = {home.file("elsewhere/link.csv"), home.file("elsewhere/link.xlsx"),
                                       home.file("elsewhere/../temp/x.csv"), home.file("upload/a.xlsx")};
    // Taken after all setup, so any difference in the final comparison comes from the commands
    // alone.
    const QMap<QString, QByteArray> before = snapshot(folder);
    for (const Case& k : cases)
        for (const QString& target : k.reportNames ? reportTargets : targets) {
            SCOPED_TRACE(std::string(k.what) + " -> " + target.toStdString());
            QStringList args = k.args;
            for (QString& a : args)
                a.replace(QStringLiteral("%1"), target);
            const Result r = run(k.command, args);
            // Exit code 1 together with the own-file message is required, so a refusal for some
            // other reason does not pass.
            EXPECT_EQ(r.code, 1);
            EXPECT_TRUE(r.err.contains(QStringLiteral("本程序自己的文件"))) << r.err.toStdString();
        }
    const QMap<QString, QByteArray> after = snapshot(folder);
    // Equal key lists mean no file appeared or disappeared. The full map comparison then checks
    // that no contents changed either.
    EXPECT_EQ(after.keys(), before.keys());
    EXPECT_TRUE(after == before);
}

}  // namespace
