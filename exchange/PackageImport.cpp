#include "exchange/PackageImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

#include "db/Connection.h"
#include "db/Schema.h"
#include "exchange/DataRows.h"
#include "exchange/ExchangeColumns.h"
#include "exchange/ExchangeError.h"
#include "exchange/ExchangeMapping.h"
#include "exchange/PackageRegion.h"
#include "exchange/PackageValues.h"
#include "exchange/WorkbookImport.h"
#include "facilities/Store.h"
#include "fields/Photo.h"
#include "survey/DateText.h"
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

// ---- refusals ---------------------------------------------------------------

bool isRowIdName(const QString& name) {
    for (const char* alias : {"rowid", "oid", "_rowid_"})
        if (name.compare(QLatin1String(alias), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A refusal whose kind the callers tell apart; a plain exchange::Error is a
// package that cannot be taken.
class Refused : public Error {
  public:
    Refused(Refusal kind, const QString& message) : Error(message), kind_(kind) {}
    Refusal kind() const { return kind_; }

  private:
    Refusal kind_;
};

const QString kNothingToImport = QStringLiteral("没有找到相应文件");
const QString kNoEnterprise = QStringLiteral("数据包中没有企业数据");

[[noreturn]] void writingFailed(const QString& why) {
    throw Refused(Refusal::Failed, QStringLiteral("导入失败：%1").arg(why));
}

// ---- photos ---------------------------------------------------------------

QString countyCodeOf(const QString& name) {
    qsizetype end = name.size();
    for (QChar stop : {QChar(u'_'), QChar(u' ')}) {
        const qsizetype at = name.indexOf(stop);
        if (at >= 0 && at < end)
            end = at;
    }
    return name.left(end);
}

// The enterprise a photo belongs to by its name, "<county>_<qyzzjgdm>_<kdbm>...";
// empty for a name not made that way.
QString enterpriseOfPhoto(const QString& name) {
    const QStringList parts = name.split(u'_');
    return parts.size() >= 3 ? parts[1].trimmed() : QString();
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
facilities::ImportedPhoto planPhoto(db::Connection& c, const QString& programFolder, const UnpackedMember& m) {
    if (!isJpeg(m.path))
        throw Error(QStringLiteral("%1 不是 JPEG 照片").arg(m.name));
    const QString code = countyCodeOf(m.name);
    if (code.isEmpty() ||
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM county WHERE 代码 = ?"), {code}).toLongLong() == 0)
        throw Error(QStringLiteral("照片 %1 的文件名不以已知的县级行政区划代码开头").arg(m.name));
    QString folder;
    try {
        folder = fields::photoFolder(c, code);
    } catch (const fields::PhotoError& e) {
        throw Error(e.message());
    }
    if (fields::storedPhotoFile(programFolder, folder).isEmpty())
        throw Error(QStringLiteral("照片 %1 的目录不安全").arg(m.name));
    return {m.path, m.name, folder};
}

// The photos of the enterprises the package carries; a photo named after
// any other enterprise would overwrite that enterprise's file, so it is left
// out and named.
QList<facilities::ImportedPhoto> carriedPhotos(const QList<facilities::ImportedPhoto>& plans,
                                               const QStringList& carried, PackageOutcome& o) {
    QSet<QString> codes;
    for (const QString& code : carried)
        codes.insert(code.trimmed().toUpper());
    QList<facilities::ImportedPhoto> kept;
    for (const facilities::ImportedPhoto& p : plans) {
        const QString owner = enterpriseOfPhoto(p.name);
        if (!owner.isEmpty() && !codes.contains(owner.toUpper()))
            o.unfiled << p.name;
        else
            kept << p;
    }
    return kept;
}

// The end of a data member's import: a dry run lets the batch roll back;
// otherwise the rows are committed and the photos filed. Past the commit
// nothing is refused: what could not be filed is a warning.
void finish(facilities::ImportBatch& batch, const QList<facilities::ImportedPhoto>& photos,
            const ImportOptions& options, PackageOutcome& o) {
    if (options.dryRun) {
        o.photos = int(photos.size());
        o.changes = batch.previewChanges();
        return;
    }
    for (const facilities::ImportedPhoto& p : photos)
        batch.filePhotoAfterCommit(p);
    const facilities::ImportResult filed = batch.commit();
    o.changes = batch.changes();
    o.journalId = batch.journalId();
    o.photos = filed.photosFiled;
    o.photosReplaced = filed.photosReplaced;
    o.unfiled << filed.unfiled;
}

// ---- the journal ---------------------------------------------------------------

void startJournal(facilities::ImportBatch& batch, const ImportOptions& options, const PackageOutcome& o) {
    batch.journal().configure({options.journalSize, QStringLiteral("数据包"), options.user, {o.file}}, options.dryRun);
}

// The enterprises the package carries that it leaves as they are.
void noteLeftOut(facilities::ImportBatch& batch, const QStringList& kept, const QStringList& superseded,
                 const PackageOutcome& o) {
    for (const QString& code : kept)
        batch.journal().note(code, o.nameOf(code), facilities::JournalOutcome::Kept);
    for (const QString& code : superseded)
        batch.journal().note(code, o.nameOf(code), facilities::JournalOutcome::Skipped);
}

// ---- the database member ------------------------------------------------------

// Detaches the package database whatever happens, after the transaction
// has ended (a database cannot be detached inside one).
class Attached {
  public:
    Attached(db::Connection& c, const QString& path, const QString& key) : c_(c) {
        try {
            // Attached with the key derived from the password and the file's
        // salt (its first 16 bytes), once per file in this process, rather
        // than leaving SQLCipher to derive it again.
        c_.exec(QStringLiteral("ATTACH DATABASE ? AS pkg KEY ?"), {path, db::fileKey(path, key)});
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

// Each survey table must be an ordinary table: a virtual one (an rtree, a
// full-text index) would hand a sender's bytes to the engine's extension
// code as soon as it is read. Read from the schema text alone, before
// anything touches the tables.
void requireOrdinaryTables(db::Connection& c) {
    for (const survey::Table& t : survey::tables()) {
        const QList<db::Row> rows =
            c.query(QStringLiteral("SELECT type, sql FROM pkg.sqlite_master WHERE name = ? COLLATE NOCASE"), {t.name});
        if (rows.isEmpty() || rows.first().text(0) != QLatin1String("table"))
            throw Error(QStringLiteral("数据库中没有表 %1").arg(t.name));
        if (rows.first().text(1).simplified().startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive))
            throw Error(QStringLiteral("数据库中的 %1 不是普通数据表").arg(t.name));
    }
}

void checkPackageDatabase(db::Connection& c) {
    requireOrdinaryTables(c);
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
        for (const db::Row& r : c.query(QStringLiteral("PRAGMA pkg.table_info(%1)").arg(db::quoteIdentifier(t.name)))) {
            const QString name = r.text(QStringLiteral("name"));
            // A column named like the engine's row number would stand in
            // for it in every statement that names it.
            if (isRowIdName(name))
                throw Error(QStringLiteral("数据库的表 %1 中有名为 %2 的列，不是本系统的数据").arg(t.name, name));
            if (!t.has(name))
                throw Error(QStringLiteral("数据库的表 %1 中有本系统没有的列 %2").arg(t.name, name.left(60)));
            present.insert(name.toLower());
        }
        for (const QString& column : t.packageColumns())
            if (!present.contains(column.toLower()))
                throw Error(QStringLiteral("数据库的表 %1 中没有列 %2").arg(t.name, column));
    }
    // A row without its whole key belongs to no enterprise the package
    // names, and would come in again as a new copy with every re-import.
    if (const QString row = firstRowWithoutKey(c, QStringLiteral("pkg")); !row.isEmpty())
        throw Error(row);
}

// Every value the package would bring in against what its column may hold:
// a value no editor would accept (an infinite capacity, a name of a million
// characters) would later stop every workbook and report that meets it.
// Rows of enterprises the package does not carry stay out anyway.
void checkPackageValues(db::Connection& c) {
    const QList<RefusedValue> refused = refusedValues(c, QStringLiteral("pkg"), 1);
    if (!refused.isEmpty())
        throw Error(refused.first().text());
}

// The enterprises the package carries: one per code, whatever its case,
// each as its first row has it (the row the merge copies).
QList<EnterpriseCopy> packageCopies(db::Connection& c) {
    // The first row of a code is the first a plain read of the table meets:
    // the same row the merge copies (see the store), found without the
    // package's row numbers, which a crafted file may have remade.
    QList<EnterpriseCopy> copies;
    QSet<QString> seen;
    for (const db::Row& r : c.query(QStringLiteral("SELECT qyzzjgdm, qymc, xgsj, tbsj FROM pkg.tz_qiye"))) {
        const QString code = r.text(0);
        if (seen.contains(code.toUpper()))
            continue;
        seen.insert(code.toUpper());
        copies.append({code, r.text(1), changeTime(r.text(2), r.text(3))});
    }
    std::sort(copies.begin(), copies.end(),
              [](const EnterpriseCopy& a, const EnterpriseCopy& b) { return a.code < b.code; });
    QHash<QString, TableRowCounts> rows;
    for (const QString& table : exchangeTables())
        for (const db::Row& r : c.query(QStringLiteral("SELECT UPPER(TRIM(qyzzjgdm)), COUNT(*) FROM pkg.%1 GROUP BY 1")
                                            .arg(db::quoteIdentifier(table))))
            rows[r.text(0)].append({table, int(r.value(1).toLongLong())});
    for (EnterpriseCopy& e : copies)
        e.rows = rows.value(e.code.trimmed().toUpper());
    return copies;
}

QStringList codesOf(const QList<EnterpriseCopy>& copies) {
    QStringList codes;
    for (const EnterpriseCopy& e : copies)
        codes << e.code;
    return codes;
}

// The stored copies of the enterprises a package carries, by upper-case code.
QHash<QString, EnterpriseCopy> storedCopies(db::Connection& c, const QList<EnterpriseCopy>& carried) {
    QHash<QString, EnterpriseCopy> stored;
    for (const EnterpriseCopy& e : carried) {
        const QList<db::Row> rows = c.query(QStringLiteral("SELECT qyzzjgdm, qymc, xgsj, tbsj FROM main.tz_qiye "
                                                           "WHERE qyzzjgdm = ? ORDER BY rowid LIMIT 1"),
                                            {e.code});
        if (!rows.isEmpty())
            stored.insert(e.code.toUpper(), {rows.first().text(0), rows.first().text(1),
                                             changeTime(rows.first().text(2), rows.first().text(3))});
    }
    return stored;
}

// Which enterprises of a package are written and which stay out, and what
// each written one does to the database.
struct EnterprisePlan {
    QStringList write;       // taken, codes as the package has them
    QStringList superseded;  // another package of the run keeps a newer copy
    QStringList kept;        // stored before the run and kept as stored
    QStringList leftOut() const { return superseded + kept; }
};

EnterprisePlan planEnterprises(db::Connection& c, const QList<EnterpriseCopy>& carried, const RunHook& run,
                               bool overwrite, PackageOutcome& o) {
    o.carried = carried;
    const QHash<QString, EnterpriseCopy> storedNow = storedCopies(c, carried);
    RunView view;
    if (run) {
        view = run(carried, storedNow);
    } else {
        for (auto it = storedNow.cbegin(); it != storedNow.cend(); ++it)
            view.storedBefore.insert(it.key(), it.value());
    }
    EnterprisePlan plan;
    for (const EnterpriseCopy& e : carried) {
        const QString key = e.code.toUpper();
        const std::optional<EnterpriseCopy> before = view.storedBefore.value(key);
        if (view.leaveOut.contains(key)) {
            plan.superseded << e.code;
        } else if (before && !overwrite) {
            plan.kept << e.code;
        } else if (!before) {
            plan.write << e.code;
            o.added << e.code;
        } else {
            plan.write << e.code;
            o.replaced.append({before->code, before->name});
            if (changedBefore(e.changed, before->changed))
                o.older.append(*before);
        }
    }
    return plan;
}

// The codes the package's tz_qiye holds more than once.
QStringList duplicateCodes(db::Connection& c) {
    QStringList codes;
    for (const db::Row& r : c.query(QStringLiteral(
             "SELECT MIN(qyzzjgdm) FROM pkg.tz_qiye GROUP BY qyzzjgdm COLLATE NOCASE HAVING COUNT(*) > 1 ORDER BY 1")))
        codes << r.text(0);
    return codes;
}

// The enterprises named by the package's rows that its tz_qiye does not
// carry, in code order, each once.
QStringList foreignEnterprises(db::Connection& c, const TableRowCounts& foreignRows) {
    QSet<QString> seen;
    QStringList codes;
    for (const auto& [table, n] : foreignRows) {
        Q_UNUSED(n);
        for (const db::Row& r :
             c.query(QStringLiteral("SELECT DISTINCT qyzzjgdm FROM pkg.%1 WHERE NOT (qyzzjgdm COLLATE NOCASE IN "
                                    "(SELECT qyzzjgdm FROM pkg.tz_qiye)) ORDER BY 1")
                         .arg(db::quoteIdentifier(table)))) {
            const QString code = r.text(0).trimmed();
            if (!code.isEmpty() && !seen.contains(code.toUpper())) {
                seen.insert(code.toUpper());
                codes << code;
            }
        }
    }
    std::sort(codes.begin(), codes.end());
    return codes;
}

// Every enterprise the package brings goes first with everything it owns,
// then every table is filled with the rows of those enterprises: whatever
// order the tables come in, nothing the package brings is deleted again.
// Rows of any other enterprise stay out and are counted.
void mergeDatabase(db::Connection& c, facilities::ImportBatch& batch, const EnterprisePlan& plan, PackageOutcome& o) {
    const QStringList leftOut = plan.leftOut();
    if (!leftOut.isEmpty())
        batch.leaveOut(leftOut);
    batch.removeEnterprises(plan.write);
    for (const QString& table : exchangeTables()) {
        const survey::Table& t = survey::table(table);
        const int copied = batch.copyAttachedRows(QStringLiteral("pkg"), t);
        o.rows.append({t.name, copied});
        // The enterprise table's only rows left out are second copies of a code.
        if (t.name == QLatin1String("tz_qiye"))
            continue;
        // Every row not copied is another enterprise's, unless some of the
        // package's own enterprises stayed out; only then are the rows left
        // out counted one by one.
        const int all =
            int(c.scalar(QStringLiteral("SELECT COUNT(*) FROM pkg.%1").arg(db::quoteIdentifier(t.name))).toLongLong());
        const int foreign =
            leftOut.isEmpty() || all == copied
                ? all - copied
                : int(c.scalar(QStringLiteral("SELECT COUNT(*) FROM pkg.%1 WHERE qyzzjgdm COLLATE NOCASE "
                                              "NOT IN (SELECT qyzzjgdm FROM pkg.tz_qiye)")
                                   .arg(db::quoteIdentifier(t.name)))
                          .toLongLong());
        if (foreign > 0)
            o.foreignRows.append({t.name, foreign});
    }
    o.foreignCodes = foreignEnterprises(c, o.foreignRows);
}

QStringList without(QStringList codes, const QStringList& leftOut) {
    QSet<QString> out;
    for (const QString& code : leftOut)
        out.insert(code.toUpper());
    codes.removeIf([&out](const QString& code) { return out.contains(code.trimmed().toUpper()); });
    return codes;
}

void importDatabaseMember(db::Connection& c, const QString& programFolder, const QString& path, const QString& key,
                          const ImportOptions& options, const RunHook& run,
                          const QList<facilities::ImportedPhoto>& plans, PackageOutcome& o) {
    Attached attached(c, path, key);
    checkPackageDatabase(c);
    checkPackageValues(c);
    const QList<EnterpriseCopy> carried = packageCopies(c);
    if (carried.isEmpty())
        throw Refused(Refusal::BadPackage, kNoEnterprise);
    try {
        facilities::Store store(c, fields::PhotoSettings{programFolder});
        facilities::ImportBatch batch(store);
        startJournal(batch, options, o);
        const EnterprisePlan plan = planEnterprises(c, carried, run, options.overwrite, o);
        noteLeftOut(batch, plan.kept, plan.superseded, o);
        // Photos of a copy another package supersedes would overwrite the newer copy's.
        const QList<facilities::ImportedPhoto> photos =
            carriedPhotos(plans, without(codesOf(carried), plan.superseded), o);
        o.duplicateCodes = duplicateCodes(c);
        mergeDatabase(c, batch, plan, o);
        o.outside = enterprisesOutside(c, options.scope, plan.write);
        finish(batch, photos, options, o);
    } catch (const db::Error& e) {
        writingFailed(e.message());
    }
}

// ---- the workbook member ------------------------------------------------------

// The enterprises of the workbook's 企业 sheet, each as its first row has it.
QList<EnterpriseCopy> workbookCopies(const ReadWorkbook& book) {
    QList<EnterpriseCopy> copies;
    QSet<QString> seen;
    for (const TableRows& t : book.tables) {
        if (t.mapped.table != QLatin1String("tz_qiye"))
            continue;
        auto column = [&t](const char* name) {
            for (int i = 0; i < t.mapped.columns.size(); ++i)
                if (t.mapped.columns[i].column.name == QLatin1String(name))
                    return i;
            return -1;
        };
        const int name = column("qymc"), xgsj = column("xgsj"), tbsj = column("tbsj");
        for (const DataRow& row : t.rows) {
            const QString code = row.enterprise.trimmed();
            if (row.filledCells == 0 || code.isEmpty() || seen.contains(code.toUpper()))
                continue;
            seen.insert(code.toUpper());
            auto text = [&row](int i) { return i >= 0 ? row.values.value(i).toString() : QString(); };
            copies.append({code, text(name), changeTime(text(xgsj), text(tbsj))});
        }
    }
    // The rows each enterprise brings, sheet by sheet, as the database
    // route counts them.
    for (EnterpriseCopy& e : copies)
        for (const TableRows& t : book.tables) {
            int n = 0;
            for (const DataRow& row : t.rows)
                if (row.filledCells > 0 && row.enterprise.trimmed().compare(e.code, Qt::CaseInsensitive) == 0)
                    ++n;
            if (n > 0)
                e.rows.append({t.mapped.table, n});
        }
    return copies;
}

// The plan put into the workbook's own terms: what stays out is kept as
// stored, and whatever is stored now of a written enterprise is replaced
// (a copy an earlier package of the run brought, too).
void applyPlan(db::Connection& c, const EnterprisePlan& plan, ReadWorkbook& book) {
    book.keep.clear();
    for (const QString& code : plan.leftOut())
        book.keep.insert(code.trimmed().toUpper());
    book.replace.clear();
    for (const QString& code : plan.write)
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM main.tz_qiye WHERE qyzzjgdm = ?"), {code}).toLongLong() > 0)
            book.replace << code;
}

void importWorkbookMember(db::Connection& c, const QString& programFolder, const QString& path,
                          const ImportOptions& options, const RunHook& run,
                          const QList<facilities::ImportedPhoto>& plans, PackageOutcome& o) {
    ReadWorkbook book;
    try {
        const bool overwrite = options.overwrite;
        book = readDataWorkbook(c, programFolder, path, [overwrite](const QString&) { return overwrite; });
    } catch (const errors::Error& e) {
        throw Error(QStringLiteral("导入失败：%1").arg(e.message()));
    }
    // A package brings enterprises; one without any changes nothing it could name.
    if (book.carried.isEmpty())
        throw Refused(Refusal::BadPackage, kNoEnterprise);
    try {
        const EnterprisePlan plan = planEnterprises(c, workbookCopies(book), run, options.overwrite, o);
        applyPlan(c, plan, book);
        const QList<facilities::ImportedPhoto> photos = carriedPhotos(plans, without(book.carried, plan.superseded), o);
        facilities::Store store(c, fields::PhotoSettings{programFolder});
        facilities::ImportBatch batch(store);
        startJournal(batch, options, o);
        noteLeftOut(batch, plan.kept, plan.superseded, o);
        const WorkbookWrite written = writeDataWorkbook(batch, book, OtherEnterprises::Skip);
        for (const TableCounts& t : written.tables) {
            o.rows.append({t.table, t.inserted + t.updated});
            if (t.foreign > 0)
                o.foreignRows.append({t.table, t.foreign});
        }
        o.foreignCodes = written.foreignCodes;
        o.outside = enterprisesOutside(c, options.scope, plan.write);
        finish(batch, photos, options, o);
    } catch (const db::Error& e) {
        writingFailed(e.message());
    } catch (const Refused&) {
        throw;
    } catch (const Error& e) {
        writingFailed(e.message());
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
    // A package is written in one transaction, so it carries one data file.
    if (m.data.size() > 1)
        throw Error(QStringLiteral("数据包中有不止一个数据文件"));
    if (m.data.isEmpty() && m.photos.isEmpty())
        throw Refused(Refusal::NothingToImport, kNothingToImport);
    return m;
}

// Photos without rows (a picture package, or a data package that holds only
// photos): each one filed is there to stay, so one that cannot be filed is
// named rather than the package refused.
void filePhotos(db::Connection& c, const QString& programFolder, const QList<facilities::ImportedPhoto>& plans,
                const ImportOptions& options, PackageOutcome& o) {
    if (options.dryRun) {
        o.photos = int(plans.size());
        return;
    }
    facilities::Store store(c, fields::PhotoSettings{programFolder});
    const facilities::ImportResult filed = store.filePhotos(plans);
    o.photos = filed.photosFiled;
    o.photosReplaced = filed.photosReplaced;
    o.unfiled = filed.unfiled;
}

PackageOutcome refusedOutcome(const QString& file, Refusal kind, const QString& reason) {
    PackageOutcome o;
    o.file = file;
    o.refusal = kind;
    o.reason = reason;
    return o;
}

template <typename Work>
PackageOutcome guarded(const QString& zipPath, Work work) {
    PackageOutcome o;
    o.file = zipPath;
    try {
        work(o);
    } catch (const Refused& e) {
        return refusedOutcome(zipPath, e.kind(), e.message());
    } catch (const Error& e) {
        return refusedOutcome(zipPath, Refusal::BadPackage, e.message());
    } catch (const db::Error& e) {
        return refusedOutcome(zipPath, Refusal::Failed, e.message());
    }
    return o;
}

}  // namespace

PackageOutcome importDataPackage(db::Connection& c, const QString& programFolder, const QString& key,
                                 const QString& zipPath, const ImportOptions& options) {
    return importDataPackage(c, programFolder, key, zipPath, options, RunHook());
}

PackageOutcome importDataPackage(db::Connection& c, const QString& programFolder, const QString& key,
                                 const QString& zipPath, const ImportOptions& options, const RunHook& run) {
    return guarded(zipPath, [&](PackageOutcome& o) {
        const auto folder = unpackFolder(programFolder);
        const Members members = sortMembers(unpackArchive(zipPath, folder->path(), options.limits));
        QList<facilities::ImportedPhoto> plans;
        for (const UnpackedMember& m : members.photos)
            plans << planPhoto(c, programFolder, m);
        if (members.data.isEmpty()) {
            // Only photos: they are filed, and the package counts as one with
            // nothing to import.
            filePhotos(c, programFolder, plans, options, o);
            o.refusal = Refusal::NothingToImport;
            o.reason = kNothingToImport;
            return;
        }
        const UnpackedMember& data = members.data.first();
        if (nameEnds(data.name, ".db"))
            importDatabaseMember(c, programFolder, data.path, key, options, run, plans, o);
        else
            importWorkbookMember(c, programFolder, data.path, options, run, plans, o);
    });
}

PackageOutcome importPicturePackage(db::Connection& c, const QString& programFolder, const QString& zipPath,
                                    const ImportOptions& options) {
    return guarded(zipPath, [&](PackageOutcome& o) {
        const auto folder = unpackFolder(programFolder);
        QList<facilities::ImportedPhoto> plans;
        for (const UnpackedMember& m : unpackArchive(zipPath, folder->path(), options.limits)) {
            // A workbook that came along is not a photo; it is passed over.
            if (nameEnds(m.name, ".xls") || nameEnds(m.name, ".xlsx"))
                continue;
            plans << planPhoto(c, programFolder, m);
        }
        if (plans.isEmpty())
            throw Refused(Refusal::NothingToImport, kNothingToImport);
        filePhotos(c, programFolder, plans, options, o);
    });
}

namespace {

QString countsText(const TableRowCounts& counts) {
    QStringList parts;
    for (const auto& [table, n] : counts)
        parts << QStringLiteral("%1:%2").arg(table).arg(n);
    return parts.join(u',');
}

}  // namespace

QString outcomeLine(const PackageOutcome& o) {
    if (o.refused())
        return QStringLiteral("%1: refused: %2").arg(o.file, o.reason);
    QString line = QStringLiteral("%1: replaced=%2 added=%3 rows=%4")
                       .arg(o.file)
                       .arg(o.replaced.size())
                       .arg(o.added.size())
                       .arg(countsText(o.rows));
    if (!o.duplicateCodes.isEmpty())
        line += QStringLiteral(" duplicates=") + o.duplicateCodes.join(u',');
    if (!o.foreignRows.isEmpty())
        line += QStringLiteral(" foreign=") + countsText(o.foreignRows);
    if (!o.foreignCodes.isEmpty())
        line += QStringLiteral(" foreign-codes=") + o.foreignCodes.join(u',');
    if (!o.unfiled.isEmpty())
        line += QStringLiteral(" unfiled=") + o.unfiled.join(u',');
    QStringList superseded;
    for (const RunCopy& s : o.superseded)
        superseded << s.code + u'@' + s.other;
    if (!superseded.isEmpty())
        line += QStringLiteral(" superseded=") + superseded.join(u',');
    QStringList older;
    for (const EnterpriseCopy& e : o.older)
        older << e.code;
    if (!older.isEmpty())
        line += QStringLiteral(" older=") + older.join(u',');
    if (!o.outside.isEmpty())
        line += QStringLiteral(" outside=") + o.outside.join(u',');
    return line;
}

QString picturesLine(const PackageOutcome& o) {
    if (o.refused())
        return QStringLiteral("%1: refused: %2").arg(o.file, o.reason);
    QString line = QStringLiteral("%1: photos=%2 replaced=%3").arg(o.file).arg(o.photos).arg(o.photosReplaced);
    if (!o.unfiled.isEmpty())
        line += QStringLiteral(" unfiled=") + o.unfiled.join(u',');
    return line;
}

QDateTime changeTime(const QString& xgsj, const QString& tbsj) {
    const QDateTime changed = survey::readDateTimeText(xgsj.trimmed());
    return changed.isValid() ? changed : survey::readDateTimeText(tbsj.trimmed());
}

bool changedBefore(const QDateTime& a, const QDateTime& b) {
    if (!a.isValid())
        return b.isValid();
    return b.isValid() && a < b;
}

QString PackageOutcome::nameOf(const QString& code) const {
    for (const EnterpriseCopy& e : carried)
        if (e.code.compare(code, Qt::CaseInsensitive) == 0)
            return e.name;
    return QString();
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
