#include "exchange/PackageRun.h"

#include <QDir>
#include <QTemporaryFile>

#include <zip.h>

#include <algorithm>
#include <memory>

#include "db/Connection.h"
#include "db/Schema.h"
#include "exchange/ExchangeColumns.h"

namespace exchange {

namespace {

// The leading bytes of a package's database member (which hold its key's
// salt), read without unpacking the package; empty when the package carries
// no database or cannot be read. Only a hint: the import checks the package
// in full.
QByteArray databaseHead(const QString& zipPath, qint64 bytes) {
    int code = 0;
    std::unique_ptr<zip_t, decltype(&zip_discard)> z(
        zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &code), &zip_discard);
    if (!z)
        return {};
    const zip_int64_t count = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(z.get(), zip_uint64_t(i), 0);
        if (!name || !QByteArray(name).toLower().endsWith(".db"))
            continue;
        std::unique_ptr<zip_file_t, decltype(&zip_fclose)> f(zip_fopen_index(z.get(), zip_uint64_t(i), 0), &zip_fclose);
        if (!f)
            return {};
        QByteArray head(bytes, Qt::Uninitialized);
        const zip_int64_t n = zip_fread(f.get(), head.data(), zip_uint64_t(bytes));
        return n == bytes ? head : QByteArray();
    }
    return {};
}

void removeCode(QStringList& codes, const QString& key) {
    codes.removeIf([&key](const QString& code) { return code.toUpper() == key; });
}

template <typename Enterprise>
void removeCode(QList<Enterprise>& list, const QString& key) {
    list.removeIf([&key](const Enterprise& e) { return e.code.toUpper() == key; });
}

// An earlier package's copy that a later one replaced: it neither adds nor
// replaces anything in the end, and its rows are not among the package's.
void forget(PackageOutcome& o, const QString& key, const TableRowCounts& rows) {
    removeCode(o.added, key);
    removeCode(o.replaced, key);
    removeCode(o.older, key);
    removeCode(o.outside, key);
    for (const auto& [table, n] : rows)
        for (auto& counted : o.rows)
            if (counted.first == table)
                counted.second = std::max(0, counted.second - n);
}

}  // namespace

PackageRun::PackageRun(db::Connection& c, const QString& programFolder, const QString& key,
                       const ImportOptions& options)
    : c_(c), programFolder_(programFolder), key_(key), options_(options) {}

void PackageRun::importData(const QString& zipPath, const QString& nextZipPath) {
    deriveKeyAhead(zipPath);  // ready already when it was the previous one's next
    if (!nextZipPath.isEmpty())
        deriveKeyAhead(nextZipPath);
    RunView seen;
    seenRows_.clear();
    PackageOutcome o = importDataPackage(
        c_, programFolder_, key_, zipPath, options_,
        [this, &seen](const QList<EnterpriseCopy>& carried, const QHash<QString, EnterpriseCopy>& storedNow) {
            seen = view(carried, storedNow);
            return seen;
        });
    outcomes_ << o;
    rowsByEnterprise_ << seenRows_;
    if (!outcomes_.last().refused())
        settle(int(outcomes_.size()) - 1, seen);
}

void PackageRun::deriveKeyAhead(const QString& zipPath) const {
    // The key hangs on the salt alone, so a file holding just the database's
    // first page bytes is enough to start it; the derivation is found again
    // by password and salt when the unpacked database is attached.
    constexpr qint64 kHeadBytes = 16;
    const QByteArray head = databaseHead(zipPath, kHeadBytes);
    const QString temp = programFolder_ + QStringLiteral("temp");
    if (head.isEmpty() || !QDir().mkpath(temp))
        return;
    QTemporaryFile salt(temp + QStringLiteral("/salt-XXXXXX"));
    if (!salt.open() || salt.write(head) != head.size() || !salt.flush())
        return;
    db::deriveKeyAhead(salt.fileName(), key_);
}

RunView PackageRun::view(const QList<EnterpriseCopy>& carried, const QHash<QString, EnterpriseCopy>& storedNow) const {
    seenRows_.clear();
    for (const EnterpriseCopy& e : carried)
        seenRows_.insert(e.code.trimmed().toUpper(), e.rows);
    RunView v;
    for (const EnterpriseCopy& e : carried) {
        const QString key = e.code.toUpper();
        const auto held = holders_.constFind(key);
        if (held == holders_.cend()) {
            const auto stored = storedNow.constFind(key);
            v.storedBefore.insert(key,
                                  stored == storedNow.cend() ? std::nullopt : std::optional<EnterpriseCopy>(*stored));
            continue;
        }
        // What is stored now is the held copy; what counts is what the
        // office had before the run.
        v.storedBefore.insert(key, held->storedBefore);
        // The later package wins a tie.
        if (changedBefore(e.changed, held->copy.changed))
            v.leaveOut.insert(key);
    }
    return v;
}

void PackageRun::settle(int index, const RunView& v) {
    for (const EnterpriseCopy& e : outcomes_[index].carried) {
        const QString key = e.code.toUpper();
        const auto held = holders_.find(key);
        if (v.leaveOut.contains(key)) {
            PackageOutcome& keeper = outcomes_[held->outcome];
            outcomes_[index].superseded.append({e.code, e.name, keeper.file});
            keeper.prevailed.append({held->copy.code, held->copy.name, outcomes_[index].file});
            continue;
        }
        const std::optional<EnterpriseCopy> before = v.storedBefore.value(key);
        if (before && !options_.overwrite)
            continue;  // kept as stored: this package wrote nothing of it
        if (held != holders_.end()) {
            PackageOutcome& earlier = outcomes_[held->outcome];
            earlier.superseded.append({held->copy.code, held->copy.name, outcomes_[index].file});
            outcomes_[index].prevailed.append({e.code, e.name, earlier.file});
            forget(earlier, key, rowsByEnterprise_.value(held->outcome).value(key));
        }
        holders_.insert(key, Holder{index, e, before});
    }
}

}  // namespace exchange
