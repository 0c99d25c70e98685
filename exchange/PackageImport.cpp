#include "exchange/PackageImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "db/Connection.h"
#include "db/Schema.h"
#include "exchange/DataRows.h"
#include "exchange/ExchangeColumns.h"
#include "exchange/ExchangeError.h"
#include "exchange/ExchangeMapping.h"
#include "exchange/WorkbookImport.h"
#include "fields/Photo.h"
#include "survey/Tables.h"
#include "xlsx/Error.h"
#include "xlsx/Workbook.h"

namespace exchange {

namespace {

// ---- unpacking ---------------------------------------------------------------

// A fresh folder under temp/, removed with everything in it when the
// import of the package ends, whichever way it ends.
std::unique_ptr<QTemporaryDir> unpackFolder(const QString& programFolder) {
    const QString temp = programFolder + QStringLiteral("temp");
    if (!QDir().mkpath(temp))
        throw Error(QStringLiteral("无法创建临时目录：%1").arg(temp));
    auto dir = std::make_unique<QTemporaryDir>(temp + QStringLiteral("/package-XXXXXX"));
    if (!dir->isValid())
        throw Error(QStringLiteral("无法创建临时目录：%1").arg(temp));
    return dir;
}

bool nameEnds(const QString& name, const char* suffix) {
    return name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

// ---- photos ---------------------------------------------------------------

struct PhotoPlan {
    QString source;
    QString targetFolder;  // full path
    QString name;
};

QString countyCodeOf(const QString& name) {
    qsizetype end = name.size();
    for (QChar stop : {QChar(u'_'), QChar(u' ')}) {
        const qsizetype at = name.indexOf(stop);
        if (at >= 0 && at < end)
            end = at;
    }
    return name.left(end);
}

bool isJpeg(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(3);
    return head.size() == 3 && uchar(head[0]) == 0xFF && uchar(head[1]) == 0xD8 && uchar(head[2]) == 0xFF;
}

// Where a photo member goes: the photo folder of the county its name starts
// with. Checked for every photo before anything is written.
PhotoPlan planPhoto(db::Connection& c, const QString& programFolder, const UnpackedMember& m) {
    if (!isJpeg(m.path))
        throw Error(QStringLiteral("%1 不是 JPEG 照片").arg(m.name));
    const QString code = countyCodeOf(m.name);
    if (code.isEmpty() || c.scalar(QStringLiteral("SELECT COUNT(*) FROM county WHERE 代码 = ?"), {code}).toLongLong() == 0)
        throw Error(QStringLiteral("照片 %1 的文件名不以已知的县级行政区划代码开头").arg(m.name));
    QString folder;
    try {
        folder = fields::storedPhotoFile(programFolder, fields::photoFolder(c, code));
    } catch (const fields::PhotoError& e) {
        throw Error(e.message());
    }
    if (folder.isEmpty())
        throw Error(QStringLiteral("照片 %1 的目录不安全").arg(m.name));
    return {m.path, folder, m.name};
}

// Copies beside the target first, so a photo of the same name is replaced
// only by a complete file.
void filePhotos(const QList<PhotoPlan>& plans, PackageOutcome& o) {
    for (const PhotoPlan& p : plans) {
        if (!QDir().mkpath(p.targetFolder))
            throw Error(QStringLiteral("无法创建照片目录：%1").arg(p.targetFolder));
        const QString target = QDir(p.targetFolder).filePath(p.name);
        const QString partial = target + QStringLiteral(".partial");
        QFile::remove(partial);
        if (!QFile::copy(p.source, partial))
            throw Error(QStringLiteral("无法写入照片：%1").arg(target));
        const bool existed = QFile::exists(target);
        QFile::remove(target);
        if (!QFile::rename(partial, target)) {
            QFile::remove(partial);
            throw Error(QStringLiteral("无法写入照片：%1").arg(target));
        }
        ++o.photos;
        if (existed)
            ++o.photosReplaced;
    }
}

// ---- the database member ------------------------------------------------------

// Detaches the package database whatever happens, after the transaction
// has ended (a database cannot be detached inside one).
class Attached {
public:
    Attached(db::Connection& c, const QString& path, const QString& key) : c_(c) {
        try {
            c_.exec(QStringLiteral("ATTACH DATABASE ? AS pkg KEY ?"), {path, key});
        } catch (const db::Error&) {
            throw Error(QStringLiteral("数据库无法打开：密码不对，或不是加密的调查数据库"));
        }
    }
    ~Attached() {
        try {
            c_.exec(QStringLiteral("DETACH DATABASE pkg"));
        } catch (const db::Error&) {
        }
    }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;

private:
    db::Connection& c_;
};

void checkPackageDatabase(db::Connection& c) {
    QString verdict;
    try {
        verdict = c.scalar(QStringLiteral("PRAGMA pkg.integrity_check")).toString();
    } catch (const db::Error& e) {
        throw Error(QStringLiteral("数据库已损坏：%1").arg(e.message()));
    }
    if (verdict != QLatin1String("ok"))
        throw Error(QStringLiteral("数据库已损坏：%1").arg(verdict));
    for (const survey::Table& t : survey::tables()) {
        const QVariant type =
            c.scalar(QStringLiteral("SELECT type FROM pkg.sqlite_master WHERE name = ? COLLATE NOCASE"), {t.name});
        if (type.toString() != QLatin1String("table"))
            throw Error(QStringLiteral("数据库中没有表 %1").arg(t.name));
        QSet<QString> present;
        for (const db::Row& r : c.query(QStringLiteral("PRAGMA pkg.table_info(%1)").arg(db::quoteIdentifier(t.name))))
            present.insert(r.text(QStringLiteral("name")).toLower());
        for (const QString& column : t.packageColumns())
            if (!present.contains(column.toLower()))
                throw Error(QStringLiteral("数据库的表 %1 中没有列 %2").arg(t.name, column));
    }
}

// Which enterprises the package brings, which of them replace stored ones,
// and which codes its tz_qiye holds twice.
void describeEnterprises(db::Connection& c, PackageOutcome& o) {
    QSet<QString> stored;
    for (const db::Row& r : c.query(QStringLiteral(
             "SELECT qyzzjgdm, qymc FROM main.tz_qiye WHERE qyzzjgdm IN (SELECT qyzzjgdm FROM pkg.tz_qiye) "
             "GROUP BY qyzzjgdm ORDER BY qyzzjgdm"))) {
        o.replaced.append({r.text(0), r.text(1)});
        stored.insert(r.text(0));
    }
    for (const db::Row& r : c.query(QStringLiteral(
             "SELECT qyzzjgdm, COUNT(*) FROM pkg.tz_qiye GROUP BY qyzzjgdm ORDER BY qyzzjgdm"))) {
        if (!stored.contains(r.text(0)))
            o.added << r.text(0);
        if (r.integer(QStringLiteral("COUNT(*)")) > 1)
            o.duplicateCodes << r.text(0);
    }
}

QString columnList(const QStringList& columns) {
    QStringList quoted;
    for (const QString& column : columns)
        quoted << db::quoteIdentifier(column);
    return quoted.join(u',');
}

// Rows whose enterprise is not in the package's tz_qiye are appended; a
// stored row with the same key goes first, so a second import of the same
// package leaves one copy. The stored rows are found from the package's
// rows through the key index: written as a row value IN (...), the engine
// scans the whole stored table instead, seconds per package in a national
// database.
void removeStrayKeys(db::Connection& c, const survey::Table& t) {
    QStringList sameKey;
    for (const QString& k : t.keyColumns())
        sameKey << QStringLiteral("m.%1 = s.%1").arg(db::quoteIdentifier(k));
    c.exec(QStringLiteral("DELETE FROM main.%1 WHERE rowid IN (SELECT m.rowid FROM pkg.%1 AS s JOIN main.%1 AS m ON %2 "
                          "WHERE NOT EXISTS (SELECT 1 FROM pkg.tz_qiye AS q WHERE q.qyzzjgdm = s.qyzzjgdm))")
               .arg(db::quoteIdentifier(t.name), sameKey.join(QStringLiteral(" AND "))));
}

// Every enterprise of the package goes first with everything it owns, then
// every table is filled: whatever order the tables come in, nothing the
// package brings is deleted again.
void mergeDatabase(db::Connection& c, PackageOutcome& o) {
    for (const survey::Table& t : survey::tables())
        c.exec(QStringLiteral("DELETE FROM main.%1 WHERE qyzzjgdm IN (SELECT qyzzjgdm FROM pkg.tz_qiye)")
                   .arg(db::quoteIdentifier(t.name)));
    for (const survey::Table& t : survey::tables())
        if (t.name != QLatin1String("tz_qiye"))
            removeStrayKeys(c, t);
    for (const QString& table : exchangeTables()) {
        const survey::Table& t = survey::table(table);
        const QString columns = columnList(t.packageColumns());
        // Office databases may hold an enterprise twice; one row per code comes in.
        const QString only = table == QLatin1String("tz_qiye")
                                 ? QStringLiteral(" WHERE rowid IN (SELECT MIN(rowid) FROM pkg.tz_qiye GROUP BY qyzzjgdm)")
                                 : QString();
        const int n = c.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM pkg.%1%3")
                                 .arg(db::quoteIdentifier(t.name), columns, only));
        o.rows.append({t.name, n});
    }
}

void importDatabaseMember(db::Connection& c, const QString& path, const QString& key, const ImportOptions& options,
                          PackageOutcome& o, const std::function<void()>& afterCommit) {
    Attached attached(c, path, key);
    checkPackageDatabase(c);
    try {
        db::Connection::Transaction transaction(c);
        describeEnterprises(c, o);
        mergeDatabase(c, o);
        if (!options.dryRun) {
            transaction.commit();
            afterCommit();
        }
    } catch (const db::Error& e) {
        throw Error(QStringLiteral("导入失败：%1").arg(e.message()));
    }
}

// ---- the workbook member ------------------------------------------------------

// What a workbook brings, read without writing: its enterprises and the
// filled rows per table.
void describeWorkbook(db::Connection& c, const QString& programFolder, const QString& path, PackageOutcome& o,
                      bool countRows) {
    const Mapping mapping = readMapping(mappingPath(programFolder));
    xlsx::Workbook book = xlsx::Workbook::open(path);
    QStringList codes;
    for (const TableRows& t : readDataRows(book, mapping.tables)) {
        int filled = 0;
        for (const DataRow& r : t.rows) {
            if (r.filledCells == 0)
                continue;
            ++filled;
            // A row without its whole key would belong to no enterprise or
            // storage area; the office could never find or replace it.
            for (int k : t.mapped.keyIndexes())
                if (r.values.value(k).toString().trimmed().isEmpty())
                    throw Error(QStringLiteral("导入失败：工作表“%1”第 %2 行的“%3”为空")
                                    .arg(t.mapped.sheetName)
                                    .arg(r.sheetRow)
                                    .arg(t.mapped.columns[k].caption));
            if (t.mapped.table == QLatin1String("tz_qiye") && !r.enterprise.isEmpty() && !codes.contains(r.enterprise))
                codes << r.enterprise;
        }
        if (countRows)
            o.rows.append({t.mapped.table, filled});
    }
    for (const QString& code : codes) {
        const QList<db::Row> stored =
            c.query(QStringLiteral("SELECT qymc FROM tz_qiye WHERE qyzzjgdm = ? LIMIT 1"), {code});
        if (stored.isEmpty())
            o.added << code;
        else
            o.replaced.append({code, stored.first().text(0)});
    }
}

void importWorkbookMember(db::Connection& c, const QString& programFolder, const QString& path,
                          const ImportOptions& options, PackageOutcome& o, const std::function<void()>& afterCommit) {
    try {
        describeWorkbook(c, programFolder, path, o, options.dryRun);
        if (options.dryRun)
            return;
        if (!options.overwrite)
            o.replaced.clear();
        const bool overwrite = options.overwrite;
        const QList<TableCounts> counts =
            importDataWorkbook(c, programFolder, path, [overwrite](const QString&) { return overwrite; });
        for (const TableCounts& t : counts)
            o.rows.append({t.table, t.inserted + t.updated});
        afterCommit();
    } catch (const xlsx::Error& e) {
        throw Error(QStringLiteral("导入失败：%1").arg(QString::fromUtf8(e.what())));
    } catch (const db::Error& e) {
        throw Error(QStringLiteral("导入失败：%1").arg(e.message()));
    }
}

// ---- one package ---------------------------------------------------------------

struct Members {
    QList<UnpackedMember> data;
    QList<UnpackedMember> photos;
};

Members sortMembers(const QList<UnpackedMember>& all) {
    Members m;
    for (const UnpackedMember& u : all) {
        if (nameEnds(u.name, ".mdb"))
            throw Error(QStringLiteral("不支持含 .mdb 数据库的数据包：%1").arg(u.name));
        if (nameEnds(u.name, ".db") || nameEnds(u.name, ".xlsx") || nameEnds(u.name, ".xls"))
            m.data << u;
        else
            m.photos << u;
    }
    // A package is written in one transaction; the workbook import keeps its
    // own, so two data members could not be undone together.
    if (m.data.size() > 1)
        throw Error(QStringLiteral("数据包中有不止一个数据文件"));
    if (m.data.isEmpty())
        throw Error(QStringLiteral("没有找到相应文件"));
    return m;
}

template <typename Work>
PackageOutcome guarded(const QString& zipPath, Work work) {
    PackageOutcome o;
    o.file = zipPath;
    try {
        work(o);
    } catch (const Error& e) {
        const QString file = o.file;
        o = PackageOutcome{};
        o.file = file;
        o.refused = true;
        o.reason = e.message();
    } catch (const db::Error& e) {
        const QString file = o.file;
        o = PackageOutcome{};
        o.file = file;
        o.refused = true;
        o.reason = e.message();
    }
    return o;
}

}  // namespace

PackageOutcome importDataPackage(db::Connection& c, const QString& programFolder, const QString& key,
                                 const QString& zipPath, const ImportOptions& options) {
    return guarded(zipPath, [&](PackageOutcome& o) {
        const auto folder = unpackFolder(programFolder);
        const Members members = sortMembers(unpackArchive(zipPath, folder->path(), options.limits));
        QList<PhotoPlan> plans;
        for (const UnpackedMember& m : members.photos)
            plans << planPhoto(c, programFolder, m);
        const UnpackedMember& data = members.data.first();
        const auto filePhotosAfterCommit = [&plans, &o]() { filePhotos(plans, o); };
        if (nameEnds(data.name, ".db"))
            importDatabaseMember(c, data.path, key, options, o, filePhotosAfterCommit);
        else
            importWorkbookMember(c, programFolder, data.path, options, o, filePhotosAfterCommit);
        if (options.dryRun)
            o.photos = plans.size();
    });
}

PackageOutcome importPicturePackage(db::Connection& c, const QString& programFolder, const QString& zipPath,
                                    const ImportOptions& options) {
    return guarded(zipPath, [&](PackageOutcome& o) {
        const auto folder = unpackFolder(programFolder);
        QList<PhotoPlan> plans;
        for (const UnpackedMember& m : unpackArchive(zipPath, folder->path(), options.limits)) {
            // A workbook that came along is not a photo; it is passed over.
            if (nameEnds(m.name, ".xls") || nameEnds(m.name, ".xlsx"))
                continue;
            plans << planPhoto(c, programFolder, m);
        }
        if (plans.isEmpty())
            throw Error(QStringLiteral("没有找到相应文件"));
        if (options.dryRun)
            o.photos = plans.size();
        else
            filePhotos(plans, o);
    });
}

QString outcomeLine(const PackageOutcome& o) {
    if (o.refused)
        return QStringLiteral("%1: refused: %2").arg(o.file, o.reason);
    QStringList rows;
    for (const auto& [table, n] : o.rows)
        rows << QStringLiteral("%1:%2").arg(table).arg(n);
    QString line = QStringLiteral("%1: replaced=%2 added=%3 rows=%4")
                       .arg(o.file)
                       .arg(o.replaced.size())
                       .arg(o.added.size())
                       .arg(rows.join(u','));
    if (!o.duplicateCodes.isEmpty())
        line += QStringLiteral(" duplicates=") + o.duplicateCodes.join(u',');
    return line;
}

QString picturesLine(const PackageOutcome& o) {
    if (o.refused)
        return QStringLiteral("%1: refused: %2").arg(o.file, o.reason);
    return QStringLiteral("%1: photos=%2 replaced=%3").arg(o.file).arg(o.photos).arg(o.photosReplaced);
}

bool compactIfWorthwhile(db::Connection& c) {
    const qint64 pages = c.scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
    const qint64 free = c.scalar(QStringLiteral("PRAGMA freelist_count")).toLongLong();
    if (pages == 0 || free * 4 <= pages)
        return false;
    c.execScript(QStringLiteral("VACUUM"));
    return true;
}

}  // namespace exchange
