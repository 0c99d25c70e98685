#pragma once
// The findings of an audit kept compactly: a first round of collection
// leaves millions of them (8.6 million nationally), and a list of Finding
// objects with nine texts each needed gigabytes. Each finding here is a
// fixed-size record of numbers; its texts (enterprise, key, column, message)
// are kept once each and named by number.
//
// One thread writes (the audit), others read (the window's list, the files
// written): every access takes the store's lock (shared for reading), and
// bulk work (sorting, filtering, writing a file) takes it once through read().
#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "audit/Finding.h"

namespace audit {

struct ScopedEnterprise;

// Joins the key parts of a stored key text (a part may hold '/').
inline constexpr QChar kKeySeparator = QChar(0x1f);
// The stored key text as lists show it: "001/002".
inline QString shownKey(const QString& stored) {
    QString s = stored;
    return s.replace(kKeySeparator, QLatin1Char('/'));
}

// A vector that grows by blocks, so growing copies nothing and what it holds
// stays where it is (a reader's reference survives the writer's next add).
template <typename T>
class BlockVector {
  public:
    static constexpr size_t kBlock = size_t(1) << 16;
    size_t size() const { return size_; }
    T& operator[](size_t i) { return blocks_[i >> 16][i & (kBlock - 1)]; }
    const T& operator[](size_t i) const { return blocks_[i >> 16][i & (kBlock - 1)]; }
    void push_back(T value) {
        if ((size_ >> 16) == blocks_.size())
            blocks_.push_back(std::make_unique<T[]>(kBlock));
        (*this)[size_++] = std::move(value);
    }

  private:
    std::vector<std::unique_ptr<T[]>> blocks_;
    size_t size_ = 0;
};

// One finding as numbers. 20 bytes.
struct StoredFinding {
    quint32 enterprise = 0;  // FindingStore::Enterprise
    quint32 key = 0;         // text: the key parts after qyzzjgdm joined by kKeySeparator
    quint32 message = 0;     // text
    quint16 table = 0;       // name
    quint16 column = 0;      // name; 0 is the empty name
    quint8 rule = 0;         // position in auditRules()
    bool removed = false;    // replaced by a later audit of its enterprise
};

class FindingStore {
  public:
    struct Enterprise {
        QString code;
        QString name;
        quint16 region = 0;  // FindingStore::region(); 0 is the unknown region
    };
    struct Region {
        QString name;  // empty: unknown
        QString code;  // sorts the regions; empty sorts last
    };

    FindingStore();
    FindingStore(const FindingStore&) = delete;
    FindingStore& operator=(const FindingStore&) = delete;

    // --- writing (the audit) ------------------------------------------------
    // Adds a finding of rule number `rule`; `enterprise` is nullptr for rows
    // whose enterprise has no record.
    void add(int rule, const QString& code, const ScopedEnterprise* enterprise, const QString& table,
             const QStringList& key, const QString& column, const QString& message);
    // Marks every finding of rule `rule` from `from` on as removed (the rule
    // asks the database instead).
    void removeRule(int rule, qsizetype from);
    // Marks the findings of the enterprise `code` removed and adds those of
    // `other` (an audit of that enterprise alone), with the name and region
    // `other` gives it; returns how many were
    // removed, and their positions in `removedAt` when given.
    qsizetype replaceEnterprise(const QString& code, const FindingStore& other,
                                std::vector<quint32>* removedAt = nullptr);

    // --- reading ----------------------------------------------------------
    // Records, removed ones too, in the order they were found.
    qsizetype size() const;
    // Findings not removed.
    qsizetype liveCount() const;
    // Findings of rule `rule` (position in auditRules()) in region `region`.
    qsizetype count(int rule, int region) const;
    // Findings of rule `rule` in every region.
    qsizetype count(int rule) const;
    Finding finding(qsizetype i) const;
    // Every live finding in rule order (the order of rules, then found).
    Findings findings() const;

    // Access under one lock for bulk work: hold it only briefly.
    class Reader {
      public:
        explicit Reader(const FindingStore& s) : s_(s), lock_(s.mutex_) {}
        qsizetype size() const { return qsizetype(s_.records_.size()); }
        const StoredFinding& at(qsizetype i) const { return s_.records_[size_t(i)]; }
        const QString& text(quint32 id) const { return s_.texts_[id]; }
        qsizetype textCount() const { return qsizetype(s_.texts_.size()); }
        // Whether text `id` is a key (the others are messages). Texts are
        // stored once each, so no two ids hold the same text.
        bool isKey(quint32 id) const { return id < s_.keyTexts_.size() && s_.keyTexts_[id]; }
        const QString& name(quint16 id) const { return s_.names_[id]; }
        qsizetype nameCount() const { return qsizetype(s_.names_.size()); }
        // Whether a finding named column `column` of table `table`, and how
        // many such pairs there are (a few hundred, of all names squared).
        bool pairUsed(quint16 table, quint16 column) const {
            return table < s_.pairs_.size() && column < s_.pairs_[table].size() && s_.pairs_[table][column];
        }
        qsizetype pairCount() const { return s_.pairCount_; }
        const Enterprise& enterprise(quint32 id) const { return s_.enterprises_[id]; }
        qsizetype enterpriseCount() const { return qsizetype(s_.enterprises_.size()); }
        const Region& region(int id) const { return s_.regions_[size_t(id)]; }
        int regionCount() const { return int(s_.regions_.size()); }
        Finding finding(qsizetype i) const { return s_.findingLocked(i); }

      private:
        const FindingStore& s_;
        std::shared_lock<std::shared_mutex> lock_;
    };
    Reader read() const { return Reader(*this); }

    // The regions present, in region-code order, the unknown region last
    // (only when a finding names it); ids for count() and Enterprise::region.
    QList<int> regionsInOrder() const;
    Region region(int id) const;

    // The live findings' positions, in rule order.
    std::vector<quint32> ruleOrder() const;

  private:
    quint32 textId(const QString& text);
    quint16 nameId(const QString& name);
    quint32 enterpriseId(const QString& code, const ScopedEnterprise* e);
    quint16 regionId(const QString& name, const QString& code);
    void append(const StoredFinding& f);
    void notePair(quint16 table, quint16 column);
    Finding findingLocked(qsizetype i) const;

    mutable std::shared_mutex mutex_;
    BlockVector<StoredFinding> records_;
    BlockVector<QString> texts_;
    QHash<QString, quint32> textIds_;
    std::vector<QString> names_;
    QHash<QString, quint16> nameIds_;
    std::vector<bool> keyTexts_;            // by text id: a key
    std::vector<std::vector<bool>> pairs_;  // [table][column]: named by a finding
    qsizetype pairCount_ = 0;
    BlockVector<Enterprise> enterprises_;
    QHash<QString, quint32> enterpriseIds_;
    std::vector<Region> regions_;
    QHash<QString, quint16> regionIds_;  // by name
    std::vector<std::vector<qsizetype>> counts_;  // [rule][region]
    qsizetype live_ = 0;
    // The last texts looked up: findings of one row follow each other.
    quint32 lastKeyId_ = 0;
    QStringList lastKey_;
    quint32 lastEnterprise_ = 0;
    QString lastCode_;
};

}  // namespace audit
