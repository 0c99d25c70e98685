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

struct Cipher::Schedule {
    explicit Schedule(const QByteArray& keyText) {
        const QByteArray key = foldKey(keyText);
        DES_cblock block;
        memcpy(block, key.constData(), 8);
        // Parity bits are ignored, as DES prescribes; weak keys are allowed
        // because the key texts are what the data was written with.
        DES_set_key_unchecked(&block, &schedule);
        OPENSSL_cleanse(block, sizeof block);
    }
    ~Schedule() { OPENSSL_cleanse(&schedule, sizeof schedule); }
    Schedule(const Schedule&) = delete;
    Schedule& operator=(const Schedule&) = delete;

    // Runs every 8-byte block of `bytes` (a multiple of 8) through DES.
    QByteArray run(const QByteArray& bytes, bool encrypting) const {
        QByteArray out(bytes.size(), '\0');
        // The libcrypto call takes a non-const schedule but only reads it.
        auto* keys = const_cast<DES_key_schedule*>(&schedule);
        for (qsizetype at = 0; at < bytes.size(); at += 8) {
            DES_cblock in;
            DES_cblock result;
            memcpy(in, bytes.constData() + at, 8);
            DES_ecb_encrypt(&in, &result, keys, encrypting ? DES_ENCRYPT : DES_DECRYPT);
            memcpy(out.data() + at, result, 8);
        }
        return out;
    }

    DES_key_schedule schedule;
};

Cipher::Cipher(const QByteArray& keyText) : schedule_(std::make_shared<const Schedule>(keyText)) {}

QByteArray foldKey(const QByteArray& keyText) {
    QByteArray key(8, '\0');
    for (qsizetype i = 1; i <= keyText.size(); ++i) {
        const int slot = int(i % 8);
        key[slot] = char(quint8(quint8(key[slot]) + quint8(keyText[i - 1])));
    }
    return key;
}

QByteArray Cipher::encrypt(const QByteArray& data) const {
    return schedule_->run(zeroFilled(data), true).toHex().toUpper();
}

QByteArray Cipher::decrypt(const QByteArray& data) const {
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
    QByteArray plain = schedule_->run(zeroFilled(bytes), false);
    const qsizetype zero = plain.indexOf('\0');
    if (zero >= 0)
        plain.truncate(zero);
    return plain;
}

QString Cipher::encryptColumn(const QString& plain) const { return QString::fromLatin1(encrypt(plain.toUtf8())); }

QString Cipher::decryptColumn(const QString& stored) const { return QString::fromUtf8(decrypt(stored.toUtf8())); }

QByteArray encrypt(const QByteArray& data, const QByteArray& keyText) { return Cipher(keyText).encrypt(data); }

QByteArray decrypt(const QByteArray& data, const QByteArray& keyText) {
    // Text that is no cipher needs no key schedule.
    return data.isEmpty() ? data : Cipher(keyText).decrypt(data);
}

QString encryptColumn(const QByteArray& keyText, const QString& plain) { return Cipher(keyText).encryptColumn(plain); }

QString decryptColumn(const QByteArray& keyText, const QString& stored) {
    return Cipher(keyText).decryptColumn(stored);
}

}  // namespace fields::NewDES
