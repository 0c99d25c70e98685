/*
 * Presents the findings held in a FindingStore as a flat table model. found_ holds the store
 * indices that pass the filter, in store order, and shown_ holds the same indices in the current
 * sort order; views see only the first fetched_ of them, growing one batch at a time. takeNew
 * appends findings stored since the last look, refresh filters and sorts everything again, and
 * replaced drops removed findings and merges re-audited ones into place. Text matches and sort
 * ranks are cached per enterprise, text and name so that each distinct string is examined once.
 * Every access goes through a Reader taken from the store.
 */
#include "audit/window/FindingsModel.h"

#include <QColor>

#include <algorithm>
#include <numeric>

#include "audit/AuditOutput.h"
#include "audit/Rules.h"
#include "audit/window/RadixSort.h"
#include "survey/Tables.h"

namespace audit {

namespace {

// A table name the survey does not know is shown as it stands rather than failing.
QString tableCaption(const QString& table) {
    try {
        return survey::table(table).caption;
    } catch (const survey::UnknownName&) {
        return table;
    }
}

// The caption of `column` in `table`; empty when the table has no such column.
QString columnCaption(const QString& table, const QString& column) {
    // With no column named, the record text gets no column part.
    if (column.isEmpty())
        return {};
    try {
        const survey::Table& t = survey::table(table);
        return t.has(column) ? t.column(column).standaloneCaption() : QString();
    } catch (const survey::UnknownName&) {
        return {};
    }
}

// The rank of each of `count` things when sorted by `textOf`; equal texts
// share a rank, so the ranks run from 0 to the number of distinct texts.
template <typename TextOf>
std::vector<quint32> denseRanks(qsizetype count, TextOf textOf) {
    // For texts "b", "a", "b" the sorted order is [1, 0, 2] and the ranks come out as [1, 0, 1],
    // so equal texts compare equal in the sort key.
    std::vector<quint32> order = std::vector<quint32>(size_t(count));
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](quint32 a, quint32 b) { return textOf(a) < textOf(b); });
    std::vector<quint32> rank = std::vector<quint32>(size_t(count));
    quint32 next = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && textOf(order[i - 1]) != textOf(order[i]))
            ++next;
        rank[order[i]] = next;
    }
    return rank;
}

// A rule number past the known rules counts as an Error, so it is never hidden by a milder
// severity filter.
Severity severityOfRule(int rule) {
    const QList<Rule>& rules = auditRules();
    return rule < rules.size() ? rules[rule].severity : Severity::Error;
}

}  // namespace

// Table caption, then the key, then the column caption, each part skipped when empty.
QString recordCaption(const Finding& f) {
    QString text = tableCaption(f.table);
    if (!f.key.isEmpty())
        text += QLatin1Char(' ') + f.keyText();
    if (const QString caption = columnCaption(f.table, f.column); !caption.isEmpty())
        text += QLatin1Char(' ') + caption;
    return text;
}

// Starts on an empty store so that reads made before setStore find nothing rather than a null
// store.
FindingsModel::FindingsModel(QObject* parent) : QAbstractTableModel(parent), store_(std::make_shared<FindingStore>()) {}

// Every index cached here refers to the old store's findings, texts and names, so all of them go.
// taken_ returns to 0 so the next takeNew or refresh reads the new store from its start.
void FindingsModel::setStore(std::shared_ptr<const FindingStore> store) {
    beginResetModel();
    store_ = std::move(store);
    shown_.clear();
    found_.clear();
    taken_ = 0;
    fetched_ = 0;
    forgetTextMatch();
    tableCaptions_.clear();
    columnCaptions_.clear();
    ranks_ = {};
    scratch_ = {};
    endResetModel();
}

// refresh rather than takeNew, so the given findings are filtered and sorted at once.
void FindingsModel::setFindings(const Findings& findings) {
    auto store = std::make_shared<FindingStore>();
    storeFindings(findings, *store);
    setStore(store);
    refresh();
}

// Returns every shown finding in sort order, including rows the view has not fetched yet.
Findings FindingsModel::findings() const {
    Findings all;
    const FindingStore::Reader r = store_->read();
    for (const quint32 i : shown_)
        all << r.finding(i);
    return all;
}

// Grows the match caches to the store's current counts. New slots start at -1, meaning not yet
// tested, and existing answers are kept because the filter text is unchanged.
void FindingsModel::prepareTextFilter(const FindingStore::Reader& r) {
    if (filter_.text.isEmpty())
        return;
    if (!textMatch_)
        textMatch_.emplace(filter_.text);
    if (qsizetype(enterpriseMatches_.size()) < r.enterpriseCount())
        enterpriseMatches_.resize(size_t(r.enterpriseCount()), -1);
    if (!textMatch_->byParts())
        return;
    if (qsizetype(keyInside_.size()) < r.textCount()) {
        keyInside_.resize(size_t(r.textCount()), -1);
        keyParts_.resize(size_t(r.textCount()));
    }
    const size_t names = size_t(r.nameCount());
    // Pair slots are indexed as table * names + column, so a change in the name count moves every
    // slot and the cache must start over.
    if (pairIndex_.size() != names * names) {
        pairIndex_.assign(names * names, -1);
        pairParts_.clear();
    }
}

// Memoised per key text: -1 means untested, 0 means no match, 1 means a match. The key's parts are
// also kept for the cross-part test in accepts.
bool FindingsModel::keyInside(const FindingStore::Reader& r, quint32 key) const {
    qint8& inside = keyInside_[key];
    if (inside < 0) {
        keyParts_[key] = textMatch_->key(shownKey(r.text(key)));
        inside = keyParts_[key].inside;
    }
    return inside;
}

const FindingsModel::PairParts& FindingsModel::pairParts(const FindingStore::Reader& r, quint16 table,
                                                         quint16 column) const {
    // The first request for a pair appends its table and column parts to pairParts_ and stores its
    // position in the slot.
    qint32& index = pairIndex_[size_t(table) * size_t(r.nameCount()) + column];
    if (index < 0) {
        index = qint32(pairParts_.size());
        pairParts_.push_back(
            {textMatch_->table(tableCaptionOf(r, table)), textMatch_->column(columnCaptionOf(r, table, column))});
    }
    return pairParts_[size_t(index)];
}

// The cheap checks on rule, severity and region come first. The text is then tried on the
// enterprise's code and name, then on the record, each answer cached.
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
        enterprise =
            e.code.contains(filter_.text, Qt::CaseInsensitive) || e.name.contains(filter_.text, Qt::CaseInsensitive);
    }
    if (enterprise)
        return true;
    if (textMatch_->byParts()) {
        if (keyInside(r, f.key))
            return true;
        const PairParts& pair = pairParts(r, f.table, f.column);
        if (pair.table.inside || pair.column.inside)
            return true;
        // The text may span parts, for example ending in the table caption and going on into the
        // key. That case is checked only when the text can cross parts.
        return textMatch_->crossesParts() && RecordTextMatch::found(pair.table, keyParts_[f.key], pair.column);
    }
    // Table, column and key are packed into one id, so each distinct record text is built and
    // searched once.
    const quint64 record = (quint64(f.table) << 48) | (quint64(f.column) << 32) | f.key;
    const auto known = recordMatches_.constFind(record);
    if (known != recordMatches_.constEnd())
        return *known;
    const bool match = recordTextOf(r, f).contains(filter_.text, Qt::CaseInsensitive);
    recordMatches_.insert(record, match);
    return match;
}

// Findings stored since the last call are filtered and appended after the rows already shown, in
// store order. The reader's block closes before any rows are announced.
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
    found_.insert(found_.end(), added.begin(), added.end());
    // The first batch shows at once; later ones when the view scrolls there.
    const qsizetype upTo = std::min(shownCount(), kFetchBatch);
    if (fetched_ < upTo) {
        beginInsertRows({}, int(fetched_), int(upTo) - 1);
        fetched_ = upTo;
        endInsertRows();
    }
}

// A flat model: only the root has rows to fetch.
bool FindingsModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && fetched_ < shownCount();
}

void FindingsModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    // Adds at most one batch per call, so scrolling to the end loads the list gradually.
    const qsizetype upTo = std::min(shownCount(), fetched_ + kFetchBatch);
    beginInsertRows({}, int(fetched_), int(upTo) - 1);
    fetched_ = upTo;
    endInsertRows();
}

// Rebuilds found_ and shown_ from the whole store under a model reset. taken_ is set to the
// store's size, so a later takeNew continues after these findings.
void FindingsModel::refresh() {
    beginResetModel();
    shown_.clear();
    found_.clear();
    {
        const FindingStore::Reader r = store_->read();
        prepareTextFilter(r);
        taken_ = r.size();
        found_.reserve(size_t(taken_));
        for (qsizetype i = 0; i < taken_; ++i)
            if (accepts(r, r.at(i)))
                found_.push_back(quint32(i));
        // found_ was reserved for the whole store; most filters keep far fewer findings.
        found_.shrink_to_fit();
        sortShown(r);
    }
    // After a rebuild the view starts again with one batch.
    fetched_ = std::min(shownCount(), kFetchBatch);
    endResetModel();
}

void FindingsModel::forgetTextMatch() {
    textMatch_.reset();
    enterpriseMatches_.clear();
    keyParts_.clear();
    keyInside_.clear();
    pairIndex_.clear();
    pairParts_.clear();
    recordMatches_.clear();
}

// Only the text's caches depend on the text alone, so changing the rule, severity or region keeps
// them.
void FindingsModel::setFilter(const FindingsFilter& filter) {
    if (filter.text != filter_.text)
        forgetTextMatch();
    filter_ = filter;
    refresh();
}

void FindingsModel::sort(int column, Qt::SortOrder order) {
    // Asking again for the current order costs nothing.
    if (column == sortColumn_ && order == sortOrder_)
        return;
    sortColumn_ = column;
    sortOrder_ = order;
    // Rows are rearranged in place between these two signals, with no reset.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    {
        const FindingStore::Reader r = store_->read();
        sortShown(r);
    }
    // Rows move wholesale: the view keeps no persistent index of ours.
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// known[id] is the rank of text id among the texts ranked before, so it must be a permutation of
// 0..old-1. Example: known = [1, 0] for "b", "a", and text 2 = "ab" is added. order becomes [1,
// 0], merged becomes [1, 2, 0], and known becomes [2, 0, 1].
std::vector<quint32> FindingsModel::textRanks(const FindingStore::Reader& r, std::vector<quint32> known) {
    // Texts are stored once each, so a rank is a position in their order.
    const size_t n = size_t(r.textCount()), old = std::min(known.size(), n);
    const auto before = [&r](quint32 a, quint32 b) { return r.text(a) < r.text(b); };
    std::vector<quint32> order(old);
    for (size_t id = 0; id < old; ++id)
        order[known[id]] = quint32(id);
    // Only the texts added since are sorted, then merged in.
    std::vector<quint32> added(n - old);
    std::iota(added.begin(), added.end(), quint32(old));
    std::sort(added.begin(), added.end(), before);
    std::vector<quint32> merged(n);
    std::merge(order.begin(), order.end(), added.begin(), added.end(), merged.begin(), before);
    known.resize(n);
    for (size_t i = 0; i < n; ++i)
        known[merged[i]] = quint32(i);
    return known;
}

// The key numbering is derived from the text ranks, so it is marked stale here.
void FindingsModel::takeTextRanks(std::vector<quint32> ranks) {
    ranks_.texts = qsizetype(ranks.size());
    ranks_.text = std::move(ranks);
    ranks_.keys = -1;
}

// Fewer texts than ranked means a new store, so the old ranks cannot be extended and ranking
// starts over.
void FindingsModel::rankTexts(const FindingStore::Reader& r) {
    if (ranks_.texts == r.textCount())
        return;
    if (ranks_.texts > r.textCount())
        ranks_.text.clear();
    takeTextRanks(textRanks(r, std::move(ranks_.text)));
}

// Walks the texts in rank order and numbers only those that are keys, consecutively. Texts that
// are not keys keep 0 and are never read as keys.
void FindingsModel::rankKeys(const FindingStore::Reader& r) {
    rankTexts(r);
    if (ranks_.keys == r.textCount())
        return;
    // The keys in the texts' order, numbered among themselves: a few
    // thousand keys need a few bits of the record's sort key, where the
    // millions of messages beside them needed twenty.
    const size_t n = size_t(r.textCount());
    std::vector<quint32> order(n);
    for (size_t id = 0; id < n; ++id)
        order[ranks_.text[id]] = quint32(id);
    ranks_.key.assign(n, 0);
    quint32 next = 0;
    for (const quint32 id : order)
        if (r.isKey(id))
            ranks_.key[id] = next++;
    ranks_.keys = qsizetype(n);
}

// Code and name ranks are rebuilt whenever the number of enterprises changes; replaced forces a
// rebuild by setting the count to -1.
void FindingsModel::rankEnterprises(const FindingStore::Reader& r) {
    if (ranks_.enterprises == r.enterpriseCount())
        return;
    ranks_.enterprises = r.enterpriseCount();
    ranks_.code = denseRanks(r.enterpriseCount(), [&r](quint32 e) -> const QString& { return r.enterprise(e).code; });
    ranks_.name = denseRanks(r.enterpriseCount(), [&r](quint32 e) -> const QString& { return r.enterprise(e).name; });
}

// A pair is used when some finding names that table and column. A table is any name that appears
// first in a used pair. Unused entries keep rank 0.
void FindingsModel::rankNames(const FindingStore::Reader& r) {
    if (ranks_.names == r.nameCount() && ranks_.pairs == r.pairCount())
        return;
    // Only the tables and (table, column) pairs findings name: of a few
    // hundred names, a handful are tables, and asking every pair for its
    // caption took longer than the sort.
    const size_t names = size_t(r.nameCount());
    ranks_.names = qsizetype(names);
    ranks_.pairs = r.pairCount();
    std::vector<quint32> pairs;  // table * names + column
    std::vector<bool> isTable(names, false);
    for (size_t t = 0; t < names; ++t)
        for (size_t c = 0; c < names; ++c)
            if (r.pairUsed(quint16(t), quint16(c))) {
                pairs.push_back(quint32(t * names + c));
                isTable[t] = true;
            }
    std::vector<quint32> tables;
    for (size_t t = 0; t < names; ++t)
        if (isTable[t])
            tables.push_back(quint32(t));
    std::vector<QString> tableCaptions, columnCaptions;
    for (const quint32 t : tables)
        tableCaptions.push_back(tableCaption(r.name(quint16(t))));
    for (const quint32 k : pairs)
        columnCaptions.push_back(columnCaption(r.name(quint16(k / names)), r.name(quint16(k % names))));
    const std::vector<quint32> tableRank =
        denseRanks(qsizetype(tables.size()), [&](quint32 i) -> const QString& { return tableCaptions[i]; });
    const std::vector<quint32> columnRank =
        denseRanks(qsizetype(pairs.size()), [&](quint32 i) -> const QString& { return columnCaptions[i]; });
    ranks_.table.assign(names, 0);
    ranks_.column.assign(names * names, 0);
    for (size_t i = 0; i < tables.size(); ++i)
        ranks_.table[tables[i]] = tableRank[i];
    for (size_t i = 0; i < pairs.size(); ++i)
        ranks_.column[pairs[i]] = columnRank[i];
}

template <typename RankOf, typename Use>
void FindingsModel::withKey(const FindingStore::Reader& r, quint64 highest, RankOf rankOf, Use use) {
    // The rank goes in the high bits and the rule number in the low bits, so equal ranks fall back
    // to rule order, and rules stay ascending even in a descending sort. Descending subtracts from
    // highest: with highest 1, rank 0 becomes 1 and rank 1 becomes 0.
    const bool down = sortOrder_ == Qt::DescendingOrder;
    const int ruleBits = radix::bitsOf(quint64(auditRules().size()));
    use(
        [&](quint32 i) {
            const StoredFinding& f = r.at(i);
            const quint64 rank = rankOf(f);
            return ((down ? highest - rank : rank) << ruleBits) | f.rule;
        },
        (highest << ruleBits) | ((quint64(1) << ruleBits) - 1));
}

template <typename Use>
void FindingsModel::withSortKey(const FindingStore::Reader& r, Use use) {
    switch (sortColumn_) {
        case SeverityColumn:
            withKey(
                r, 1, [](const StoredFinding& f) { return quint64(severityOfRule(f.rule)); }, use);
            break;
        case RuleColumn:
            withKey(
                r, quint64(auditRules().size()), [](const StoredFinding& f) { return quint64(f.rule); }, use);
            break;
        case CodeColumn:
        case NameColumn: {
            rankEnterprises(r);
            const std::vector<quint32>& rank = sortColumn_ == CodeColumn ? ranks_.code : ranks_.name;
            withKey(
                r, quint64(r.enterpriseCount()), [&](const StoredFinding& f) { return quint64(rank[f.enterprise]); },
                use);
            break;
        }
        case MessageColumn:
            rankTexts(r);
            withKey(
                r, quint64(r.textCount()), [&](const StoredFinding& f) { return quint64(ranks_.text[f.message]); },
                use);
            break;
        case RecordColumn: {
            // Table caption, then key, then the column's caption, as one key
            // made of the three ranks: each row is looked up once.
            rankKeys(r);
            rankNames(r);
            const size_t names = size_t(r.nameCount());
            const auto top = [](const std::vector<quint32>& ranks) {
                return ranks.empty() ? quint64(0) : quint64(*std::max_element(ranks.begin(), ranks.end()));
            };
            // Each maximum decides how many bits its part takes, so the key for table, key and
            // column stays as narrow as the data allows.
            const quint64 tableTop = top(ranks_.table), textTop = top(ranks_.key), columnTop = top(ranks_.column);
            const int keyBits = radix::bitsOf(textTop), columnBits = radix::bitsOf(columnTop);
            const auto rank = [&](quint64 table, quint64 key, quint64 column) {
                return (((table << keyBits) | key) << columnBits) | column;
            };
            withKey(
                r, rank(tableTop, textTop, columnTop),
                [&](const StoredFinding& f) {
                    return rank(ranks_.table[f.table], ranks_.key[f.key], ranks_.column[f.table * names + f.column]);
                },
                use);
            break;
        }
        case RegionColumn: {
            // Regions 1 and up are sorted: those with a code come first, by code and then by name,
            // and those without a code follow. Region 0 is placed after all of them.
            std::vector<quint32> rank(size_t(r.regionCount()), 0);
            QList<int> regions;
            for (int id = 1; id < r.regionCount(); ++id)
                regions << id;
            std::sort(regions.begin(), regions.end(), [&r](int a, int b) {
                const FindingStore::Region& x = r.region(a);
                const FindingStore::Region& y = r.region(b);
                // x goes first exactly when it has a code and y has none.
                if (x.code.isEmpty() != y.code.isEmpty())
                    return y.code.isEmpty();
                return x.code != y.code ? x.code < y.code : x.name < y.name;
            });
            for (int i = 0; i < regions.size(); ++i)
                rank[size_t(regions[i])] = quint32(i);
            rank[0] = quint32(regions.size());  // the unknown region last
            withKey(
                r, quint64(regions.size()),
                [&](const StoredFinding& f) { return quint64(rank[r.enterprise(f.enterprise).region]); }, use);
            break;
        }
        // Every rank is 0, so only the rule bits order the rows.
        default:  // the rules' order, each rule's findings as found
            withKey(
                r, 0, [](const StoredFinding&) { return quint64(0); }, use);
            break;
    }
}

void FindingsModel::sortShown(const FindingStore::Reader& r) {
    // found_ is in store order, so the records are read front to back and
    // equal keys keep the order found.
    withSortKey(r, [this](auto keyOf, quint64 highest) { stableSortBy(found_, shown_, keyOf, highest, scratch_); });
}

// shown_ must already be sorted by the current key. Since added is sorted too, each upper_bound
// search starts where the previous one ended, and the merge passes over shown_ only once.
void FindingsModel::mergeIntoShown(const FindingStore::Reader& r, std::vector<quint32> added) {
    withSortKey(r, [&](auto keyOf, quint64) {
        // The added records come after every shown one in the store, so
        // each goes after the shown ones of its key.
        std::stable_sort(added.begin(), added.end(), [&](quint32 a, quint32 b) { return keyOf(a) < keyOf(b); });
        std::vector<quint32> merged;
        merged.reserve(shown_.size() + added.size());
        auto from = shown_.cbegin();
        for (const quint32 a : added) {
            const quint64 key = keyOf(a);
            const auto at =
                std::upper_bound(from, shown_.cend(), key, [&](quint64 k, quint32 i) { return k < keyOf(i); });
            merged.insert(merged.end(), from, at);
            merged.push_back(a);
            from = at;
        }
        merged.insert(merged.end(), from, shown_.cend());
        shown_.swap(merged);
    });
}

// removed lists store indices of findings that are gone; indices past the store's end are ignored.
// Findings stored after taken_ are then filtered and merged into place without sorting everything
// again.
void FindingsModel::replaced(const std::vector<quint32>& removed) {
    beginResetModel();
    {
        const FindingStore::Reader r = store_->read();
        // Its name or region may have changed with the audit.
        ranks_.enterprises = -1;
        enterpriseMatches_.clear();
        prepareTextFilter(r);
        std::vector<bool> gone(size_t(r.size()), false);
        for (const quint32 i : removed)
            if (i < gone.size())
                gone[i] = true;
        const auto isGone = [&gone](quint32 i) { return gone[i]; };
        found_.erase(std::remove_if(found_.begin(), found_.end(), isGone), found_.end());
        shown_.erase(std::remove_if(shown_.begin(), shown_.end(), isGone), shown_.end());
        std::vector<quint32> added;
        for (; taken_ < r.size(); ++taken_)
            if (accepts(r, r.at(taken_)))
                added.push_back(quint32(taken_));
        found_.insert(found_.end(), added.begin(), added.end());
        mergeIntoShown(r, std::move(added));
    }
    // Keeps at least one batch fetched and never more rows than remain, so a view scrolled deep
    // into the list stays there when rows go.
    fetched_ = std::min(shownCount(), std::max(fetched_, kFetchBatch));
    endResetModel();
}

Finding FindingsModel::finding(int row) const {
    // A row outside the list gives an empty Finding.
    if (row < 0 || size_t(row) >= shown_.size())
        return {};
    return store_->finding(shown_[size_t(row)]);
}

const QString& FindingsModel::tableCaptionOf(const FindingStore::Reader& r, quint16 table) const {
    auto it = tableCaptions_.constFind(table);
    if (it == tableCaptions_.constEnd())
        it = tableCaptions_.insert(table, tableCaption(r.name(table)));
    return *it;
}

const QString& FindingsModel::columnCaptionOf(const FindingStore::Reader& r, quint16 table, quint16 column) const {
    // Table in the high 16 bits, column in the low 16 bits.
    const quint32 pair = (quint32(table) << 16) | column;
    auto it = columnCaptions_.constFind(pair);
    if (it == columnCaptions_.constEnd())
        it = columnCaptions_.insert(pair, columnCaption(r.name(table), r.name(column)));
    return *it;
}

// Built the same way as recordCaption, but from the store's indices and with cached captions; the
// filter matches against this same text.
QString FindingsModel::recordTextOf(const FindingStore::Reader& r, const StoredFinding& f) const {
    QString text = tableCaptionOf(r, f.table);
    if (const QString& key = r.text(f.key); !key.isEmpty())
        text += QLatin1Char(' ') + shownKey(key);
    if (const QString& column = columnCaptionOf(r, f.table, f.column); !column.isEmpty())
        text += QLatin1Char(' ') + column;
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
            // A rule number the rules do not know shows an empty id.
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

// All columns of the row joined by tabs, as for copying to the clipboard.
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

// Only fetched rows are reported; the remaining rows come through fetchMore.
int FindingsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(fetched_); }

int FindingsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

// Answers display, tooltip and colour only. Only Error severities are coloured red, and only in
// the severity column. The record column's tooltip adds the message on a second line.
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
    // Sections past the captions get an empty header.
    return captions.value(section);
}

}  // namespace audit
