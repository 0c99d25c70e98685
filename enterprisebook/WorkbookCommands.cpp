/*
 * Shared runner for the workbook and qr commands. It checks for two non-empty arguments, has the
 * settings claim the output path, opens a connection and calls the given writer. The outcome maps
 * to exit code 2 for usage, 1 for a refusal or failure, and 0 for success.
 */
#include "enterprisebook/WorkbookCommands.h"

#include <QTextStream>
#include <exception>

#include "settings/Glob.h"
#include "settings/OwnFiles.h"
#include "db/Connection.h"
#include "enterprisebook/QrCards.h"
#include "enterprisebook/EnterpriseWorkbook.h"

namespace enterprisebook {

namespace {

using Writer = void (*)(db::Connection&, const QString&, const QString&, const QString&);

// OUT is written exactly as given: no suffix is added or changed.
int run(const QStringList& args, QTextStream& err, const char* usage, Writer write) {
    if (args.size() != 2 || args[0].isEmpty() || args[1].isEmpty()) {
        err << "用法: skelvar " << usage << "\n";
        return 2;
    }
    // A non-empty refusal text means the path may not be used; the writer is then never called.
    if (const QString refusal = settings::claimOutput(settings::glob().programFolder, args[1]); !refusal.isEmpty()) {
        err << refusal << "\n";
        return 1;
    }
    try {
        db::Connection c;
        write(c, args[0], settings::glob().templateFolder(), args[1]);
        return 0;
    } catch (const std::exception& e) {
        err << "无法写出 " << args[1] << ": " << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
}

}  // namespace

int workbookCommand(const QStringList& args, QTextStream&, QTextStream& err) {
    return run(args, err, kWorkbookUsage, &writeEnterpriseWorkbook);
}

int qrCommand(const QStringList& args, QTextStream&, QTextStream& err) {
    return run(args, err, kQrUsage, &writeQrWorkbook);
}

}  // namespace enterprisebook
