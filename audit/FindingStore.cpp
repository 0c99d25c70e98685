/*
 * Keeps audit findings as fixed-size numeric records whose texts, table and column names,
 * enterprises and regions are each stored once and named by id. add() looks up or creates those
 * ids, bumps the per-rule, per-region count and appends a record. removeRule() and
 * replaceEnterprise() only flag records removed, so positions stay valid, size() still counts
 * them, and liveCount() and the counts drop. Writers take the unique lock, readers the shared one,
 * and findingLocked() turns a record back into a Finding.
 */
#include "audit/FindingStore.h"

#include <algorithm>

#include "audit/AuditScope.h"
#include "audit/Rules.h"

namespace audit {

// Id 0 of texts, names and regions is the empty string, so an empty key, an empty column and the
// unknown region all map to 0. counts_ gets one row per rule plus one, and each row starts with a
// single slot for region 0.
FindingStore::FindingStore() {
    texts_.push_back(QString());
    textIds_.insert(QString(), 0);
    names_.push_back(QString());
    nameIds_.insert(QString(), 0);
    regions_.push_back({});
    regionIds_.insert(QString(), 0);
    counts_.assign(size_t(auditRules().size()) + 1, std::vector<qsizetype>(1, 0));
}

// Keys and messages share this one pool, so equal texts share an id whichever role they play.
quint32 FindingStore::textId(const QString& text) {
    const auto it = textIds_.constFind(text);
    if (it != textIds_.constEnd())
        return *it;
    const auto id = quint32(texts_.size());
    texts_.push_back(text);
    textIds_.insert(text, id);
    return id;
}

quint16 FindingStore::nameId(const QString& name) {
    const auto it = nameIds_.constFind(name);
    if (it != nameIds_.constEnd())
        return *it;
    // Ids are quint16, so this throws once 0xffff names exist rather than wrapping to an id
    // already in use.
    if (names_.size() >= 0xffff)
        throw std::length_error("too many table and column names in the audit's findings");
    const auto id = quint16(names_.size());
    names_.push_back(name);
    nameIds_.insert(name, id);
    return id;
}

// Regions are found by name alone, so the code given the first time a name is seen is the one
// kept. A new region adds a zero slot to every rule's row, which keeps counts_[rule][region] in
// range.
quint16 FindingStore::regionId(const QString& name, const QString& code) {
    if (name.isEmpty())
        return 0;
    const auto it = regionIds_.constFind(name);
    if (it != regionIds_.constEnd())
        return *it;
    if (regions_.size() >= 0xffff)
        throw std::length_error("too many regions in the audit's findings");
    const auto id = quint16(regions_.size());
    regions_.push_back({name, code});
    regionIds_.insert(name, id);
    for (std::vector<qsizetype>& perRule : counts_)
        perRule.push_back(0);
    return id;
}

// Runs of findings for one enterprise skip the hash. An enterprise first seen with a null `e`
// keeps an empty name and region 0 through later calls here; only replaceEnterprise changes them.
quint32 FindingStore::enterpriseId(const QString& code, const ScopedEnterprise* e) {
    if (!lastCode_.isNull() && code == lastCode_)
        return lastEnterprise_;
    quint32 id;
    const auto it = enterpriseIds_.constFind(code);
    if (it != enterpriseIds_.constEnd()) {
        id = *it;
    } else {
        id = quint32(enterprises_.size());
        enterprises_.push_back({code, e ? e->name : QString(), e ? regionId(e->region, e->regionCode) : quint16(0)});
        enterpriseIds_.insert(code, id);
    }
    lastCode_ = code;
    lastEnterprise_ = id;
    return id;
}

// Rows of pairs_ grow on demand, and pairCount_ counts each distinct (table, column) pair once.
void FindingStore::notePair(quint16 table, quint16 column) {
    if (table >= pairs_.size())
        pairs_.resize(size_t(table) + 1);
    std::vector<bool>& columns = pairs_[table];
    if (column >= columns.size())
        columns.resize(size_t(column) + 1, false);
    if (!columns[column]) {
        columns[column] = true;
        ++pairCount_;
    }
}

// The finding counts under its enterprise's region as it stands now, which removal later has to
// match.
void FindingStore::append(const StoredFinding& f) {
    records_.push_back(f);
    ++live_;
    ++counts_[f.rule][enterprises_[f.enterprise].region];
}

void FindingStore::add(int rule, const QString& code, const ScopedEnterprise* enterprise, const QString& table,
                       const QStringList& key, const QString& column, const QString& message) {
    const std::unique_lock<std::shared_mutex> lock(mutex_);
    StoredFinding f;
    f.rule = quint8(rule);
    f.enterprise = enterpriseId(code, enterprise);
    // The key is joined and interned only when it differs from the previous finding's key, or for
    // the first record. For example, five findings on key {"001","002"} in a row cost one lookup.
    if (key != lastKey_ || records_.size() == 0) {
        lastKey_ = key;
        lastKeyId_ = textId(key.join(kKeySeparator));
        if (lastKeyId_ >= keyTexts_.size())
            keyTexts_.resize(size_t(lastKeyId_) + 1, false);
        keyTexts_[lastKeyId_] = true;
    }
    f.key = lastKeyId_;
    f.message = textId(message);
    f.table = nameId(table);
    f.column = nameId(column);
    notePair(f.table, f.column);
    append(f);
}

// Only records from position `from` on are scanned. Earlier ones, and all positions, stay as they
// are.
void FindingStore::removeRule(int rule, qsizetype from) {
    const std::unique_lock<std::shared_mutex> lock(mutex_);
    for (size_t i = size_t(from); i < records_.size(); ++i) {
        StoredFinding& f = records_[i];
        if (f.rule == rule && !f.removed) {
            f.removed = true;
            --live_;
            --counts_[f.rule][enterprises_[f.enterprise].region];
        }
    }
}

// The other store is read under its own lock, and that lock is released before this store's lock
// is taken, so the two are never held at once.
qsizetype FindingStore::replaceEnterprise(const QString& code, const FindingStore& other,
                                          std::vector<quint32>* removedAt) {
    // Read first: the two stores have locks of their own.
    struct Copied {
        int rule;
        QString code;
        ScopedEnterprise enterprise;
        bool known;
        QString table, column, message;
        QStringList key;
    };
    std::vector<Copied> copies;
    {
        const Reader r = other.read();
        for (qsizetype i = 0; i < r.size(); ++i) {
            const StoredFinding& f = r.at(i);
            if (f.removed)
                continue;
            const Enterprise& e = r.enterprise(f.enterprise);
            const Region& region = r.region(e.region);
            // An empty key text becomes an empty list, matching what add() stored for an empty
            // key.
            copies.push_back({f.rule, e.code, {e.name, region.name, region.code}, true, r.name(f.table),
                              r.name(f.column), r.text(f.message),
                              r.text(f.key).isEmpty() ? QStringList() : r.text(f.key).split(kKeySeparator)});
        }
    }
    // If `code` is unknown here, nothing is removed and the copies are simply added, which creates
    // the enterprise.
    qsizetype removed = 0;
    {
        const std::unique_lock<std::shared_mutex> lock(mutex_);
        const auto it = enterpriseIds_.constFind(code);
        if (it != enterpriseIds_.constEnd()) {
            const quint32 id = *it;
            for (size_t i = 0; i < records_.size(); ++i) {
                StoredFinding& f = records_[i];
                if (f.enterprise == id && !f.removed) {
                    f.removed = true;
                    --live_;
                    // The old region is decremented before the region is updated below, so each
                    // count drops where it was raised.
                    --counts_[f.rule][enterprises_[f.enterprise].region];
                    ++removed;
                    if (removedAt)
                        removedAt->push_back(quint32(i));
                }
            }
            // The clerk may have corrected its name or county: its new
            // findings count where it is now.
            if (!copies.empty()) {
                Enterprise& e = enterprises_[id];
                e.name = copies.front().enterprise.name;
                // This happens before the copies are re-added, so append() counts them in the new
                // region.
                e.region = regionId(copies.front().enterprise.region, copies.front().enterprise.regionCode);
            }
        }
    }
    // add() takes the unique lock itself, so it runs only after the block above has released it.
    for (const Copied& c : copies)
        add(c.rule, c.code, &c.enterprise, c.table, c.key, c.column, c.message);
    return removed;
}

qsizetype FindingStore::size() const {
    const std::shared_lock<std::shared_mutex> lock(mutex_);
    return qsizetype(records_.size());
}

qsizetype FindingStore::liveCount() const {
    const std::shared_lock<std::shared_mutex> lock(mutex_);
    return live_;
}

qsizetype FindingStore::count(int rule, int region) const {
    const std::shared_lock<std::shared_mutex> lock(mutex_);
    // A rule or region out of range counts as 0 instead of throwing.
    if (rule < 0 || size_t(rule) >= counts_.size() || region < 0 || size_t(region) >= regions_.size())
        return 0;
    return counts_[size_t(rule)][size_t(region)];
}

qsizetype FindingStore::count(int rule) const {
    const std::shared_lock<std::shared_mutex> lock(mutex_);
    if (rule < 0 || size_t(rule) >= counts_.size())
        return 0;
    qsizetype n = 0;
    for (const qsizetype c : counts_[size_t(rule)])
        n += c;
    return n;
}

FindingStore::Region FindingStore::region(int id) const {
    const std::shared_lock<std::shared_mutex> lock(mutex_);
    return regions_.at(size_t(id));
}

// A region is listed only when some rule counts a finding in it. Region 0 is set aside and
// appended last.
QList<int> FindingStore::regionsInOrder() const {
    const std::shared_lock<std::shared_mutex> lock(mutex_);
    QList<int> ids;
    bool unknown = false;
    for (size_t id = 0; id < regions_.size(); ++id) {
        qsizetype n = 0;
        for (const std::vector<qsizetype>& perRule : counts_)
            n += perRule[id];
        if (n == 0)
            continue;
        if (id == 0)
            unknown = true;
        else
            ids << int(id);
    }
    // Regions by their code; branches (no code) after them by name.
    std::sort(ids.begin(), ids.end(), [this](int a, int b) {
        const Region& x = regions_[size_t(a)];
        const Region& y = regions_[size_t(b)];
        // Coded regions sort before codeless ones. For example, codes "110000" and "" put the
        // coded region first, and two codeless branches then order by name.
        if (x.code.isEmpty() != y.code.isEmpty())
            return y.code.isEmpty();
        return x.code != y.code ? x.code < y.code : x.name < y.name;
    });
    if (unknown)
        ids << 0;
    return ids;
}

// The caller must hold the lock. A rule index past auditRules() leaves the rule empty and the
// severity Error.
Finding FindingStore::findingLocked(qsizetype i) const {
    const StoredFinding& s = records_[size_t(i)];
    const QList<Rule>& rules = auditRules();
    const Enterprise& e = enterprises_[s.enterprise];
    Finding f;
    if (s.rule < rules.size()) {
        f.rule = rules[s.rule].id;
        f.severity = rules[s.rule].severity;
    }
    f.qyzzjgdm = e.code;
    f.qymc = e.name;
    f.region = regions_[e.region].name;
    f.table = names_[s.table];
    const QString& key = texts_[s.key];
    if (!key.isEmpty())
        f.key = key.split(kKeySeparator);
    f.column = names_[s.column];
    f.message = texts_[s.message];
    return f;
}

Finding FindingStore::finding(qsizetype i) const {
    const std::shared_lock<std::shared_mutex> lock(mutex_);
    return findingLocked(i);
}

// start[r+1] counts rule r, and the prefix sums turn those counts into offsets. For example, rule
// 0 with 2 findings and rule 1 with 1 gives start {0,2,3,…}, and each placement then advances its
// rule's offset.
std::vector<quint32> FindingStore::ruleOrder() const {
    const std::shared_lock<std::shared_mutex> lock(mutex_);
    // A counting sort: stable, so each rule keeps the order found.
    std::vector<size_t> start(counts_.size() + 1, 0);
    for (size_t i = 0; i < records_.size(); ++i)
        if (!records_[i].removed)
            ++start[records_[i].rule + 1];
    for (size_t r = 1; r < start.size(); ++r)
        start[r] += start[r - 1];
    std::vector<quint32> order = std::vector<quint32>(size_t(live_));
    for (size_t i = 0; i < records_.size(); ++i)
        if (!records_[i].removed)
            order[start[records_[i].rule]++] = quint32(i);
    return order;
}

Findings FindingStore::findings() const {
    // ruleOrder() takes and releases the shared lock itself, so this lock is taken only after it
    // returns.
    const std::vector<quint32> order = ruleOrder();
    const std::shared_lock<std::shared_mutex> lock(mutex_);
    Findings all;
    all.reserve(qsizetype(order.size()));
    for (const quint32 i : order)
        all << findingLocked(i);
    return all;
}

}  // namespace audit
