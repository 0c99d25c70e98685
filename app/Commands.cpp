#include "app/Commands.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstring>
#include <functional>
#include <memory>

#include "app/Glob.h"
#include "app/Messages.h"
#include "app/DLFrm.h"
#include "exchange/ExchangeCommand.h"
#include "fields/FieldCommands.h"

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
        {"cipher", fields::kCipherUsage, fields::cipherCommand},
        {"exif", fields::kExifUsage, fields::exifCommand},
        {"photo", fields::kPhotoUsage, fields::photoCommand},
        {"exchange", exchange::kExchangeUsage,
         [](const QStringList& args, QTextStream& out, QTextStream& err) {
             return exchange::exchangeCommand(args, out, err, glob().programFolder);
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

int runCommand(const Parsed& p, QTextStream& out, QTextStream& err) {
    for (const Command& c : commands())
        if (p.words.first() == QLatin1String(c.name))
            return c.run(p.words.mid(1), out, err);
    err << "未知命令: " << p.words.first() << "\n";
    printHelp(err);
    return 2;
}

}  // namespace

int runMain(int argc, char** argv) {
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
    const QString home = p.home.isEmpty() ? executableFolder(argv[0]) : QDir(p.home).absolutePath();
    if (!QFileInfo(home).isDir()) {
        err << "程序目录不存在: " << home << "\n";
        return 2;
    }
    if (!p.words.isEmpty()) {
        QCoreApplication core(argc, argv);
        startSession(home);
        return runCommand(p, out, err);
    }
    QApplication application(argc, argv);
    QStringList problems;
    startSession(home, &problems);
    for (const QString& problem : problems)
        Messages::warning(nullptr, QStringLiteral("配置错误"), problem);
    return runDesktop();
}

}  // namespace app
