#include "facilities/Store.h"

#include <QDateTime>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "db/Engine.h"
#include "facilities/Hierarchy.h"
#include "facilities/JournalRows.h"
#include "facilities/PhotoFiles.h"
#include "fields/PhotoStaging.h"
#include "survey/DateText.h"
#include "survey/Tables.h"

namespace facilities {

namespace {

const fields::PhotoSlot& slotOf(const QString& column) {
    for (const fields::PhotoSlot* s :
         {&fields::kPlanSketchSlot, &fields::kEntranceSlot, &fields::kWarehouseSlot, &fields::kTankSlot})
        if (column.compare(QLatin1String(s->column), Qt::CaseInsensitive) == 0)
            return *s;
    throw survey::UnknownName(QStringLiteral("%1 is no photo column").arg(column));
}

// The county a row's photos are filed under: a storage area's own region,
// a warehouse's or tank's that of its storage area as stored.
QString photoRegion(db::Connection& c, const survey::Table& table, const survey::Values& values) {
    if (table.name == QLatin1String("tz_kudian"))
        return survey::trimmed(values, QStringLiteral("xzqhdm"));
    return c
        .scalar(QStringLiteral("SELECT xzqhdm FROM tz_kudian WHERE qyzzjgdm = ? AND kdbm = ?"),
                {survey::trimmed(values, QStringLiteral("qyzzjgdm")), survey::trimmed(values, QStringLiteral("kdbm"))})
        .toString()
        .trimmed();
}

// Writes each new photo beside its fixed target; the row then names it.
void stagePhotos(db::Connection& c, const fields::PhotoSettings& settings, const survey::Table& table,
                 const RowChange& change, survey::Values& values, fields::PhotoStaging& staging,
                 QMap<QString, QString>& placed) {
    if (change.photos.isEmpty())
        return;
    const QStringList keys = table.keyColumns();
    const QString region = photoRegion(c, table, values);
    const fields::PhotoOwner owner{region, survey::trimmed(values, keys.value(0)),
                                   survey::trimmed(values, keys.value(1)),
                                   keys.size() > 2 ? survey::trimmed(values, keys.value(2)) : QString()};
    const QString folder = fields::photoFolder(c, region);
    for (const NewPhoto& photo : change.photos) {
        const fields::PhotoSlot& slot = slotOf(photo.column);
        const QString relative = folder + fields::photoFileName(owner, slot);
        const QString target = fields::storedPhotoFile(settings.programFolder, relative);
        if (target.isEmpty())
            throw fields::PhotoError(QStringLiteral("照片路径无效：%1").arg(relative));
        const bool resized = slot.resized;
        staging.stage(photo.sourcePath, target,
                      [&settings, resized](const QString& source, const QString& destination) {
                          if (resized)
                              fields::resizePhoto(source, destination, settings.imageWidth, settings.quality);
                          else
                              fields::copyPhoto(source, destination);
                      });
        values.insert(table.column(photo.column).name, relative);
        placed.insert(table.column(photo.column).name, relative);
    }
}

// A stored row saved again carries the moment of the save.
survey::Values changeTime(const survey::Table& table) {
    const QString column = table.changeTimeColumn();
    if (column.isEmpty())
        return {};
    return {{column, survey::dateTimeText(QDateTime::currentDateTime())}};
}

// The first row of `child` for the new row `values` of `table`: its key,
// the child's own key parts, and the new row's name.
survey::Values firstChildRow(const survey::Table& table, const survey::FirstChild& child, const survey::Values& values) {
    survey::Values row;
    for (const QString& key : table.keyColumns())
        row.insert(key, values.value(key));
    for (const auto& [column, value] : child.fixed)
        row.insert(column, value);
    row.insert(child.name, values.value(child.nameFrom));
    return row;
}

}  // namespace

Store::Store(db::Connection& c, fields::PhotoSettings photos) : c_(c), photos_(std::move(photos)) {}

SaveResult Store::save(const RowChange& change) {
    const survey::Table& table = survey::table(change.table);
    SaveResult result;
    survey::Values values = change.values;
    fields::PhotoStaging staging;
    stagePhotos(c_, photos_, table, change, values, staging, result.photoPaths);
    {
        db::Connection::Transaction t(c_);
        result.written = survey::writeRow(c_, table, {values, changeTime(table)});
        if (result.written == survey::Written::Inserted)
            for (const survey::FirstChild& child : table.firstChildren)
                (void)survey::writeRow(c_, survey::table(child.table), {firstChildRow(table, child, values), {}});
        recomputeEnterprise(c_, survey::trimmed(values, QStringLiteral("qyzzjgdm")));
        t.commit();
    }
    // Only now may the new photos replace the stored ones: the rows that
    // name them are committed.
    result.unplaced = staging.commit();
    return result;
}

DeleteResult Store::remove(const QString& tableName, const Key& key) {
    const survey::Table& table = survey::table(tableName);
    const int parts = int(table.keyColumns().size());
    const QVariantList values = keyValues(table, key, parts);
    DeleteResult result;
    QStringList orphaned;
    {
        db::Connection::Transaction t(c_);
        const QStringList photos = photoPathsOwned(c_, table.name, parts, values);
        QList<const survey::Table*> scope{&table};
        scope += survey::descendants(table.name);
        for (const survey::Table* s : scope)
            result.rows +=
                c_.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(s->name, keyCondition(*s, parts)), values);
        if (!survey::ancestors(table.name).isEmpty())
            recomputeEnterprise(c_, values.first().toString());
        // A file another row still names (a neighbour's copied folder, a
        // package naming someone else's photo) stays.
        orphaned = unnamedPaths(c_, photos);
        t.commit();
    }
    result.unremoved = removePhotoFiles(photos_.programFolder, orphaned);
    return result;
}

void Store::refreshRowIdentities() {
    db::Connection::Transaction t(c_);
    for (const survey::Table& table : survey::tables())
        if (table.hasSbbs)
            // Joined as text: '+' would add the codes as numbers.
            c_.exec(QStringLiteral("UPDATE %1 SET sbbs = %2")
                        .arg(table.name, table.keyColumns().join(QStringLiteral(" || "))));
    t.commit();
}

void Store::recomputeTotals(const QStringList& enterprises) { recomputeEnterprises(c_, enterprises); }

ImportResult Store::filePhotos(const QList<ImportedPhoto>& photos, const QString& keepFolder) {
    ImportResult result;
    for (const ImportedPhoto& p : photos) {
        const QString target = fields::storedPhotoFile(photos_.programFolder, p.folder + p.name);
        if (target.isEmpty() || p.name.contains(QLatin1Char('/')) || p.name.contains(QLatin1Char('\\'))) {
            result.unfiled << p.name;
            continue;
        }
        if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
            result.unfiled << p.name;
            continue;
        }
        // Copied beside the target first, every write checked, so a photo
        // of the same name is replaced only by a complete file, in one step.
        const bool existed = QFileInfo::exists(target);
        const QString kept = existed && !keepFolder.isEmpty()
                                 ? keepFolder + u'/' + keptPhotoName(p.folder + p.name)
                                 : QString();
        // The photo it replaces is kept first (a journal entry names it);
        // only a file is replaced: anything else in its place stays, and the
        // photo is not filed.
        if (existed && (!QFileInfo(target).isFile() ||
                        (!kept.isEmpty() && !(QDir().mkpath(QFileInfo(kept).absolutePath()) && QFile::copy(target, kept))))) {
            result.unfiled << p.name;
            continue;
        }
        try {
            fields::copyPhoto(p.source, target);
        } catch (const fields::PhotoError&) {
            if (!kept.isEmpty())
                QFile::remove(kept);
            result.unfiled << p.name;
            continue;
        }
        ++result.photosFiled;
        if (existed)
            ++result.photosReplaced;
    }
    return result;
}

// ---- imports -------------------------------------------------------------------

namespace {

// An import's rows stay in memory until the commit: with the engine's
// default cache of 2 MiB a large workbook spilled enciphered pages to the
// file in the middle of its transaction (and a dry run wrote them only to
// roll them back). The connection keeps the larger cache: the next
// package of a batch finds the indexes it reads already deciphered.
constexpr auto kImportCacheSize = "PRAGMA cache_size = -65536";

}  // namespace

ImportBatch::ImportBatch(Store& store) : ImportBatch(store, std::unique_ptr<AttachedPackage>()) {}

ImportBatch::ImportBatch(Store& store, const PackageDatabase& package)
    : ImportBatch(store, std::make_unique<AttachedPackage>(store.c_, package)) {}

ImportBatch::ImportBatch(Store& store, std::unique_ptr<AttachedPackage> package)
    : store_(store),
      package_(std::move(package)),
      transaction_(std::make_unique<db::Connection::Transaction>(store.c_)),
      journal_(store.c_) {
    store.c_.execScript(QString::fromLatin1(kImportCacheSize));
}

QString ImportBatch::packageSchema() const {
    if (!package_)
        throw survey::UnknownName(QStringLiteral("this import reads no package database"));
    return AttachedPackage::schema();
}

ImportBatch::~ImportBatch() {
    if (keepsStored_ && !transaction_) {
        try {
            store_.c_.execScript(QStringLiteral("DROP TABLE IF EXISTS temp.import_kept"));
        } catch (const db::Error&) {
        }
    }
}

void ImportBatch::touched(const QString& enterprise) {
    const QString code = enterprise.trimmed();
    if (!code.isEmpty() && !seen_.contains(code.toUpper())) {
        seen_.insert(code.toUpper());
        enterprises_ << code;
    }
}

void ImportBatch::removeEnterprises(const QStringList& codes) {
    for (const QString& code : codes) {
        touched(code);
        journal_.beforeChange(code);
    }
    for (const survey::Table& t : survey::tables())
        runForEach(store_.c_, QStringLiteral("DELETE FROM %1 WHERE qyzzjgdm = ?").arg(t.name), codes);
}

void ImportBatch::leaveOut(const QStringList& codes) {
    db::Connection& c = store_.c_;
    if (!keepsStored_) {
        // A temporary table inside the batch's transaction: a dry run rolls it back with the rest.
        c.execScript(
            QStringLiteral("DROP TABLE IF EXISTS temp.import_kept;"
                           "CREATE TEMP TABLE import_kept (code TEXT PRIMARY KEY COLLATE NOCASE)"));
        keepsStored_ = true;
    }
    runForEach(c, QStringLiteral("INSERT OR IGNORE INTO temp.import_kept VALUES (?)"), codes);
    for (const QString& code : codes)
        leftOut_.insert(code.trimmed().toUpper());
}

int ImportBatch::copyPackageRows(const survey::Table& table) {
    const QString schema = packageSchema();
    for (const db::Row& r : store_.c_.query(QStringLiteral("SELECT DISTINCT qyzzjgdm FROM %1.tz_qiye").arg(schema))) {
        touched(r.text(0));
        if (!leftOut_.contains(r.text(0).trimmed().toUpper()))
            journal_.beforeChange(r.text(0));
    }
    const QString columns = table.packageColumns().join(u',');
    // Only the enterprises the package carries: a row naming another one
    // would change an enterprise that did not send it.
    QString source = QStringLiteral("%1.%2").arg(schema, table.name);
    QString where = QStringLiteral(" WHERE qyzzjgdm COLLATE NOCASE IN (SELECT qyzzjgdm FROM %1.tz_qiye)").arg(schema);
    // Office databases may hold an enterprise twice; one row per code comes
    // in, the first a plain read of the table meets. The package's own row
    // numbers are not trusted for that (a crafted file may have remade
    // them): the rows are numbered afresh in a table of this connection.
    if (table.name == QLatin1String("tz_qiye")) {
        store_.c_.exec(QStringLiteral("DROP TABLE IF EXISTS temp.import_qiye"));
        store_.c_.exec(QStringLiteral("CREATE TEMP TABLE import_qiye AS SELECT %1 FROM %2").arg(columns, source));
        source = QStringLiteral("temp.import_qiye");
        where = QStringLiteral(
            " WHERE rowid IN (SELECT MIN(rowid) FROM temp.import_qiye GROUP BY qyzzjgdm COLLATE NOCASE)");
    }
    if (keepsStored_)
        where += QStringLiteral(" AND qyzzjgdm COLLATE NOCASE NOT IN (SELECT code FROM temp.import_kept)");
    // Rows the workbook writers did not see come in: they search again.
    for (const std::shared_ptr<WrittenKeys>& w : std::as_const(written_))
        w->forget();
    written_.clear();
    const int copied = store_.c_.exec(
        QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM %3%4").arg(table.name, columns, source, where));
    if (table.name == QLatin1String("tz_qiye"))
        store_.c_.exec(QStringLiteral("DROP TABLE temp.import_qiye"));
    return copied;
}

ImportBatch::RowWriter ImportBatch::rowWriter(const survey::Table& table, const QStringList& columns,
                                              const QList<int>& keys) {
    QStringList names, sets, conditions;
    for (const QString& c : columns) {
        names << table.column(c).name;
        sets << names.last() + QStringLiteral(" = ?");
    }
    for (int k : keys)
        conditions << names.at(k) + QStringLiteral(" = ?");
    if (conditions.isEmpty())
        throw survey::UnknownName(QStringLiteral("%1: no key column to match rows by").arg(table.name));
    QStringList keyNames;
    for (int k : keys)
        keyNames << names.at(k);
    db::Connection& c = store_.c_;
    return RowWriter(
        *this, table.name,
        c.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                      .arg(table.name, sets.join(u','), conditions.join(QStringLiteral(" AND ")))),
        c.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table.name, names.join(u','), QStringList(names.size(), QStringLiteral("?")).join(u','))),
        keys, names.indexOf(QStringLiteral("qyzzjgdm")), writtenKeys(table.name, keyNames));
}

std::shared_ptr<WrittenKeys> ImportBatch::writtenKeys(const QString& table, const QStringList& keyNames) {
    std::shared_ptr<WrittenKeys>& w = written_[table];
    if (!w)
        w = std::make_shared<WrittenKeys>(keyNames);
    else if (w->keyNames() != keyNames)
        w->forget();  // rows matched by other columns: neither writer can follow the other's
    return w;
}

ImportBatch::RowWriter::RowWriter(ImportBatch& batch, QString table, db::Statement update, db::Statement insert,
                                  QList<int> keys, qsizetype enterpriseColumn, std::shared_ptr<WrittenKeys> written)
    : batch_(batch),
      table_(std::move(table)),
      update_(std::move(update)),
      insert_(std::move(insert)),
      keys_(std::move(keys)),
      enterpriseColumn_(enterpriseColumn),
      written_(std::move(written)) {}

bool ImportBatch::RowWriter::hasRows(const QVariant& enterprise) {
    if (!probe_)
        probe_.emplace(
            batch_.store_.c_.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE qyzzjgdm = ? LIMIT 1").arg(table_)));
    probe_->reset();
    probe_->bind(1, enterprise);
    const bool found = probe_->next();
    probe_->reset();
    return found;
}

bool ImportBatch::RowWriter::write(const QVariantList& values) {
    if (enterpriseColumn_ >= 0) {
        // Rows of one enterprise come together; its code is noted once.
        const QString code = values.at(enterpriseColumn_).toString();
        if (code != lastEnterprise_) {
            batch_.touched(code);
            batch_.journal_.beforeChange(code);
            lastEnterprise_ = code;
        }
    }
    // A failed step leaves the statement reset for the next row.
    struct Reset {
        db::Statement& s;
        ~Reset() { s.reset(); }
    };
    const db::EngineLock lock(batch_.store_.c_.handle());  // once for every bind and step of the row
    const std::optional<quint64> newKey =
        written_->newKey(values, keys_, int(enterpriseColumn_), [this](const QVariant& code) { return hasRows(code); });
    const auto insert = [&] {
        Reset done{insert_};
        insert_.bindAll(values);
        insert_.run();
    };
    if (newKey) {
        insert();
        written_->inserted(*newKey);
        return true;
    }
    written_->wroteOther(values, keys_);
    {
        Reset done{update_};
        update_.bindAll(values);
        for (qsizetype i = 0; i < keys_.size(); ++i)
            update_.bind(int(values.size() + i + 1), values.at(keys_.at(i)));
        update_.run();
        if (update_.changes() > 0)
            return false;
    }
    insert();
    return true;
}

void ImportBatch::filePhotoAfterCommit(const ImportedPhoto& photo) { photos_ << photo; }

ImportResult ImportBatch::commit() {
    // The office's figures never rest on the sender's totals.
    store_.recomputeTotals(enterprises_);
    // The journal entry goes into the same transaction as the rows.
    changes_ = journal_.changes();
    journalId_ = journal_.write(changes_, photos_, store_.photos_.programFolder);
    transaction_->commit();
    transaction_.reset();
    const ImportResult result = store_.filePhotos(photos_, journalId_ ? journal_.keepFolder() : QString());
    if (journalId_)
        sweepJournalPhotos(store_.c_, store_.photos_.programFolder);
    return result;
}

QList<EnterpriseChange> ImportBatch::previewChanges() {
    // Compared as the commit would leave them: with the totals summed afresh.
    store_.recomputeTotals(enterprises_);
    return journal_.changes();
}

}  // namespace facilities
