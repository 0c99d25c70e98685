#pragma once
// The cipher of the stored warehouse and tank coordinates: DES in ECB mode
// with a key folded from a short key text, stored as upper-case hex.
//
// Both functions are pure (the key schedule lives for one call) and never
// fail: text that is not hexadecimal comes back from decrypt unchanged, so a
// column still holding a plain number shows that number.
#include <QByteArray>
#include <QString>

namespace fields::NewDES {

// Key text -> the 8 DES key bytes: character i (from 1) is added to byte
// (i mod 8), modulo 256. "abc" -> 00 61 62 63 00 00 00 00.
QByteArray foldKey(const QByteArray& keyText);

// Zero-filled 8-byte blocks (at least one), each enciphered on its own, as
// upper-case hex (16 digits per block).
QByteArray encrypt(const QByteArray& data, const QByteArray& keyText);

// Hex (either case, a last odd digit read alone) -> deciphered bytes, cut
// before the first zero byte. Non-hex or empty input is returned unchanged.
QByteArray decrypt(const QByteArray& data, const QByteArray& keyText);

// A coordinate text as a column stores it, and back, with the column's key
// text (a conf.ini setting the caller reads; UTF-8 bytes, in practice
// digits, sign and point).
QString encryptColumn(const QByteArray& keyText, const QString& plain);
QString decryptColumn(const QByteArray& keyText, const QString& stored);

}  // namespace fields::NewDES
