#include "app/Commands.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTextStream>
#include <QTranslator>

#include <cstring>
#include <functional>
#include <memory>

#include "app/LoginDialog.h"
#include "app/FieldCommands.h"
#include "app/ProgramFolders.h"
#include "audit/AuditCommand.h"
#include "enterprisebook/WorkbookCommands.h"
#include "exchange/ExchangeCommand.h"
#include "exchange/PackageCommand.h"
#include "reports/ReportCommand.h"
#include "settings/TempFolder.h"
#include "settings/Glob.h"
#include "widgets/Messages.h"

namespace app {

namespace {

using CommandFn = std::function<int(const QStringList& args, QTextStream& out, QTextStream& err)>;

struct Command {
    const char* name;
    const char* usage;
    CommandFn run;
};

// Commands of the subsystems, each taking its words after the name.
const QList<Command>& commands() {
    static const QList<Command> list = {
        {"cipher", kCipherUsage, cipherCommand},
        {"exif", kExifUsage, exifCommand},
        {"photo", kPhotoUsage, photoCommand},
        {"report", reports::kReportUsage,
         [](const QStringList& args, QTextStream& out, QTextStream& err) {
             return reports::reportCommand(args, out, err);
         }},
        {"audit", audit::kAuditUsage,
         [](const QStringList& args, QTextStream& out, QTextStream& err) {
             return audit::auditCommand(args, out, err);
         }},
        {"workbook", enterprisebook::kWorkbookUsage, enterprisebook::workbookCommand},
        {"qr", enterprisebook::kQrUsage, enterprisebook::qrCommand},
        {"exchange", exchange::kExchangeUsage,
         [](const QStringList& args, QTextStream& out, QTextStream& err) {
             return exchange::exchangeCommand(args, out, err, settings::glob().programFolder);
         }},
        {"package", exchange::kPackageUsage,
         [](const QStringList& args, QTextStream& out, QTextStream& err) {
             return exchange::packageCommand(args, out, err, settings::glob().programFolder);
         }},
        {"import", exchange::kImportUsage,
         [](const QStringList& args, QTextStream& out, QTextStream& err) {
             return exchange::importCommand(args, out, err, settings::glob().programFolder);
         }},
    };
    return list;
}

void printHelp(QTextStream& out) {
    out << "用法: skelvar [--home 目录] [命令 ...]\n\n"
           "不带命令时启动桌面程序。\n\n"
           "选项:\n"
           "  --home 目录   使用该目录作为程序目录（默认是程序文件所在目录）\n"
           "  --help        显示本帮助\n"
           "  --version     显示版本\n";
    if (!commands().isEmpty()) {
        out << "\n命令:\n";
        for (const Command& c : commands())
            out << "  " << c.usage << "\n";
    }
}

struct Parsed {
    QString home;
    QStringList words;  // command and its arguments
    bool help = false;
    bool version = false;
    QString error;
};

Parsed parse(int argc, char** argv) {
    Parsed p;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (!p.words.isEmpty()) {
            p.words << a;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            p.help = true;
        } else if (a == QLatin1String("--version")) {
            p.version = true;
        } else if (a == QLatin1String("--home")) {
            if (i + 1 >= argc) {
                p.error = QStringLiteral("--home 需要一个目录");
                return p;
            }
            p.home = QString::fromLocal8Bit(argv[++i]);
        } else if (a.startsWith(QLatin1String("--home="))) {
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
    if (self.exists())
        return QFileInfo(self.symLinkTarget()).absolutePath();
    return QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath();
}

// The package commands handle files and rows, never a picture, and offices
// run them from scripts. Without widgets (no platform plugin, no font
// configuration) they start in 40 ms of processor time instead of 52, a
// tenth of importing a typical package.
bool drawsNothing(const QString& command) {
    return command == QLatin1String("package") || command == QLatin1String("import");
}

int runCommand(const Parsed& p, QTextStream& out, QTextStream& err) {
    for (const Command& c : commands())
        if (p.words.first() == QLatin1String(c.name))
            return c.run(p.words.mid(1), out, err);
    err << "未知命令: " << p.words.first() << "\n";
    printHelp(err);
    return 2;
}

}  // namespace

// Qt's own texts (file dialogs, standard buttons) in Chinese, as the rest of
// the program; without the translations installed they stay in English.
QTranslator* installQtTranslations(QApplication& application) {
    auto* translator = new QTranslator(&application);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    QApplication::installTranslator(translator);
    return translator;
}

int runMain(int argc, char** argv) {
    // Dates, numbers, calendars and every other Qt widget in Chinese, as the
    // rest of the program, whatever language the machine speaks: nothing the
    // program shows or stores may change with the machine it runs on.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const Parsed p = parse(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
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
    const ProgramFolders folders = locateProgramFolders(p.home, executableFolder(argv[0]),
                                                        qEnvironmentVariable("XDG_DATA_HOME"), QDir::homePath());
    if (!folders.installed && !QFileInfo(folders.data).isDir()) {
        err << "程序目录不存在: " << folders.data << "\n";
        return 2;
    }
    QString folderError;
    if (!prepareDataFolder(folders, &folderError)) {
        err << folderError << "\n";
        return 1;
    }
    const QString home = folders.data;
    if (!p.words.isEmpty()) {
        if (drawsNothing(p.words.first())) {
            QCoreApplication core(argc, argv);
            settings::startSession(home, nullptr, folders.resources);
            const settings::TempClaim temp(home);
            return runCommand(p, out, err);
        }
        // Commands draw pictures (the summary tables' charts) without a
        // screen: widgets on the offscreen platform unless one is chosen.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication core(argc, argv);
        settings::startSession(home, nullptr, folders.resources);
        const settings::TempClaim temp(home);
        return runCommand(p, out, err);
    }
    QApplication application(argc, argv);
    installQtTranslations(application);
    QStringList problems;
    settings::startSession(home, &problems, folders.resources);
    const settings::TempClaim temp(home);
    for (const QString& problem : problems)
        widgets::Messages::warning(nullptr, QStringLiteral("配置错误"), problem);
    return runDesktop();
}

}  // namespace app
