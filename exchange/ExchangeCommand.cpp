/*
 * Runs the command-line export and import of the data workbook. exportTo claims the output, copies
 * the data template to a ".partial" file beside it, fills that copy, lists what an import would
 * refuse, and renames it onto OUT. importFrom imports with one fixed overwrite answer and prints
 * the counts for each table. The exit codes are 0 on success, 1 on failure and 2 for wrong usage.
 */
#include "exchange/ExchangeCommand.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cerrno>
#include <cstdio>

#include "errors/SystemError.h"
#include "settings/Glob.h"
#include "settings/OwnFiles.h"
#include "settings/WholeFile.h"
#include "db/Connection.h"
#include "exchange/ExchangeError.h"
#include "exchange/ExchangeMapping.h"
#include "exchange/PackageValues.h"
#include "exchange/WorkbookExport.h"
#include "exchange/WorkbookImport.h"

namespace exchange {

namespace {

// The workbook is written as the data stands; what an import of it would
// refuse is named, so the clerk mends it before sending.
QString refusalsOfAnImport(db::Connection& c) {
    // At most 20 refused values are listed, while total counts every one of them.
    constexpr int kListed = 20;
    int total = 0;
    const QList<RefusedValue> values = refusedValues(c, QStringLiteral("main"), kListed, &total);
    // The listing text is built only when at least one value is refused.
    QString text = total > 0 ? refusedValuesText(values, total) : QString();
    const QString keyless = firstRowWithoutKey(c, QStringLiteral("main"));
    if (!keyless.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + keyless;
    return text;
}

int usage(QTextStream& err) {
    // Exit code 2 lets a caller tell wrong arguments apart from a failed run, which returns 1.
    err << "用法: " << kExchangeUsage << "\n";
    return 2;
}

// Fills a copy of the data template beside OUT and puts it in place only
// when it is complete, so a stopped or failed export leaves OUT as it was.
int exportTo(const QString& out, QTextStream& err, const QString& programFolder) {
    // A non-empty answer means the output was refused; nothing has been written yet.
    if (const QString refusal = settings::claimOutput(programFolder, out); !refusal.isEmpty()) {
        err << refusal << "\n";
        return 1;
    }
    const QString partial = out + QStringLiteral(".partial");
    // A partial file left by an earlier stopped run is removed before the template is copied.
    QFile::remove(partial);
    QFile source(dataTemplatePath(programFolder));
    if (!source.open(QIODevice::ReadOnly)) {
        err << "导出失败：不能读取 " << dataTemplatePath(programFolder) << "\n";
        return 1;
    }
    if (QString error; !settings::writeWholeFile(partial, source.readAll(), &error)) {
        err << "导出失败：" << error << "\n";
        return 1;
    }
    // Owner read-write and read for everyone else; the rename carries these permissions over to
    // OUT.
    QFile(partial).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QString refused;
    try {
        db::Connection c;
        const ExportResult result = fillDataWorkbook(c, programFolder, partial);
        // A negative answer means the fill stopped, so the partial copy is removed and OUT stays
        // untouched.
        if (result.answer < 0) {
            QFile::remove(partial);
            err << result.message << "\n";
            return 1;
        }
        // Refusals are gathered on the same connection after the fill; they only produce a warning
        // and never fail the export.
        refused = refusalsOfAnImport(c);
    } catch (const Error& e) {
        // Each failure path removes the partial copy so that no half-written file is left beside
        // OUT.
        QFile::remove(partial);
        err << "导出失败：" << e.message() << "\n";
        return 1;
    } catch (const db::Error& e) {
        QFile::remove(partial);
        err << "导出失败：" << e.message() << "\n";
        return 1;
    }
    // One step that replaces OUT: a failure leaves the earlier file whole.
    if (::rename(QFile::encodeName(partial).constData(), QFile::encodeName(out).constData()) != 0) {
        // errno is saved at once, before QFile::remove can overwrite it.
        const int why = errno;
        QFile::remove(partial);
        err << "导出失败：" << errors::cannotWrite(out, why) << "\n";
        return 1;
    }
    // The warning is printed after OUT is in place, and the exit code is still 0.
    if (!refused.isEmpty())
        err << "警告：" << refused << "\n";
    return 0;
}

int importFrom(const QString& in, bool overwrite, QTextStream& out, QTextStream& err, const QString& programFolder) {
    try {
        db::Connection c;
        facilities::JournalSettings journal;
        journal.keep = settings::glob().config.importJournal;
        const QList<TableCounts> counts =
            importDataWorkbook(c, programFolder, in, [overwrite](const QString&) { return overwrite; }, journal);
        // Each table prints one line such as "tz_qiye inserted=3 updated=1 skipped=0".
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
        // Overwrite defaults to true. "import IN --overwrite none" turns it off, and any other
        // argument count than 2, or a valid 4, gives the usage text; for example, "import IN
        // --overwrite" alone does.
        bool overwrite = true;
        if (args.size() == 4 && args[2] == QLatin1String("--overwrite") &&
            (args[3] == QLatin1String("all") || args[3] == QLatin1String("none")))
            overwrite = args[3] == QLatin1String("all");
        else if (args.size() != 2)
            return usage(err);
        // The import path is passed on as given, without being made absolute.
        return importFrom(args[1], overwrite, out, err, programFolder);
    }
    return usage(err);
}

}  // namespace exchange
