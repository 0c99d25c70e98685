#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>

#include <cstring>
#include <random>

// The reference below calls libcrypto's DES directly, as every call once did.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/des.h>

#include "fields/NewDES.h"

namespace {

using fields::NewDES::decrypt;
using fields::NewDES::encrypt;
using fields::NewDES::foldKey;

// The key text that folds to the given 8 key bytes: character i lands in
// byte i mod 8, so bytes 1..7 come first and byte 0 last.
QByteArray keyTextFor(const char* hexKey) {
    const QByteArray key = QByteArray::fromHex(hexKey);
    return key.mid(1) + key.left(1);
}

// Published DES known answers (FIPS 81 example, the classic textbook pair,
// and the first variable-key and variable-plaintext entries of the NIST
// validation tables). They show libcrypto is wired with the right key bit
// order and that parity bits do not count.
TEST(NewDES, MatchesPublishedKnownAnswers) {
    struct Vector {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Vector vectors[] = {
        {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
        {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
        {"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},
        {"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
        {"0000000000000000", "8000000000000000", "95F8A5E5DD31D900"},  // parity ignored
    };
    for (const Vector& v : vectors) {
        const QByteArray keyText = keyTextFor(v.key);
        ASSERT_EQ(foldKey(keyText).toHex().toUpper(), QByteArray(v.key));
        EXPECT_EQ(encrypt(QByteArray::fromHex(v.plain), keyText), QByteArray(v.cipher)) << v.key;
    }
    // Deciphering the first one gives the plain text back ("Now is t").
    EXPECT_EQ(decrypt("3FA40E8A984D4815", keyTextFor("0123456789ABCDEF")), QByteArray("Now is t"));
}

TEST(NewDES, FoldsKeyTexts) {
    EXPECT_EQ(foldKey("abc").toHex(' ').toUpper(), QByteArray("00 61 62 63 00 00 00 00"));
    EXPECT_EQ(foldKey("MQTZ").toHex(' ').toUpper(), QByteArray("00 4D 51 54 5A 00 00 00"));
    EXPECT_EQ(foldKey("ABCDEFGHIJ").toHex(' ').toUpper(), QByteArray("48 8A 8C 43 44 45 46 47"));
    EXPECT_EQ(foldKey("").toHex(), QByteArray("0000000000000000"));
    // Only the folded bytes count: a text that folds alike is the same key.
    const QByteArray same = QByteArray::fromHex("8A8C434445464748");
    ASSERT_EQ(foldKey(same), foldKey("ABCDEFGHIJ"));
    EXPECT_EQ(encrypt("116.397128", same), encrypt("116.397128", "ABCDEFGHIJ"));
    EXPECT_NE(encrypt("116.397128", "MQTZ"), encrypt("116.397128", "MQTX"));
}

TEST(NewDES, BlocksAndRoundTrips) {
    const QByteArray key = "MQTZ";
    EXPECT_EQ(encrypt("", key).size(), 16);
    EXPECT_EQ(decrypt(encrypt("", key), key), QByteArray(""));
    EXPECT_EQ(encrypt("12345678", key).size(), 16);
    EXPECT_EQ(encrypt("123456789", key).size(), 32);
    const QByteArray texts[] = {"1", "39.905556", "-116.397128", "12345678", "123456789012345678", "坐标"};
    for (const QByteArray& t : texts) {
        const QByteArray stored = encrypt(t, key);
        EXPECT_EQ(stored, stored.toUpper()) << t.constData();
        EXPECT_EQ(stored.size() % 16, 0);
        EXPECT_EQ(decrypt(stored, key), t) << t.constData();
        EXPECT_EQ(decrypt(stored.toLower(), key), t) << "lower-case hex";
    }
}

TEST(NewDES, DecryptLeavesNonHexTextAlone) {
    const QByteArray key = "RVKB";
    EXPECT_EQ(decrypt("12.5", key), QByteArray("12.5"));
    EXPECT_EQ(decrypt("", key), QByteArray(""));
    EXPECT_EQ(decrypt("0123456789ABCDEG", key), QByteArray("0123456789ABCDEG"));
    EXPECT_EQ(decrypt("0123456789ABCDE ", key), QByteArray("0123456789ABCDE "));
    // An odd length reads the last digit alone: "ABC" is the bytes AB 0C,
    // just as a block AB 0C 00 00 00 00 00 00 would decrypt.
    EXPECT_EQ(decrypt("ABC", key), decrypt("AB0C000000000000", key));
    // The plain text stops at its first zero byte.
    const QByteArray withZero("ab\0cd", 5);
    EXPECT_EQ(decrypt(encrypt(withZero, key), key), QByteArray("ab"));
}

// The stored columns are read back with the key they were written with.
TEST(NewDES, ColumnTextsRoundTripWithTheirKey) {
    const QString stored = fields::NewDES::encryptColumn("MQTZ", QStringLiteral("116.397128"));
    EXPECT_EQ(stored, QString::fromLatin1(encrypt("116.397128", "MQTZ")));
    EXPECT_EQ(fields::NewDES::decryptColumn("MQTZ", stored), QStringLiteral("116.397128"));
    EXPECT_NE(fields::NewDES::decryptColumn("MQTX", stored), QStringLiteral("116.397128"));
}

// The cipher as it was computed before a key schedule was kept: a schedule
// built for every call, the zero-filled blocks run one by one.
QByteArray referenceEncrypt(const QByteArray& data, const QByteArray& keyText) {
    DES_cblock key;
    memcpy(key, foldKey(keyText).constData(), 8);
    DES_key_schedule schedule;
    DES_set_key_unchecked(&key, &schedule);
    QByteArray bytes = data;
    bytes.append(QByteArray(qMax<qsizetype>(1, (data.size() + 7) / 8) * 8 - data.size(), '\0'));
    QByteArray out(bytes.size(), '\0');
    for (qsizetype at = 0; at < bytes.size(); at += 8) {
        DES_cblock in, result;
        memcpy(in, bytes.constData() + at, 8);
        DES_ecb_encrypt(&in, &result, &schedule, DES_ENCRYPT);
        memcpy(out.data() + at, result, 8);
    }
    return out.toHex().toUpper();
}

// A kept schedule gives the same bytes as one built per call, over many
// texts and keys used in turn, and copies of a cipher stay usable after the
// original is gone.
TEST(NewDES, KeptScheduleMatchesOnePerCall) {
    const QList<QByteArray> keyTexts = {"MQTZ", "RVKB", "", "ABCDEFGHIJ", "@tovek", QByteArray("\xff\x00\x01", 3)};
    QList<fields::NewDES::Cipher> ciphers;
    for (const QByteArray& k : keyTexts)
        ciphers.append(fields::NewDES::Cipher(k));
    std::mt19937 rng(20261213);
    std::uniform_int_distribution<int> length(0, 40), byte(1, 255), which(0, int(keyTexts.size()) - 1);
    for (int i = 0; i < 3000; ++i) {
        QByteArray plain;
        for (int n = length(rng); n > 0; --n)
            plain.append(char(byte(rng)));  // no zero byte: decrypt stops at one
        const int k = which(rng);
        const QByteArray stored = ciphers[k].encrypt(plain);
        ASSERT_EQ(stored, referenceEncrypt(plain, keyTexts[k])) << i;
        ASSERT_EQ(stored, encrypt(plain, keyTexts[k])) << i;
        ASSERT_EQ(ciphers[k].decrypt(stored), plain) << i;
        ASSERT_EQ(ciphers[k].decrypt(stored.toLower()), decrypt(stored.toLower(), keyTexts[k])) << i;
        // Garbage in, the same garbage out either way.
        const QByteArray mangled = stored.left(stored.size() - 1 - i % 5);
        ASSERT_EQ(ciphers[k].decrypt(mangled), decrypt(mangled, keyTexts[k])) << i;
    }
    const fields::NewDES::Cipher copy = [] {
        const fields::NewDES::Cipher original("MQTZ");
        return fields::NewDES::Cipher(original);
    }();
    EXPECT_EQ(copy.decryptColumn(copy.encryptColumn(QStringLiteral("116.397128"))), QStringLiteral("116.397128"));
    EXPECT_EQ(copy.decryptColumn(QStringLiteral("12.5")), QStringLiteral("12.5"));
}

}  // namespace
