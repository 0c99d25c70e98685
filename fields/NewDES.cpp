#include "fields/NewDES.h"

// The single-DES block functions of libcrypto are marked deprecated in
// OpenSSL 3 but stay available without loading the legacy provider; the
// stored coordinates were written with single DES, so this is what reads them.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/des.h>
#include <openssl/crypto.h>

#include <cstring>

namespace fields::NewDES {

namespace {

class Schedule {
  public:
    explicit Schedule(const QByteArray& keyText) {
        const QByteArray key = foldKey(keyText);
        DES_cblock block;
        memcpy(block, key.constData(), 8);
        // Parity bits are ignored, as DES prescribes; weak keys are allowed
        // because the key texts are what the data was written with.
        DES_set_key_unchecked(&block, &schedule_);
        OPENSSL_cleanse(block, sizeof block);
    }
    ~Schedule() { OPENSSL_cleanse(&schedule_, sizeof schedule_); }
    Schedule(const Schedule&) = delete;
    Schedule& operator=(const Schedule&) = delete;

    // Runs every 8-byte block of `bytes` (a multiple of 8) through DES.
    QByteArray run(const QByteArray& bytes, bool encrypting) {
        QByteArray out(bytes.size(), '\0');
        for (qsizetype at = 0; at < bytes.size(); at += 8) {
            DES_cblock in;
            DES_cblock result;
            memcpy(in, bytes.constData() + at, 8);
            DES_ecb_encrypt(&in, &result, &schedule_, encrypting ? DES_ENCRYPT : DES_DECRYPT);
            memcpy(out.data() + at, result, 8);
        }
        return out;
    }

  private:
    DES_key_schedule schedule_;
};

QByteArray zeroFilled(QByteArray bytes) {
    const qsizetype blocks = qMax<qsizetype>(1, (bytes.size() + 7) / 8);
    bytes.append(QByteArray(blocks * 8 - bytes.size(), '\0'));
    return bytes;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

QByteArray foldKey(const QByteArray& keyText) {
    QByteArray key(8, '\0');
    for (qsizetype i = 1; i <= keyText.size(); ++i) {
        const int slot = int(i % 8);
        key[slot] = char(quint8(quint8(key[slot]) + quint8(keyText[i - 1])));
    }
    return key;
}

QByteArray encrypt(const QByteArray& data, const QByteArray& keyText) {
    Schedule schedule(keyText);
    return schedule.run(zeroFilled(data), true).toHex().toUpper();
}

QByteArray decrypt(const QByteArray& data, const QByteArray& keyText) {
    if (data.isEmpty())
        return data;
    QByteArray bytes;
    bytes.reserve(data.size() / 2 + 1);
    for (qsizetype at = 0; at < data.size(); at += 2) {
        const int high = hexDigit(data[at]);
        if (high < 0)
            return data;
        if (at + 1 == data.size()) {
            bytes.append(char(high));  // odd length: the last digit alone
            break;
        }
        const int low = hexDigit(data[at + 1]);
        if (low < 0)
            return data;
        bytes.append(char(high * 16 + low));
    }
    Schedule schedule(keyText);
    QByteArray plain = schedule.run(zeroFilled(bytes), false);
    const qsizetype zero = plain.indexOf('\0');
    if (zero >= 0)
        plain.truncate(zero);
    return plain;
}

QString encryptColumn(const QByteArray& keyText, const QString& plain) {
    return QString::fromLatin1(encrypt(plain.toUtf8(), keyText));
}

QString decryptColumn(const QByteArray& keyText, const QString& stored) {
    return QString::fromUtf8(decrypt(stored.toUtf8(), keyText));
}

}  // namespace fields::NewDES
