#include "audit/window/FindingsModel.h"

#include <QColor>

#include <algorithm>
#include <numeric>

#include "audit/AuditOutput.h"
#include "audit/Rules.h"
#include "survey/Tables.h"

namespace audit {

namespace {

QString tableCaption(const QString& table) {
    try {
        return survey::table(table).caption;
    } catch (const survey::UnknownName&) {
        return table;
    }
}

// The caption of `column` in `table`; empty when the table has no such column.
QString columnCaption(const QString& table, const QString& column) {
    if (column.isEmpty())
        return {};
    try {
        const survey::Table& t = survey::table(table);
        return t.has(column) ? t.column(column).standaloneCaption() : QString();
    } catch (const survey::UnknownName&) {
        return {};
    }
}

// Sorts `items` by the key each has, keeping the order of equal ones: a
// radix sort, a few passes over the list whatever its length.
template <typename KeyOf>
void stableSortBy(std::vector<quint32>& items, KeyOf keyOf, bool descending) {
    const size_t n = items.size();
    std::vector<quint64> keys(n);
    quint64 highest = 0;
    for (size_t i = 0; i < n; ++i) {
        keys[i] = keyOf(items[i]);
        highest = std::max(highest, keys[i]);
    }
    if (descending)
        for (quint64& k : keys)
            k = highest - k;
    std::vector<quint32> items2(n);
    std::vector<quint64> keys2(n);
    for (int shift = 0; shift < 64; shift += 16) {
        if (shift > 0 && (highest >> shift) == 0)
            break;
        std::vector<size_t> start((size_t(1) << 16) + 1, 0);
        for (size_t i = 0; i < n; ++i)
            ++start[((keys[i] >> shift) & 0xffff) + 1];
        for (size_t d = 1; d < start.size(); ++d)
            start[d] += start[d - 1];
        for (size_t i = 0; i < n; ++i) {
            const size_t to = start[(keys[i] >> shift) & 0xffff]++;
            items2[to] = items[i];
            keys2[to] = keys[i];
        }
        items.swap(items2);
        keys.swap(keys2);
    }
}

// The rank of each of `count` things when sorted by `textOf`.
template <typename TextOf>
std::vector<quint32> ranks(qsizetype count, TextOf textOf) {
    std::vector<quint32> order = std::vector<quint32>(size_t(count));
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](quint32 a, quint32 b) { return textOf(a) < textOf(b); });
    std::vector<quint32> rank = std::vector<quint32>(size_t(count));
    for (size_t i = 0; i < order.size(); ++i)
        rank[order[i]] = quint32(i);
    return rank;
}

Severity severityOfRule(int rule) {
    const QList<Rule>& rules = auditRules();
    return rule < rules.size() ? rules[rule].severity : Severity::Error;
}

}  // namespace

QString recordCaption(const Finding& f) {
    QString text = tableCaption(f.table);
    if (!f.key.isEmpty())
        text += QLatin1Char(' ') + f.keyText();
    if (const QString caption = columnCaption(f.table, f.column); !caption.isEmpty())
        text += QLatin1Char(' ') + caption;
    return text;
}

FindingsModel::FindingsModel(QObject* parent)
    : QAbstractTableModel(parent), store_(std::make_shared<FindingStore>()) {}

void FindingsModel::setStore(std::shared_ptr<const FindingStore> store) {
    beginResetModel();
    store_ = std::move(store);
    shown_.clear();
    ruleOrdered_.clear();
    taken_ = 0;
    fetched_ = 0;
    enterpriseMatches_.clear();
    keyMatches_.clear();
    partMatches_.clear();
    recordMatches_.clear();
    tableCaptions_.clear();
    columnCaptions_.clear();
    endResetModel();
}

void FindingsModel::setFindings(const Findings& findings) {
    auto store = std::make_shared<FindingStore>();
    storeFindings(findings, *store);
    setStore(store);
    refresh();
}

Findings FindingsModel::findings() const {
    Findings all;
    const FindingStore::Reader r = store_->read();
    for (const quint32 i : shown_)
        all << r.finding(i);
    return all;
}

void FindingsModel::prepareTextFilter(const FindingStore::Reader& r) {
    if (filter_.text.isEmpty())
        return;
    if (qsizetype(enterpriseMatches_.size()) < r.enterpriseCount())
        enterpriseMatches_.resize(size_t(r.enterpriseCount()), -1);
    if (qsizetype(keyMatches_.size()) < r.textCount())
        keyMatches_.resize(size_t(r.textCount()), -1);
}

bool FindingsModel::accepts(const FindingStore::Reader& r, const StoredFinding& f) const {
    if (f.removed)
        return false;
    if (filter_.rule >= 0 && f.rule != filter_.rule)
        return false;
    if (filter_.severity && severityOfRule(f.rule) != *filter_.severity)
        return false;
    if (filter_.region && r.enterprise(f.enterprise).region != *filter_.region)
        return false;
    if (filter_.text.isEmpty())
        return true;
    qint8& enterprise = enterpriseMatches_[f.enterprise];
    if (enterprise < 0) {
        const FindingStore::Enterprise& e = r.enterprise(f.enterprise);
        enterprise = e.code.contains(filter_.text, Qt::CaseInsensitive) ||
                     e.name.contains(filter_.text, Qt::CaseInsensitive);
    }
    if (enterprise)
        return true;
    if (!filter_.text.contains(QLatin1Char(' '))) {
        // The record's parts are joined by blanks, so a text without one
        // is found in one of them: each part is asked once.
        qint8& key = keyMatches_[f.key];
        if (key < 0)
            key = shownKey(r.text(f.key)).contains(filter_.text, Qt::CaseInsensitive);
        if (key)
            return true;
        const quint32 pair = (quint32(f.table) << 16) | f.column;
        const auto known = partMatches_.constFind(pair);
        if (known != partMatches_.constEnd())
            return *known;
        StoredFinding bare = f;
        bare.key = 0;
        const bool match = recordTextOf(r, bare).contains(filter_.text, Qt::CaseInsensitive);
        partMatches_.insert(pair, match);
        return match;
    }
    const quint64 record = (quint64(f.table) << 48) | (quint64(f.column) << 32) | f.key;
    const auto known = recordMatches_.constFind(record);
    if (known != recordMatches_.constEnd())
        return *known;
    const bool match = recordTextOf(r, f).contains(filter_.text, Qt::CaseInsensitive);
    recordMatches_.insert(record, match);
    return match;
}

void FindingsModel::takeNew() {
    std::vector<quint32> added;
    {
        const FindingStore::Reader r = store_->read();
        prepareTextFilter(r);
        for (; taken_ < r.size(); ++taken_)
            if (accepts(r, r.at(taken_)))
                added.push_back(quint32(taken_));
    }
    if (added.empty())
        return;
    shown_.insert(shown_.end(), added.begin(), added.end());
    ruleOrdered_.clear();
    // The first batch shows at once; later ones when the view scrolls there.
    const qsizetype upTo = std::min(shownCount(), kFetchBatch);
    if (fetched_ < upTo) {
        beginInsertRows({}, int(fetched_), int(upTo) - 1);
        fetched_ = upTo;
        endInsertRows();
    }
}

bool FindingsModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && fetched_ < shownCount();
}

void FindingsModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    const qsizetype upTo = std::min(shownCount(), fetched_ + kFetchBatch);
    beginInsertRows({}, int(fetched_), int(upTo) - 1);
    fetched_ = upTo;
    endInsertRows();
}

void FindingsModel::refresh() {
    beginResetModel();
    shown_.clear();
    ruleOrdered_.clear();
    {
        const FindingStore::Reader r = store_->read();
        prepareTextFilter(r);
        taken_ = r.size();
        shown_.reserve(size_t(taken_));
        for (qsizetype i = 0; i < taken_; ++i)
            if (accepts(r, r.at(i)))
                shown_.push_back(quint32(i));
        sortShown(r);
    }
    fetched_ = std::min(shownCount(), kFetchBatch);
    endResetModel();
}

void FindingsModel::setFilter(const FindingsFilter& filter) {
    if (filter.text != filter_.text) {
        enterpriseMatches_.clear();
        keyMatches_.clear();
        partMatches_.clear();
        recordMatches_.clear();
    }
    filter_ = filter;
    refresh();
}

void FindingsModel::sort(int column, Qt::SortOrder order) {
    if (column == sortColumn_ && order == sortOrder_)
        return;
    sortColumn_ = column;
    sortOrder_ = order;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    {
        const FindingStore::Reader r = store_->read();
        sortShown(r);
    }
    // Rows move wholesale: the view keeps no persistent index of ours.
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void FindingsModel::sortShown(const FindingStore::Reader& r) {
    // The rules' order first (kept from the last filter when the rows are
    // the same), so equal keys of the chosen column keep it.
    if (ruleOrdered_.size() != shown_.size()) {
        if (!std::is_sorted(shown_.begin(), shown_.end()))
            stableSortBy(shown_, [](quint32 i) { return i; }, false);
        stableSortBy(shown_, [&r](quint32 i) { return quint32(r.at(i).rule); }, false);
        ruleOrdered_ = shown_;
    } else {
        shown_ = ruleOrdered_;
    }
    if (sortColumn_ < 0)
        return;
    const bool down = sortOrder_ == Qt::DescendingOrder;
    switch (sortColumn_) {
        case SeverityColumn:
            stableSortBy(shown_, [&r](quint32 i) { return quint32(severityOfRule(r.at(i).rule)); }, down);
            break;
        case RuleColumn:
            stableSortBy(shown_, [&r](quint32 i) { return quint32(r.at(i).rule); }, down);
            break;
        case CodeColumn:
        case NameColumn: {
            const bool code = sortColumn_ == CodeColumn;
            const std::vector<quint32> rank = ranks(r.enterpriseCount(), [&r, code](quint32 e) -> const QString& {
                return code ? r.enterprise(e).code : r.enterprise(e).name;
            });
            stableSortBy(shown_, [&](quint32 i) { return rank[r.at(i).enterprise]; }, down);
            break;
        }
        case MessageColumn:
        case RecordColumn: {
            const std::vector<quint32> textRank =
                ranks(r.textCount(), [&r](quint32 t) -> const QString& { return r.text(t); });
            if (sortColumn_ == MessageColumn) {
                stableSortBy(shown_, [&](quint32 i) { return textRank[r.at(i).message]; }, down);
                break;
            }
            // Table caption, then key, then the column's caption.
            const qsizetype names = r.nameCount();
            std::vector<QString> captions = std::vector<QString>(size_t(names * names));
            std::vector<QString> tables = std::vector<QString>(size_t(names));
            for (qsizetype t = 0; t < names; ++t) {
                tables[size_t(t)] = tableCaption(r.name(quint16(t)));
                for (qsizetype c = 0; c < names; ++c)
                    captions[size_t(t * names + c)] = columnCaption(r.name(quint16(t)), r.name(quint16(c)));
            }
            const std::vector<quint32> columnRank =
                ranks(names * names, [&](quint32 k) -> const QString& { return captions[k]; });
            const std::vector<quint32> tableRank = ranks(names, [&](quint32 t) -> const QString& { return tables[t]; });
            // One key of the three ranks: each row is looked up once.
            stableSortBy(
                shown_,
                [&](quint32 i) {
                    const StoredFinding& f = r.at(i);
                    return (quint64(tableRank[f.table]) << 48) | (quint64(textRank[f.key]) << 20) |
                           quint64(columnRank[size_t(f.table * names + f.column)]);
                },
                down);
            break;
        }
        case RegionColumn: {
            std::vector<quint32> rank(size_t(r.regionCount()), 0);
            QList<int> regions;
            for (int id = 1; id < r.regionCount(); ++id)
                regions << id;
            std::sort(regions.begin(), regions.end(), [&r](int a, int b) {
                const FindingStore::Region& x = r.region(a);
                const FindingStore::Region& y = r.region(b);
                if (x.code.isEmpty() != y.code.isEmpty())
                    return y.code.isEmpty();
                return x.code != y.code ? x.code < y.code : x.name < y.name;
            });
            for (int i = 0; i < regions.size(); ++i)
                rank[size_t(regions[i])] = quint32(i);
            rank[0] = quint32(regions.size());  // the unknown region last
            stableSortBy(shown_, [&](quint32 i) { return rank[r.enterprise(r.at(i).enterprise).region]; }, down);
            break;
        }
        default:
            break;
    }
}

Finding FindingsModel::finding(int row) const {
    if (row < 0 || size_t(row) >= shown_.size())
        return {};
    return store_->finding(shown_[size_t(row)]);
}

QString FindingsModel::recordTextOf(const FindingStore::Reader& r, const StoredFinding& f) const {
    auto table = tableCaptions_.constFind(f.table);
    if (table == tableCaptions_.constEnd())
        table = tableCaptions_.insert(f.table, tableCaption(r.name(f.table)));
    const quint32 pair = (quint32(f.table) << 16) | f.column;
    auto column = columnCaptions_.constFind(pair);
    if (column == columnCaptions_.constEnd())
        column = columnCaptions_.insert(pair, columnCaption(r.name(f.table), r.name(f.column)));
    QString text = *table;
    if (const QString& key = r.text(f.key); !key.isEmpty())
        text += QLatin1Char(' ') + shownKey(key);
    if (!column->isEmpty())
        text += QLatin1Char(' ') + *column;
    return text;
}

QString FindingsModel::recordText(int row) const {
    if (row < 0 || size_t(row) >= shown_.size())
        return {};
    const FindingStore::Reader r = store_->read();
    return recordTextOf(r, r.at(shown_[size_t(row)]));
}

QString FindingsModel::cellText(const FindingStore::Reader& r, const StoredFinding& f, int column) const {
    const QList<Rule>& rules = auditRules();
    switch (column) {
        case SeverityColumn:
            return severityText(severityOfRule(f.rule));
        case RuleColumn:
            return f.rule < rules.size() ? rules[f.rule].id : QString();
        case CodeColumn:
            return r.enterprise(f.enterprise).code;
        case NameColumn:
            return r.enterprise(f.enterprise).name;
        case RecordColumn:
            return recordTextOf(r, f);
        case MessageColumn:
            return r.text(f.message);
        case RegionColumn:
            return regionCaption(r.region(r.enterprise(f.enterprise).region).name);
        default:
            return {};
    }
}

QString FindingsModel::rowText(int row) const {
    if (row < 0 || size_t(row) >= shown_.size())
        return {};
    const FindingStore::Reader r = store_->read();
    const StoredFinding& f = r.at(shown_[size_t(row)]);
    QStringList cells;
    for (int c = 0; c < ColumnCount; ++c)
        cells << cellText(r, f, c);
    return cells.join(QLatin1Char('\t'));
}

int FindingsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(fetched_); }

int FindingsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant FindingsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || size_t(index.row()) >= shown_.size())
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::ForegroundRole)
        return {};
    const FindingStore::Reader r = store_->read();
    const StoredFinding& f = r.at(shown_[size_t(index.row())]);
    if (role == Qt::ForegroundRole)
        return index.column() == SeverityColumn && severityOfRule(f.rule) == Severity::Error ? QVariant(QColor(Qt::red))
                                                                                            : QVariant();
    if (role == Qt::ToolTipRole && index.column() == RecordColumn)
        return recordTextOf(r, f) + QLatin1Char('\n') + r.text(f.message);
    return cellText(r, f, index.column());
}

QVariant FindingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QStringList captions = {QStringLiteral("级别"),     QStringLiteral("规则"), QStringLiteral("企业代码"),
                                         QStringLiteral("企业名称"), QStringLiteral("记录"), QStringLiteral("说明"),
                                         QStringLiteral("地区")};
    return captions.value(section);
}

}  // namespace audit
