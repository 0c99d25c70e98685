#pragma once
// One run of the data audit: the database, the scope, what the rules need
// from the caller, and the findings so far. The rules add to it; each
// coordinate column is deciphered with one key schedule for the run.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <optional>
#include <utility>
#include <vector>

#include "audit/AuditScope.h"
#include "audit/Finding.h"
#include "audit/FindingStore.h"
#include "fields/NewDES.h"

namespace db {
class Connection;
}

namespace audit {

struct Rule;
struct RowLinks;

struct AuditOptions {
    // The enterprise edition also looks for the photo files below
    // upload/images of `programFolder` (a summary office may not have
    // imported the picture packages).
    bool photoFiles = false;
    QString programFolder;  // with a trailing '/'
    int currentYear = 0;    // 0: the year of today
    // conf.ini [cipher] key text of each enciphered coordinate column (lower case).
    QHash<QString, QByteArray> cipherKeys;
};

// How far a run has come, read by another thread while it runs, and the
// request to stop it.
struct AuditProgress {
    std::atomic<bool> stop{false};
    std::atomic<int> table{-1};      // position in survey::tables() of the table being read
    std::atomic<qint64> rows{0};     // rows of that table read so far
    std::atomic<int> tablesRead{0};  // tables read whole
};

// Thrown out of a run whose progress asked it to stop.
class AuditStopped : public std::runtime_error {
  public:
    AuditStopped() : std::runtime_error("audit stopped") {}
};

// A position in decimal degrees, as read or deciphered.
struct Position {
    std::optional<double> longitude;
    std::optional<double> latitude;
    QString longitudeText;  // as read (deciphered), for messages
    QString latitudeText;
};

class AuditRun {
  public:
    // The findings go to `store` (one of the run's own when none), progress
    // to `progress` when given.
    AuditRun(db::Connection& c, const AuditScope& scope, const AuditOptions& options, FindingStore* store = nullptr,
             AuditProgress* progress = nullptr);
    // A run over the given members (an enterprise alone, with the region it
    // counts in at the office's level).
    AuditRun(db::Connection& c, ScopeMembers members, const AuditOptions& options, FindingStore* store,
             AuditProgress* progress = nullptr);
    ~AuditRun();
    AuditRun(const AuditRun&) = delete;
    AuditRun& operator=(const AuditRun&) = delete;

    db::Connection& db() { return db_; }
    const AuditOptions& options() const { return options_; }
    // Fixed when the run starts (asked for every row read).
    int currentYear() const { return currentYear_; }

    // Whether rows of the enterprise `qyzzjgdm` (as stored) are audited.
    bool covers(const QString& qyzzjgdm) const;
    // An SQL condition on `column` (an enterprise code) that keeps the rows
    // of the scope, so a county's audit seeks its rows instead of reading
    // the country's; "1" when the scope covers everything.
    QString inScope(const QString& column) const;
    const ScopeMembers& members() const { return members_; }

    // The rule whose findings follow. Rules that share a pass over a table
    // take turns row by row; their findings are still kept in rule order.
    void begin(const Rule& rule);
    const Rule* currentRule() const { return rule_; }
    // A finding of the current rule for a covered enterprise; others pass.
    void add(const QString& qyzzjgdm, const QString& table, const QStringList& key, const QString& column,
             const QString& message);

    // Forgets what the current rule found so far (it is about to ask the
    // database instead).
    void discardFindings();

    // Every rule's findings, in the order of the rule list.
    Findings findings() const;
    FindingStore& store() { return *store_; }

    // Throws AuditStopped when the caller asked the run to stop.
    void checkStop() const {
        if (progress_ && progress_->stop.load(std::memory_order_relaxed))
            throw AuditStopped();
    }
    AuditProgress* progress() const { return progress_; }

    // The positions of the scope's storage areas, by code and kdbm joined
    // with U+001F, gathered while the storage areas are read for the
    // warehouses and tanks that follow.
    QHash<QString, Position>& storageAreaPositions() { return areaPositions_; }
    // The storage area last looked up by a warehouse or tank: the rows of one
    // storage area mostly follow each other.
    struct AreaInUse {
        const void* table = nullptr;
        qsizetype areas = -1;  // the size of storageAreaPositions() then
        QByteArray key;        // qyzzjgdm and kdbm as stored
        const Position* position = nullptr;
    };
    AreaInUse& areaInUse() { return areaInUse_; }
    // The position last read from a row, for the next check of the same
    // row: deciphering is the costly part of reading one.
    struct RowPosition {
        const void* table = nullptr;
        quint64 serial = 0;
        Position position;
    };
    RowPosition& lastRowPosition() { return lastPosition_; }
    // What the rules about how rows hang together gather during the pass.
    RowLinks& links() { return *links_; }
    // The text of a coordinate column as the editors show it.
    QString deciphered(const QString& column, const QString& stored) const;
    // The same from the stored UTF-8 bytes, without a round trip through QString.
    QString deciphered(const QString& column, QByteArrayView storedUtf8) const;

  private:
    const fields::NewDES::Cipher& cipherOf(const QString& column) const;
    void fillScopeTable();

    db::Connection& db_;
    AuditOptions options_;
    ScopeMembers members_;
    const Rule* rule_ = nullptr;
    int ruleIndex_ = 0;  // position in auditRules()
    std::unique_ptr<FindingStore> ownStore_;
    FindingStore* store_;
    AuditProgress* progress_;
    QHash<QString, Position> areaPositions_;
    AreaInUse areaInUse_;
    RowPosition lastPosition_;
    std::unique_ptr<RowLinks> links_;
    int currentYear_ = 0;
    // One key schedule per coordinate column (as the rules spell it) while
    // the run lasts.
    mutable std::vector<std::pair<QString, fields::NewDES::Cipher>> cipherByGivenName_;
};

// Reads a decimal number as the editors write it; nothing for an empty or
// malformed text.
std::optional<double> decimalValue(const QString& text);

}  // namespace audit
