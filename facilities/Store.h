#pragma once
// The one way the survey hierarchy (enterprise, storage areas, warehouses,
// bays, cargo positions, tanks) is written. Editors, the bay and cargo
// window, the query windows' deletes and the imports all come here, so a
// save, a delete, a cascade, the totals and the photo files follow the same
// rules everywhere:
//
//  - a change is one transaction, its totals recomputed inside it;
//  - which rows a delete takes along, which totals a change refreshes and
//    which columns hold photos is read from the table description;
//  - photo files follow only after the commit: a new photo is written beside
//    its target and put in place, a photo of a deleted row is removed only
//    when no remaining row names it, and only below upload/images;
//  - once the transaction has committed the change stands: a photo that could
//    not follow is named in the result, never reported as a failure.
//
// The store takes a connection and the photo settings; it reads no session
// and shows no window.
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "db/Connection.h"
#include "facilities/AttachedPackage.h"
#include "facilities/ImportJournal.h"
#include "facilities/WrittenKeys.h"
#include "fields/Photo.h"
#include "survey/Record.h"

namespace facilities {

// A photo chosen for one photo column of the row being saved.
struct NewPhoto {
    QString column;      // kdsypath, kdqmpath, cfzppath or ygzppath
    QString sourcePath;  // the file the clerk chose
};

// One row to insert or update by its key. What every save does besides
// (the change time of a stored row, the first rows a new row comes with) is
// the store's to add, from the table description.
struct RowChange {
    QString table;
    survey::Values values;   // the caller's columns only, key included
    QList<NewPhoto> photos;  // filed under the row's fixed names; the path goes into the row
};

// What a save did.
struct [[nodiscard]] SaveResult {
    survey::Written written = survey::Written::Inserted;
    QMap<QString, QString> photoPaths;  // photo column -> stored relative path of each photo placed
    QStringList unplaced;               // photo files that could not be put in place
};

// What a delete did.
struct [[nodiscard]] DeleteResult {
    int rows = 0;           // rows deleted in every table
    QStringList unremoved;  // photo files that could not be removed
};

// The key of a row as column -> value (the table's key columns only).
using Key = survey::Values;

// A photo file an import brings, to be filed under a name of its own.
struct ImportedPhoto {
    QString source;  // the unpacked member
    QString name;    // the member's name, the stored file name
    QString folder;  // stored relative folder, "upload\images\<省>\<市>\<县>\"
};

// What an import's commit did after the rows were in.
struct [[nodiscard]] ImportResult {
    int photosFiled = 0;
    int photosReplaced = 0;  // filed over a file of the same name
    QStringList unfiled;     // member names that could not be filed
};

class ImportBatch;

class Store {
  public:
    Store(db::Connection& c, fields::PhotoSettings photos);

    // Inserts the row or updates the stored one with the same key, writing
    // the caller's columns only, and the change time when it was stored
    // already; a new row comes with the first rows its table description
    // names (a warehouse's first bay and cargo position). Places its new
    // photos after the commit.
    // Throws db::Error (survey::BadValue) or fields::PhotoError with nothing
    // written and no photo touched.
    SaveResult save(const RowChange& change);

    // Deletes the row of `table` with `key` and every row it owns, refreshes
    // the totals above it, and removes the photo files no remaining row names.
    // Throws db::Error with nothing deleted.
    DeleteResult remove(const QString& table, const Key& key);

    // Rewrites sbbs (the concatenated key, joined as text) of every row of
    // the tables that keep one; all or nothing.
    void refreshRowIdentities();

    // Recomputes the stored totals of these enterprises and their storage
    // areas from what they own; inside the caller's transaction when there
    // is one.
    void recomputeTotals(const QStringList& enterprises);

    // Files photos that come without rows (a picture package): each is
    // copied beside its target and put in place whole. With `keepFolder`, a
    // file a photo replaces is moved there first (the import journal keeps it).
    ImportResult filePhotos(const QList<ImportedPhoto>& photos, const QString& keepFolder = QString());

    const fields::PhotoSettings& photoSettings() const { return photos_; }

  private:
    friend class ImportBatch;
    db::Connection& c_;
    fields::PhotoSettings photos_;
};

// One import (a package or a data workbook) as one transaction: enterprises
// are replaced whole, rows come in, and at the commit the totals of every
// enterprise written are recomputed and the photos filed. Destroying it
// without commit() leaves the database and the photo folder as they were.
class ImportBatch {
  public:
    explicit ImportBatch(Store& store);
    // Package route: the batch attaches the package's database before its
    // transaction begins and detaches it after the transaction has ended.
    // Throws UnreadablePackage when the file cannot be attached.
    ImportBatch(Store& store, const PackageDatabase& package);
    ~ImportBatch();
    ImportBatch(const ImportBatch&) = delete;
    ImportBatch& operator=(const ImportBatch&) = delete;

    // Deletes every row of these enterprises in every table (codes compared
    // without regard to case). Their photo files stay: the rows that replace
    // them name the same files.
    void removeEnterprises(const QStringList& codes);

    // Package route: the schema the package's tables are read under, for the
    // checks that read them before any row is copied.
    QString packageSchema() const;

    // Package route: these enterprises stay out of copyPackageRows too
    // (codes compared without regard to case), stored or not: another
    // package of the same run brings a newer copy of them.
    void leaveOut(const QStringList& codes);

    // Package route: copies the package columns of `table` from the package
    // database for the enterprises its tz_qiye carries, and only those (one
    // tz_qiye row per code). Returns the rows copied.
    int copyPackageRows(const survey::Table& table);

    // Workbook route: writes the rows of one table that carry one list of
    // columns, with its UPDATE and INSERT prepared once for all of them (a
    // sheet of 50,000 rows prepared them 100,000 times). write() updates the
    // stored rows whose `keys` columns (indexes into `columns`) equal the
    // row's, or inserts the row when there is none; true when inserted.
    class RowWriter {
      public:
        bool write(const QVariantList& values);

      private:
        friend class ImportBatch;
        RowWriter(ImportBatch& batch, QString table, db::Statement update, db::Statement insert, QList<int> keys,
                  qsizetype enterpriseColumn, std::shared_ptr<WrittenKeys> written);
        bool hasRows(const QVariant& enterprise);
        ImportBatch& batch_;
        QString table_;
        db::Statement update_;
        db::Statement insert_;
        std::optional<db::Statement> probe_;  // does the table hold a row of an enterprise?
        QList<int> keys_;
        qsizetype enterpriseColumn_;
        QString lastEnterprise_;
        std::shared_ptr<WrittenKeys> written_;
    };
    // Throws survey::UnknownName when `keys` is empty: without a key the
    // update would reach every row of the table.
    RowWriter rowWriter(const survey::Table& table, const QStringList& columns, const QList<int>& keys);

    // An enterprise whose rows this import wrote: its totals are recomputed
    // at the commit.
    void touched(const QString& enterprise);
    // A photo to file once the rows are committed.
    void filePhotoAfterCommit(const ImportedPhoto& photo);

    // Recomputes the totals, commits and files the photos.
    ImportResult commit();

    // The journal of this import: set it up before the first row is written.
    ImportJournal& journal() { return journal_; }
    // A dry run's view of what the import would change, before it is rolled back.
    QList<EnterpriseChange> previewChanges();
    // After commit(): what it changed, and its journal entry (0 when none is kept).
    const QList<EnterpriseChange>& changes() const { return changes_; }
    qint64 journalId() const { return journalId_; }

  private:
    ImportBatch(Store& store, std::unique_ptr<AttachedPackage> package);
    std::shared_ptr<WrittenKeys> writtenKeys(const QString& table, const QStringList& keyNames);

    Store& store_;
    // Declared before the transaction: it is detached after the transaction ends.
    std::unique_ptr<AttachedPackage> package_;
    std::unique_ptr<db::Connection::Transaction> transaction_;
    QHash<QString, std::shared_ptr<WrittenKeys>> written_;  // by table
    QStringList enterprises_;
    QSet<QString> seen_;
    QList<ImportedPhoto> photos_;
    bool keepsStored_ = false;
    QSet<QString> leftOut_;  // upper-case codes copyAttachedRows leaves out
    ImportJournal journal_;
    QList<EnterpriseChange> changes_;
    qint64 journalId_ = 0;
};

}  // namespace facilities
