/*
 * Builds an order-independent fingerprint of table rows. Each value is written with a type tag,
 * and text and blobs also carry their length. endRow reduces a row's bytes to one value. endTable
 * sorts a table's row values and feeds them to the whole, preceded by the table name and row
 * count. result gives the whole as hex.
 */
#include "facilities/RowFingerprint.h"

#include <algorithm>

namespace facilities {

void RowFingerprint::addNull() { buffer_ += "N|"; }

void RowFingerprint::addInteger(qint64 v) {
    buffer_ += 'I';
    buffer_ += QByteArray::number(v);
    buffer_ += '|';
}

void RowFingerprint::addReal(double v) {
    buffer_ += 'R';
    // Seventeen significant digits print each distinct double differently.
    buffer_ += QByteArray::number(v, 'g', 17);
    buffer_ += '|';
}

// The length prefix keeps "ab"+"c" apart from "a"+"bc".
void RowFingerprint::addText(QByteArrayView utf8) {
    buffer_ += 'T';
    buffer_ += QByteArray::number(utf8.size());
    buffer_ += ':';
    buffer_ += utf8;
    buffer_ += '|';
}

void RowFingerprint::addBlob(QByteArrayView bytes) {
    buffer_ += 'B';
    buffer_ += QByteArray::number(bytes.size());
    buffer_ += ':';
    buffer_ += bytes;
    buffer_ += '|';
}

void RowFingerprint::addValue(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::UnknownType:
            addNull();
            break;
        case QMetaType::LongLong:
            addInteger(v.toLongLong());
            break;
        case QMetaType::Double:
            addReal(v.toDouble());
            break;
        case QMetaType::QByteArray:
            addBlob(v.toByteArray());
            break;
        // Every other type, integers narrower than 64 bits included, is written as text.
        default:
            addText(v.toString().toUtf8());
    }
}

void RowFingerprint::endRow() {
    row_.add(buffer_);
    rows_ << row_.result();
    buffer_.clear();
}

void RowFingerprint::endTable(const QString& table) {
    // Sorting makes row order irrelevant; the count in the header keeps duplicated rows from
    // matching fewer rows.
    std::sort(rows_.begin(), rows_.end());
    whole_.add(table.toUtf8() + '#' + QByteArray::number(rows_.size()) + '\n');
    for (const QByteArray& r : std::as_const(rows_))
        whole_.add(r);
    rows_.clear();
}

QString RowFingerprint::result() { return QString::fromLatin1(whole_.result().toHex()); }

}  // namespace facilities
