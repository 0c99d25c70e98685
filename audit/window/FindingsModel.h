#pragma once
// The findings of an audit as a table (级别, 规则, 企业代码, 企业名称, 记录,
// 说明, 地区) over the compact store, for millions of findings: a row's
// texts are made when the view asks for them, and the rows shown are a list
// of positions in the store, filtered and sorted in one pass each (a radix
// sort on ranks worked out once per text), never a proxy asking row by row.
#include <QAbstractTableModel>
#include <QHash>

#include <memory>
#include <optional>
#include <vector>

#include "audit/Finding.h"
#include "audit/FindingStore.h"
#include "audit/window/RadixSort.h"
#include "audit/window/RecordTextMatch.h"

namespace audit {

// What the list shows: nothing set shows every finding.
struct FindingsFilter {
    std::optional<Severity> severity;
    int rule = -1;              // position in auditRules(); -1 for every rule
    std::optional<int> region;  // FindingStore region id
    QString text;               // in the record, the enterprise's code or name (without regard to case)
};

class FindingsModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum ColumnIndex {
        SeverityColumn,
        RuleColumn,
        CodeColumn,
        NameColumn,
        RecordColumn,
        MessageColumn,
        RegionColumn,
        ColumnCount
    };

    explicit FindingsModel(QObject* parent = nullptr);

    // A new store (an audit starting): no rows until taken in.
    void setStore(std::shared_ptr<const FindingStore> store);
    const FindingStore* store() const { return store_.get(); }
    // The findings as a list, in the order shown (small audits, tests).
    Findings findings() const;
    void setFindings(const Findings& findings);

    // Shows the findings added to the store since the last call at the end
    // of the list (an audit running); rows already shown stay where they are.
    void takeNew();
    // Filters and sorts the whole store again (an audit finished, a
    // finding replaced).
    void refresh();
    // Takes in what replaced one enterprise's findings (an audit of it
    // alone): `removed` are the positions the store marked removed, the
    // rest was added at its end. Quicker than refresh() for a list of
    // millions, which it would filter and sort whole again.
    void replaced(const std::vector<quint32>& removed);
    void setFilter(const FindingsFilter& filter);
    // The position of each of the store's texts in their order, `known`
    // being those of its first texts (worked out before): millions of
    // messages take a second to sort, which the audit's thread does when
    // it ends, so that the window's first sort by 说明 need not.
    static std::vector<quint32> textRanks(const FindingStore::Reader& r, std::vector<quint32> known = {});
    void takeTextRanks(std::vector<quint32> ranks);
    const FindingsFilter& filter() const { return filter_; }
    // -1: the order of the rules, each rule's findings as found.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    Finding finding(int row) const;
    // The positions in the store of the rows shown, in order: every row
    // the filter lets through, also those the view has not fetched yet.
    const std::vector<quint32>& shown() const { return shown_; }
    qsizetype shownCount() const { return qsizetype(shown_.size()); }
    // The record as the list shows it: "仓房 001/002 仓房照片".
    QString recordText(int row) const;
    // Every cell of the row, tab-separated, whole.
    QString rowText(int row) const;

    // The view is handed the rows in batches as it scrolls down, so it
    // keeps no per-row state for millions of rows it never shows.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    static constexpr qsizetype kFetchBatch = 50000;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    // Drops the text filter's answers: they hold for one text over one store.
    void forgetTextMatch();
    bool accepts(const FindingStore::Reader& r, const StoredFinding& f) const;
    void sortShown(const FindingStore::Reader& r);
    // Calls use(keyOf, highest) with the key of the list's order: the rank
    // of a record in the sorted column (reversed in a descending sort),
    // then its rule; the order found decides between equal keys.
    template <typename Use>
    void withSortKey(const FindingStore::Reader& r, Use use);
    template <typename RankOf, typename Use>
    void withKey(const FindingStore::Reader& r, quint64 highest, RankOf rankOf, Use use);
    // Puts records found after every shown one into shown_ where the
    // order puts them.
    void mergeIntoShown(const FindingStore::Reader& r, std::vector<quint32> added);
    QString recordTextOf(const FindingStore::Reader& r, const StoredFinding& f) const;
    QString cellText(const FindingStore::Reader& r, const StoredFinding& f, int column) const;
    void prepareTextFilter(const FindingStore::Reader& r);

    std::shared_ptr<const FindingStore> store_;
    std::vector<quint32> shown_;
    std::vector<quint32> found_;  // the rows the filter lets through, in the order found: every sort starts here
    qsizetype taken_ = 0;         // store records looked at
    qsizetype fetched_ = 0;       // rows the view has been handed
    FindingsFilter filter_;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    // The text filter's answers, worked out once per enterprise, per key
    // and per (table, column): a record's answer is made from them.
    struct PairParts {
        RecordTextMatch::Part table, column;
    };
    // Whether the key text `key` holds the text (its parts worked out once).
    bool keyInside(const FindingStore::Reader& r, quint32 key) const;
    const PairParts& pairParts(const FindingStore::Reader& r, quint16 table, quint16 column) const;
    std::optional<RecordTextMatch> textMatch_;
    mutable std::vector<qint8> enterpriseMatches_;
    mutable std::vector<qint8> keyInside_;                 // by key text; -1: not yet
    mutable std::vector<RecordTextMatch::Part> keyParts_;  // by key text, once keyInside_ is known
    mutable std::vector<qint32> pairIndex_;                // by table * names + column; -1: not yet
    mutable std::vector<PairParts> pairParts_;
    mutable QHash<quint64, bool> recordMatches_;  // texts too long to match by parts
    // Captions of tables and of (table, column) names.
    mutable QHash<quint16, QString> tableCaptions_;
    mutable QHash<quint32, QString> columnCaptions_;
    const QString& tableCaptionOf(const FindingStore::Reader& r, quint16 table) const;
    const QString& columnCaptionOf(const FindingStore::Reader& r, quint16 table, quint16 column) const;
    // What a sort ranks by, kept while the store has the same texts and
    // enterprises (a store only grows): sorting again by a column, or by
    // another one over the same texts, ranks nothing again.
    struct SortRanks {
        qsizetype texts = -1;
        std::vector<quint32> text;  // every text's position in their order
        qsizetype keys = -1;
        std::vector<quint32> key;  // by text id: the key's position among the keys
        qsizetype enterprises = -1;
        std::vector<quint32> code, name;
        qsizetype names = -1, pairs = -1;
        std::vector<quint32> table;   // by name id: the table's caption
        std::vector<quint32> column;  // by table * names + column: the column's caption
    };
    void rankTexts(const FindingStore::Reader& r);
    void rankKeys(const FindingStore::Reader& r);
    void rankEnterprises(const FindingStore::Reader& r);
    void rankNames(const FindingStore::Reader& r);
    SortRanks ranks_;
    radix::Scratch scratch_;
};

// "仓房 001/002 仓房照片": table caption, key and the column's caption.
QString recordCaption(const Finding& f);

}  // namespace audit
