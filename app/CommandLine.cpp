/*
 * Turns the command line into options and command words and answers what the options alone decide.
 * It also keeps the one table of commands, runs those flagged as drawing nothing, and finds and
 * prepares the program folder. The caller's order is parseCommandLine, then answerOptions, where
 * -1 means go on, then programFolder, findCommand and a run, ending with checkedExit. commandList
 * is the single source for the help text and for lookups, and runDrawingFreeCommand must have a
 * branch for each of its entries flagged drawsNothing.
 */
#include "app/CommandLine.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>

#include <cerrno>

#include "app/FieldCommands.h"
#include "app/Maintenance.h"
#include "app/MaintenanceCommands.h"
#include "app/ProgramFolders.h"
#include "audit/AuditCommand.h"
#include "enterprisebook/WorkbookCommands.h"
#include "exchange/ExchangeCommand.h"
#include "exchange/HistoryCommand.h"
#include "exchange/PackageCommand.h"
#include "reports/ReportUsage.h"
#include "settings/Glob.h"
#include "settings/WholeFile.h"

namespace app {

const QList<CommandInfo>& commandList() {
    // A function-local static is built on first call, so the pointers findCommand returns into it
    // stay valid for the whole process.
    static const QList<CommandInfo> list = {
        {"cipher", kCipherUsage, false},
        {"exif", kExifUsage, false},
        {"photo", kPhotoUsage, false},
        {"report", reports::kReportUsage, false},
        {"audit", audit::kAuditUsage, true},
        {"workbook", enterprisebook::kWorkbookUsage, false},
        {"qr", enterprisebook::kQrUsage, false},
        {"exchange", exchange::kExchangeUsage, true},
        {"package", exchange::kPackageUsage, true},
        {"import", exchange::kImportUsage, true},
        {"backup", kBackupUsage, true},
        {"restore", kRestoreUsage, true},
        {"history", exchange::kHistoryUsage, true},
        {"undo-import", exchange::kUndoImportUsage, true},
    };
    return list;
}

const CommandInfo* findCommand(const QString& name) {
    // This is a linear, case-sensitive exact match on the name, and the first entry that matches
    // wins.
    for (const CommandInfo& c : commandList())
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

void printHelp(QTextStream& out) {
    out << "用法: skelvar [--home 目录] [命令 ...]\n\n"
           "不带命令时启动桌面程序。\n\n"
           "选项:\n"
           "  --home 目录   使用该目录作为程序目录（默认是程序文件所在目录）\n"
           "  --help        显示本帮助\n"
           "  --version     显示版本\n";
    if (!commandList().isEmpty()) {
        out << "\n命令:\n";
        for (const CommandInfo& c : commandList())
            out << "  " << c.usage << "\n";
    }
}

int answerOptions(const Parsed& p, QTextStream& out, QTextStream& err) {
    // Precedence is a parse error first (exit 2, the same code as an unknown command), then
    // --help, then --version.
    if (!p.error.isEmpty()) {
        err << p.error << "\n";
        return 2;
    }
    if (p.help) {
        printHelp(out);
        return 0;
    }
    if (p.version) {
        out << "Skelvar " << SKELVAR_VERSION << "\n";
        return 0;
    }
    // -1 tells the caller that nothing was written and that a command or the desktop must still
    // run.
    return -1;
}

int runDrawingFreeCommand(const CommandInfo& command, const QStringList& args, QTextStream& out, QTextStream& err) {
    // Dispatch is by the name's text. An entry flagged drawsNothing with no branch below ends in
    // unknownCommand with exit code 2.
    const QString name = QLatin1String(command.name);
    // The folder is read from the session, so startSession must already have run. Only the
    // exchange, package, import and undo-import commands receive it.
    const QString folder = settings::glob().programFolder;
    if (name == QLatin1String("audit"))
        return audit::auditCommand(args, out, err);
    if (name == QLatin1String("exchange"))
        return exchange::exchangeCommand(args, out, err, folder);
    if (name == QLatin1String("package"))
        return exchange::packageCommand(args, out, err, folder);
    if (name == QLatin1String("import"))
        return exchange::importCommand(args, out, err, folder);
    if (name == QLatin1String("backup"))
        return backupCommand(args, out, err);
    if (name == QLatin1String("restore"))
        return restoreCommand(args, out, err);
    if (name == QLatin1String("history"))
        return exchange::historyCommand(args, out, err);
    if (name == QLatin1String("undo-import"))
        return exchange::undoImportCommand(args, out, err, folder);
    return unknownCommand(name, err);
}

void removeForeignSchemaObjects(QTextStream& err) {
    const QStringList removed = maintenance::removeForeignSchemaObjects();
    if (!removed.isEmpty())
        err << foreignSchemaObjectsText(removed) << "\n";
}

QString foreignSchemaObjectsText(const QStringList& removed) {
    return QStringLiteral("数据库中有本系统没有的%1（可能来自早期版本恢复的备份），已删除。")
        .arg(removed.join(QStringLiteral("、")));
}

int checkedExit(int code, QTextStream& out, QTextStream& err) {
    // errno is cleared first so the check below sees only an error raised by this flush. The flush
    // is what actually pushes the buffered text to standard output.
    errno = 0;
    out.flush();
    const int seen = errno;
    QString error;
    // The code passes through unchanged only when both the settings check and the stream status
    // report success.
    if (settings::standardOutputWritten(&error, seen) && out.status() == QTextStream::Ok)
        return code;
    if (error.isEmpty())
        error = QStringLiteral("无法写入 标准输出");
    err << error << "\n";
    // A lost write turns success into 1 but keeps a failure code as it is: 0 becomes 1, while 2
    // stays 2.
    return code == 0 ? 1 : code;
}

int unknownCommand(const QString& name, QTextStream& err) {
    err << "未知命令: " << name << "\n";
    printHelp(err);
    return 2;
}

Parsed parseCommandLine(int argc, char** argv) {
    Parsed p;
    // Options are recognised only before the first word. After that, every argument goes into
    // words, even one starting with "-", so `skelvar audit --help` hands --help to audit.
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (!p.words.isEmpty()) {
            p.words << a;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            p.help = true;
        } else if (a == QLatin1String("--version")) {
            p.version = true;
        } else if (a == QLatin1String("--home")) {
            // --home as the last argument is an error. Parsing stops at the first error, and any
            // later arguments are left unread.
            if (i + 1 >= argc) {
                p.error = QStringLiteral("--home 需要一个目录");
                return p;
            }
            p.home = QString::fromLocal8Bit(argv[++i]);
        } else if (a.startsWith(QLatin1String("--home="))) {
            // mid(7) drops the seven characters of "--home=", so "--home=/srv/x" gives "/srv/x"
            // and a bare "--home=" gives an empty home.
            p.home = a.mid(7);
        } else if (a.startsWith(QLatin1String("-"))) {
            p.error = QStringLiteral("未知选项: %1").arg(a);
            return p;
        } else {
            p.words << a;
        }
    }
    return p;
}

QString executableFolder(const char* argv0) {
    // Before a QCoreApplication exists: /proc/self/exe is the sure answer.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    // The symlink target of /proc/self/exe is the executable's real path. Without it, argv0 is
    // resolved against the current directory, which is only right when the program was started by
    // a path.
    if (self.exists())
        return QFileInfo(self.symLinkTarget()).absolutePath();
    return QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath();
}

QString programFolder(const Parsed& p, const char* argv0, QString* resources, QTextStream& err, int* exitCode) {
    const ProgramFolders folders =
        locateProgramFolders(p.home, executableFolder(argv0), qEnvironmentVariable("XDG_DATA_HOME"), QDir::homePath());
    // A missing data folder is a usage error (exit 2) only when the program is not installed. An
    // installed layout goes on to prepareDataFolder, and a failure there exits with 1.
    if (!folders.installed && !QFileInfo(folders.data).isDir()) {
        err << "程序目录不存在: " << folders.data << "\n";
        *exitCode = 2;
        return {};
    }
    QString folderError;
    if (!prepareDataFolder(folders, &folderError)) {
        err << folderError << "\n";
        *exitCode = 1;
        return {};
    }
    *resources = folders.resources;
    return folders.data;
}

void useProgramLocale() {
    // Dates, numbers, calendars and every other Qt widget in Chinese, as the
    // rest of the program, whatever language the machine speaks: nothing the
    // program shows or stores may change with the machine it runs on.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}

}  // namespace app
