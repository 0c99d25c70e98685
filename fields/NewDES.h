#pragma once
// The cipher of the stored warehouse and tank coordinates: DES in ECB mode
// with a key folded from a short key text, stored as upper-case hex.
//
// Every function is pure and never fails: text that is not hexadecimal comes
// back from decrypt unchanged, so a column still holding a plain number shows
// that number. The free functions build the key schedule for the one call;
// whoever deciphers a whole column keeps a Cipher per key instead, since the
// schedule costs more than the block it runs.
#include <QByteArray>
#include <QString>

#include <memory>

namespace fields::NewDES {

// One key text's schedule, built once; the same bytes out as the free
// functions below. Copies share the schedule; it is wiped with the last one.
class Cipher {
  public:
    explicit Cipher(const QByteArray& keyText);

    QByteArray encrypt(const QByteArray& data) const;
    QByteArray decrypt(const QByteArray& data) const;
    QString encryptColumn(const QString& plain) const;
    QString decryptColumn(const QString& stored) const;

  private:
    struct Schedule;
    std::shared_ptr<const Schedule> schedule_;
};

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
