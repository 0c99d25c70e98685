#include "exchange/ExchangeCommand.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "settings/Glob.h"
#include "settings/OwnFiles.h"
#include "db/Connection.h"
#include "exchange/ExchangeError.h"
#include "exchange/ExchangeMapping.h"
#include "exchange/WorkbookExport.h"
#include "exchange/WorkbookImport.h"

namespace exchange {

namespace {

int usage(QTextStream& err) {
    err << "用法: " << kExchangeUsage << "\n";
    return 2;
}

// Fills a copy of the data template beside OUT and puts it in place only
// when it is complete, so a stopped or failed export leaves OUT as it was.
int exportTo(const QString& out, QTextStream& err, const QString& programFolder) {
    if (const QString refusal = settings::claimOutput(programFolder, out); !refusal.isEmpty()) {
        err << refusal << "\n";
        return 1;
    }
    const QString partial = out + QStringLiteral(".partial");
    QFile::remove(partial);
    if (QFile source(dataTemplatePath(programFolder)); !source.copy(partial)) {
        err << "导出失败：不能把 " << dataTemplatePath(programFolder) << " 复制到 " << partial << " ["
            << source.errorString() << "]\n";
        return 1;
    }
    QFile(partial).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    try {
        db::Connection c;
        const ExportResult result = fillDataWorkbook(c, programFolder, partial);
        if (result.answer < 0) {
            QFile::remove(partial);
            err << result.message << "\n";
            return 1;
        }
    } catch (const Error& e) {
        QFile::remove(partial);
        err << "导出失败：" << e.message() << "\n";
        return 1;
    }
    QFile::remove(out);
    if (!QFile::rename(partial, out)) {
        QFile::remove(partial);
        err << "导出失败：不能写入 " << out << "\n";
        return 1;
    }
    return 0;
}

int importFrom(const QString& in, bool overwrite, QTextStream& out, QTextStream& err, const QString& programFolder) {
    try {
        db::Connection c;
        facilities::JournalSettings journal;
        journal.keep = settings::glob().config.importJournal;
        const QList<TableCounts> counts =
            importDataWorkbook(c, programFolder, in, [overwrite](const QString&) { return overwrite; }, journal);
        for (const TableCounts& t : counts)
            out << t.table << " inserted=" << t.inserted << " updated=" << t.updated << " skipped=" << t.skipped
                << "\n";
        return 0;
    } catch (const Error& e) {
        err << e.message() << "\n";
        return 1;
    }
}

}  // namespace

int exchangeCommand(const QStringList& args, QTextStream& out, QTextStream& err, const QString& programFolder) {
    if (args.size() == 2 && args[0] == QLatin1String("export"))
        return exportTo(QFileInfo(args[1]).absoluteFilePath(), err, programFolder);
    if (args.size() >= 2 && args[0] == QLatin1String("import")) {
        bool overwrite = true;
        if (args.size() == 4 && args[2] == QLatin1String("--overwrite") &&
            (args[3] == QLatin1String("all") || args[3] == QLatin1String("none")))
            overwrite = args[3] == QLatin1String("all");
        else if (args.size() != 2)
            return usage(err);
        return importFrom(args[1], overwrite, out, err, programFolder);
    }
    return usage(err);
}

}  // namespace exchange
