#pragma once
// The fingerprint of an enterprise's rows: what they hold, value types
// included (7700 and "7700" differ), and not where they stand, so rows an
// import wrote again exactly as they were count as unchanged. Each row is
// hashed on its own and a table's row hashes are sorted before they go into
// the whole, so neither row numbers nor the order rows came in count.
//
// The journal keeps the fingerprint of each enterprise after an import and
// compares it with the rows when the import is taken back, so this form is
// part of every stored journal and must not drift.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QVariant>

#include "facilities/Sha256.h"

namespace facilities {

class RowFingerprint {
  public:
    // The values of one row, in the table's column order (row numbers left out).
    void addNull();
    void addInteger(qint64 v);
    void addReal(double v);
    void addText(QByteArrayView utf8);
    void addBlob(QByteArrayView bytes);
    // A value read into a QVariant, as the engine gave it.
    void addValue(const QVariant& v);
    void endRow();
    // After the last row of a table (also of a table without rows).
    void endTable(const QString& table);
    // Lower-case hexadecimal.
    QString result();

  private:
    Sha256 whole_;
    Sha256 row_;
    QByteArray buffer_;
    QList<QByteArray> rows_;
};

}  // namespace facilities
