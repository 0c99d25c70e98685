#pragma once
// Which rows of an import can be inserted without first looking for a
// stored row of the same key. An enterprise that had no rows of a table
// when its first row came can only meet rows the import wrote itself; their
// keys are remembered as the key columns compare them (TEXT COLLATE NOCASE:
// ASCII letters without regard to case), so a data workbook of 50,000 new
// rows does not search the key index 50,000 times for nothing.
//
// Anything that is not plain text, or a write this list does not see (rows
// copied from a package), makes the table's rows look for stored ones again.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace facilities {

class WrittenKeys {
  public:
    // `keyNames`: the key columns by which the table's rows are matched.
    explicit WrittenKeys(QStringList keyNames);

    const QStringList& keyNames() const { return keyNames_; }
    // A write this list cannot follow: from now on every row searches.
    void forget() { usable_ = false; }

    // The row's key (`keys`: indexes into `values`; `enterprise`: the index
    // of the enterprise code among `values`), as a hash, when the row surely
    // matches no row in the table: its enterprise had no rows (asked of
    // `hasRows` once per enterprise) and no row with a key of that hash was
    // written since. The caller inserts the row and hands the key to
    // inserted().
    std::optional<quint64> newKey(const QVariantList& values, const QList<int>& keys, int enterprise,
                                  const std::function<bool(const QVariant&)>& hasRows);
    void inserted(quint64 key) { keys_.insert(key); }
    // A row written the long way: a key that is not plain text could equal
    // a later row's under the engine's conversions, which this list does not
    // follow (a key with a NULL part equals nothing).
    void wroteOther(const QVariantList& values, const QList<int>& keys);

  private:
    QStringList keyNames_;
    bool usable_ = true;
    QHash<QString, bool> enterpriseHadRows_;  // by folded code
    std::optional<QString> lastCode_;         // the enterprise of the row before, as given
    bool lastHadRows_ = true;
    QSet<quint64> keys_;  // hashes of the folded keys written for enterprises without rows
};

}  // namespace facilities
