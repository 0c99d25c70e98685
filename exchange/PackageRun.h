#pragma once
// Several data packages imported in one go. An office often gets an
// enterprise twice in one batch (its own new package and a county package
// holding an older copy); whichever comes later, the copy whose enterprise
// row was changed last is kept, on a tie the later package's. Each package
// is still its own transaction; the outcomes of both packages name the
// enterprise, the other package and which copy was kept.
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

#include "exchange/PackageImport.h"

namespace db {
class Connection;
}

namespace exchange {

class PackageRun {
  public:
    PackageRun(db::Connection& c, const QString& programFolder, const QString& key, const ImportOptions& options);

    // Imports the next package of the run (previews it, for a dry run). A
    // later package may still supersede an enterprise of an earlier one, so
    // an outcome is final only when the run ends. When the package after it
    // is known, its key is derived on another core meanwhile: deriving a
    // package's key costs about as much as merging it.
    void importData(const QString& zipPath, const QString& nextZipPath = QString());

    const QList<PackageOutcome>& outcomes() const { return outcomes_; }

  private:
    // The copy of an enterprise the run keeps so far.
    struct Holder {
        int outcome = 0;
        EnterpriseCopy copy;
        std::optional<EnterpriseCopy> storedBefore;
    };

    // Starts deriving the key of the database a package carries.
    void deriveKeyAhead(const QString& zipPath) const;
    RunView view(const QList<EnterpriseCopy>& carried, const QHash<QString, EnterpriseCopy>& storedNow) const;
    // Records which copies the package at `index` took and which it left.
    void settle(int index, const RunView& view);

    db::Connection& c_;
    QString programFolder_;
    QString key_;
    ImportOptions options_;
    // Rows per table of each enterprise a package carries (by upper-case
    // code), where its database could be read before the merge: a copy a
    // later package supersedes no longer counts among the package's rows,
    // just as when the later package comes first.
    using RowsByEnterprise = QHash<QString, TableRowCounts>;

    QList<PackageOutcome> outcomes_;
    QList<RowsByEnterprise> rowsByEnterprise_;  // by outcome
    mutable RowsByEnterprise seenRows_;          // of the package being imported
    QHash<QString, Holder> holders_;  // by upper-case code
};

}  // namespace exchange
