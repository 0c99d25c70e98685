/*
 * Turns command-line arguments into package making or package import and maps each result to an
 * exit code. packageCommand refuses an output path that is one of the program's own files, then
 * runs makeData or makePhotos through making, which opens one db::Connection and turns a thrown
 * exchange or database error into a message and 1. importCommand reads its flags and file names
 * and opens one connection. It imports photo packages one by one, printing a line after each, and
 * data packages through one PackageRun whose lines print once the run has ended. It then compacts
 * the database once when anything changed.
 */
#include "exchange/PackageCommand.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTextStream>

#include "settings/OwnFiles.h"
#include "db/Connection.h"
#include "exchange/ExchangeError.h"
#include "exchange/OutcomeText.h"
#include "exchange/PackageImport.h"
#include "exchange/PackageMaker.h"
#include "exchange/PackageRun.h"
#include "reports/ScopeLookup.h"
#include "settings/Glob.h"

#include <functional>
#include <optional>

namespace exchange {

namespace {

// Writes the usage text and returns 2, the exit code every malformed command gets.
int usage(QTextStream& err, const char* text) {
    err << "用法: " << text << "\n";
    return 2;
}

// Runs `work` on the survey database; "压缩文件失败：<why>" and 1 when it threw.
int making(QTextStream& err, const std::function<int(db::Connection&)>& work) {
    try {
        db::Connection c;
        return work(c);
    } catch (const Error& e) {
        err << "压缩文件失败：" << e.message() << "\n";
    } catch (const db::Error& e) {
        err << "压缩文件失败：" << e.message() << "\n";
    }
    // Reached only after a caught Error or db::Error; any other exception passes through to the
    // caller.
    return 1;
}

int makeData(const QString& out, std::optional<Route> forced, QTextStream& err, const QString& programFolder) {
    const settings::Config& config = settings::glob().config;
    return making(err, [&](db::Connection& c) {
        // Without --route, a summary edition always sends a database; otherwise the tz_huowei
        // count decides: with recordCount 500, 501 cargo positions give Database and 500 give
        // Workbook.
        const Route route = forced ? *forced : chooseRoute(c, config.summaryEdition(), config.recordCount);
        const MakeResult result = makeDataPackage(c, programFolder, route, out, QDateTime::currentDateTime());
        // A package not made (a row without its key, or values an import would refuse) is a
        // message and exit 1, not an exception.
        if (!result.made) {
            err << result.message << "\n";
            return 1;
        }
        return 0;
    });
}

int makePhotos(const QString& out, QTextStream& err, const QString& programFolder) {
    return making(err, [&](db::Connection& c) {
        // makePicturePackage reports trouble only by throwing, so returning here means the archive
        // was written.
        makePicturePackage(c, programFolder, out);
        return 0;
    });
}

}  // namespace

int packageCommand(const QStringList& args, QTextStream& out, QTextStream& err, const QString& programFolder) {
    Q_UNUSED(out);
    // Checked before the subcommand is looked at, so any call with an output argument, even an
    // unknown subcommand, gets the refusal and 1 rather than usage and 2.
    if (args.size() >= 2 && settings::isOwnFile(args[1])) {
        err << settings::ownFileRefusal(args[1]) << "\n";
        return 1;
    }
    if (args.size() == 2 && args[0] == QLatin1String("photos"))
        return makePhotos(QFileInfo(args[1]).absoluteFilePath(), err, programFolder);
    if (args.size() >= 2 && args[0] == QLatin1String("data")) {
        std::optional<Route> forced;
        // --route is accepted only as the third and fourth arguments: "data out.zip --route
        // sheet", or three or five arguments, falls to usage.
        if (args.size() == 4 && args[2] == QLatin1String("--route") && args[3] == QLatin1String("database"))
            forced = Route::Database;
        else if (args.size() == 4 && args[2] == QLatin1String("--route") && args[3] == QLatin1String("workbook"))
            forced = Route::Workbook;
        else if (args.size() != 2)
            return usage(err, kPackageUsage);
        return makeData(QFileInfo(args[1]).absoluteFilePath(), forced, err, programFolder);
    }
    return usage(err, kPackageUsage);
}

int importCommand(const QStringList& args, QTextStream& out, QTextStream& err, const QString& programFolder) {
    ImportOptions options;
    options.journalSize = settings::glob().config.importJournal;
    bool photos = false;
    QStringList files;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--dry-run")) {
            options.dryRun = true;
        } else if (a == QLatin1String("--photos")) {
            photos = true;
        } else if (a == QLatin1String("--overwrite") && i + 1 < args.size() &&
                   (args[i + 1] == QLatin1String("all") || args[i + 1] == QLatin1String("none"))) {
            // The value is consumed only when it is all or none; "--overwrite maybe" fails this
            // test and then meets the "--" branch, giving usage.
            options.overwrite = args[++i] == QLatin1String("all");
        } else if (a.startsWith(QLatin1String("--"))) {
            return usage(err, kImportUsage);
        } else {
            // Anything not starting with "--" is a package file, kept in the order given.
            files << a;
        }
    }
    if (files.isEmpty())
        return usage(err, kImportUsage);
    bool allImported = true;
    bool changed = false;
    try {
        db::Connection c;
        const QString key = settings::glob().config.dbPassword;
        // The office's scope is read once and shared by every package of the batch.
        options.scope = reports::storedScope(c);
        QList<PackageOutcome> outcomes;
        if (photos) {
            for (const QString& file : files) {
                outcomes << importPicturePackage(c, programFolder, file, options);
                out << picturesLine(outcomes.last()) << "\n";
                out.flush();
            }
        } else {
            // A later package may supersede an enterprise of an earlier one,
            // so the lines come when the run has ended.
            PackageRun run(c, programFolder, key, options);
            for (qsizetype i = 0; i < files.size(); ++i)
                run.importData(files[i], files.value(i + 1));
            outcomes = run.outcomes();
            for (const PackageOutcome& o : outcomes)
                out << outcomeLine(o) << "\n";
            out.flush();
        }
        // Warnings (rows or photos left out, copies superseded, older copies,
        // enterprises outside the region) stand beside a success: only a
        // refusal makes the exit code 1.
        for (const PackageOutcome& o : outcomes) {
            allImported = allImported && !o.refused();
            // A dry run never counts as a change, so it never triggers compaction.
            changed = changed || (o.changedDatabase() && !options.dryRun);
        }
        // Once at the end: compacting after every package of a batch would
        // rewrite the whole database each time.
        if (changed)
            compactIfWorthwhile(c);
    } catch (const db::Error& e) {
        // Only database errors are caught here; the import calls report a refused package in its
        // outcome instead.
        err << "导入失败：" << e.message() << "\n";
        return 1;
    }
    if (!allImported)
        err << "有数据包未能导入\n";
    return allImported ? 0 : 1;
}

}  // namespace exchange
