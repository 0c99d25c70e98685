#include "exchange/PackageMaker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "settings/TempFolder.h"
#include "db/Connection.h"
#include "exchange/ExchangeError.h"
#include "exchange/ExchangeMapping.h"
#include "exchange/PackageArchive.h"
#include "exchange/PackageValues.h"
#include "exchange/WorkbookExport.h"
#include "facilities/Store.h"
#include "fields/Photo.h"
#include "survey/Tables.h"

namespace exchange {

namespace {

// How many values an import would refuse are named one by one.
constexpr int kListedRefusals = 20;

}  // namespace

QString stamp14(const QDateTime& at) { return at.toString(QStringLiteral("yyyyMMddHHmmss")); }

QString stamp16(const QDateTime& at) { return stamp14(at) + at.toString(QStringLiteral("ss")); }

QString defaultDataPackageName(const PackageNaming& n, const QDateTime& at) {
    const QString tail = QStringLiteral("_数据_") + stamp16(at);
    const QString level = n.summaryLevel.trimmed();
    if (!n.summaryEdition || level.isEmpty())
        return n.enterpriseName + tail;
    if (level == QStringLiteral("国家汇总"))
        return QStringLiteral("Quorvel") + tail;
    if (level == QStringLiteral("新疆生产建设兵团") || level == QStringLiteral("黑龙江省农垦总局"))
        return level + tail;
    return n.province + n.city + n.county + tail;
}

QString defaultPicturePackageName(const QString& enterpriseName, const QDateTime& at) {
    return enterpriseName + QStringLiteral("_图片_") + stamp16(at);
}

QString firstEnterpriseName(db::Connection& c) {
    return c.scalar(QStringLiteral("SELECT qymc FROM tz_qiye ORDER BY rowid LIMIT 1")).toString();
}

QString withZipSuffix(const QString& chosen) {
    return chosen.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive) ? chosen : chosen + QStringLiteral(".zip");
}

Route chooseRoute(db::Connection& c, bool summaryEdition, int recordCount) {
    if (summaryEdition)
        return Route::Database;
    const qint64 cargoPositions = c.scalar(QStringLiteral("SELECT COUNT(*) FROM tz_huowei")).toLongLong();
    return cargoPositions > recordCount ? Route::Database : Route::Workbook;
}

namespace {

// A work file under temp/ that is removed whatever happens.
class WorkFile {
  public:
    WorkFile(const QString& programFolder, const QString& name) {
        QDir().mkpath(programFolder + QStringLiteral("temp"));
        path_ = programFolder + QStringLiteral("temp/") + name;
        QFile::remove(path_);
    }
    ~WorkFile() { QFile::remove(path_); }
    const QString& path() const { return path_; }

  private:
    QString path_;
};

// The sender's accounts (names, password hashes, summary levels) are
// nobody's business upstream: the copy that travels has none, and the
// rows are overwritten on disk, not only unlinked.
void withoutAccounts(const QString& copy, const QString& key) {
    db::Connection c(db::Settings{copy, key, false});
    c.execScript(QStringLiteral("PRAGMA secure_delete = ON; DELETE FROM userinfo;"));
}

}  // namespace

MakeResult makeDataPackage(db::Connection& c, const QString& programFolder, Route route, const QString& zipPath,
                           const QDateTime& at) {
    settings::removeLeftoversBeside(programFolder, zipPath);
    // What the office would refuse is mended here, not found there.
    int refused = 0;
    const QList<RefusedValue> values = refusedValues(c, QStringLiteral("main"), kListedRefusals, &refused);
    const QString keyless = firstRowWithoutKey(c, QStringLiteral("main"));
    if (!keyless.isEmpty())
        return {false, QStringLiteral("%1，请补全后再制作上报文件").arg(keyless)};
    if (refused > 0)
        return {false, refusedValuesText(values, refused)};
    facilities::Store(c, fields::PhotoSettings{programFolder}).refreshRowIdentities();
    if (route == Route::Database) {
        WorkFile copy(programFolder, stamp14(at) + QStringLiteral(".db"));
        try {
            db::backupTo(c, copy.path());
            withoutAccounts(copy.path(), c.settings().key);
            // The office's import journal (former rows of other enterprises)
            // stays at home: the copy goes out with it emptied.
            db::Connection sent(db::Settings{copy.path(), c.settings().key, false});
            facilities::clearJournal(sent);
        } catch (const db::Error& e) {
            throw Error(e.message());
        }
        writeArchive(zipPath, {{QFileInfo(copy.path()).fileName(), copy.path()}});
        return {true, {}};
    }
    WorkFile book(programFolder, stamp14(at) + QStringLiteral(".xlsx"));
    if (!QFile::copy(dataTemplatePath(programFolder), book.path()))
        throw Error(QStringLiteral("不能复制 %1").arg(dataTemplatePath(programFolder)));
    QFile(book.path()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const ExportResult result = fillDataWorkbook(c, programFolder, book.path());
    if (result.answer < 0)
        return {false, result.message};
    // A mapping that lists nothing leaves nothing to send: an archive
    // without members would pass for a package.
    if (result.answer == 0)
        throw Error(QStringLiteral("映射中没有要导出的表"));
    writeArchive(zipPath, {{QFileInfo(book.path()).fileName(), book.path()}});
    return {true, {}};
}

void makePicturePackage(db::Connection& c, const QString& programFolder, const QString& zipPath) {
    settings::removeLeftoversBeside(programFolder, zipPath);
    QList<ArchiveEntry> entries;
    QStringList missing;
    QSet<QString> names;
    // Every column the table description marks as a photo, in table order.
    for (const survey::Table& table : survey::tables()) {
        const QStringList columns = table.photoColumns();
        if (columns.isEmpty())
            continue;
        db::Statement s =
            c.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columns.join(u','), table.name));
        while (s.next()) {
            for (int i = 0; i < columns.size(); ++i) {
                const QString stored = s.text(i).trimmed();
                if (stored.isEmpty())
                    continue;
                const QString file = fields::storedPhotoFile(programFolder, stored);
                if (file.isEmpty())
                    throw Error(QStringLiteral("照片路径不安全：%1").arg(stored));
                const QString name = QFileInfo(file).fileName();
                // Two rows may share one photo; a zip member appears once.
                if (names.contains(name.toLower()))
                    continue;
                names.insert(name.toLower());
                // Every photo that is missing is named, not only the first:
                // the clerk mends them all before the next try.
                if (!QFileInfo(file).isFile())
                    missing << file;
                else
                    entries.append({name, file});
            }
        }
    }
    if (!missing.isEmpty())
        throw Error(QStringLiteral("找不到照片 %1").arg(missing.join(QStringLiteral("、"))));
    if (entries.isEmpty())
        throw Error(QStringLiteral("没有照片可以打包"));
    writeArchive(zipPath, entries);
}

}  // namespace exchange
