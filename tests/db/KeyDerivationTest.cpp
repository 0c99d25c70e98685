// The program derives database keys itself (once, faster) instead of leaving
// it to SQLCipher at every open: the bytes must be exactly the standard
// PBKDF2's, and a file must open with the derived key as with its password.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "db/Connection.h"
#include "db/Passwords.h"

namespace {

QByteArray opensslPbkdf2(db::Digest d, const QByteArray& password, const QByteArray& salt, int iterations, int length) {
    QByteArray out(length, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(password.constData(), password.size(),
                                     reinterpret_cast<const unsigned char*>(salt.constData()), salt.size(), iterations,
                                     d == db::Digest::Sha1 ? EVP_sha1() : EVP_sha256(), length,
                                     reinterpret_cast<unsigned char*>(out.data()));
    EXPECT_EQ(ok, 1);
    return out;
}

TEST(Pbkdf2, GivesOpenSslsBytesForEveryDigestPasswordSaltAndLength) {
    const QByteArray longPassword(200, 'p');  // longer than a block: hashed first
    const QByteArray block(64, 'b');          // exactly a block: used as it is
    struct Case {
        QByteArray password;
        QByteArray salt;
        int iterations;
        int length;
    } cases[] = {
        {"@tovek", QByteArray::fromHex("00112233445566778899aabbccddeeff"), 64000, 32},  // a package's key
        {"password", "salt", 1, 20},
        {"password", "salt", 2, 32},
        {"password", "salt", 4096, 20},
        {"", "", 3, 16},
        {QByteArray("\0pw\0", 4), QByteArray("sa\0lt", 5), 10, 16},
        {"密码123", QByteArray(16, '\xff'), 1000, 32},
        {longPassword, "salt", 5, 64},  // more than one block of output for either digest
        {block, QByteArray(100, 's'), 7, 70},
        {"x", "y", 1, 1},
    };
    for (db::Digest d : {db::Digest::Sha1, db::Digest::Sha256})
        for (const Case& c : cases)
            EXPECT_EQ(db::pbkdf2(d, c.password, c.salt, c.iterations, c.length).toHex(),
                      opensslPbkdf2(d, c.password, c.salt, c.iterations, c.length).toHex())
                << int(d) << " " << c.password.toStdString() << " " << c.iterations << " " << c.length;
}

// Keys are derived by the program and handed to SQLCipher as raw keys: the
// executables do not stand in for OpenSSL's PBKDF2 under its name, which
// would stop working silently under another link order or a static build.
TEST(Pbkdf2, NoExecutableReplacesOpenSslsEntryPoint) {
    for (const char* program : {"skelvar", "skelvar-window"}) {
        QProcess nm;
        nm.start("nm", {"-D", "--defined-only", QStringLiteral(SKELVAR_BUILD_HOME "/") + program});
        ASSERT_TRUE(nm.waitForFinished(30000));
        if (nm.exitCode() != 0)
            GTEST_SKIP() << "nm could not read " << program;
        EXPECT_FALSE(QString::fromUtf8(nm.readAllStandardOutput()).contains("PKCS5_PBKDF2")) << program;
    }
}

TEST(Pbkdf2, RefusesNoIterationsOrNoLength) {
    EXPECT_THROW(db::pbkdf2(db::Digest::Sha1, "a", "b", 0, 32), std::invalid_argument);
    EXPECT_THROW(db::pbkdf2(db::Digest::Sha256, "a", "b", 1, 0), std::invalid_argument);
}

class FileKey : public ::testing::Test {
  protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    // A database SQLCipher keyed from `password` itself, with one row.
    QString makeDatabase(const QString& name, const QString& password) {
        db::Connection c({path(name), password, true});
        c.exec("CREATE TABLE t (v TEXT)");
        c.exec("INSERT INTO t VALUES (?)", {name});
        return path(name);
    }
    QTemporaryDir dir;
};

TEST_F(FileKey, OpensTheFileAsItsPasswordDoes) {
    const QString a = makeDatabase("a.db", "@tovek");
    const QString key = db::fileKey(a, "@tovek");
    ASSERT_TRUE(key.startsWith("x'")) << key.toStdString();
    EXPECT_EQ(key.size(), 67);
    EXPECT_EQ(db::fileKey(a, "@tovek"), key);  // derived once, the same every time
    EXPECT_EQ(db::fileKey(a, key), key);       // a raw key stays as it is
    QString error;
    EXPECT_TRUE(db::canOpen(a, key, &error)) << error.toStdString();
    // Another file has another salt, so another key for the same password.
    const QString b = makeDatabase("b.db", "@tovek");
    EXPECT_NE(db::fileKey(b, "@tovek"), key);
    EXPECT_FALSE(db::canOpen(b, key));
    EXPECT_FALSE(db::canOpen(a, "wrong"));
    EXPECT_FALSE(db::canOpen(a, db::fileKey(a, "wrong")));
}

TEST_F(FileKey, AttachesWithAKeyDerivedAheadOnAnotherThread) {
    const QString main = makeDatabase("main.db", "one");
    const QString other = makeDatabase("other.db", "two");
    db::deriveKeyAhead(other, "two");
    db::Connection c({main, "one", false});
    c.exec("ATTACH DATABASE ? AS pkg KEY ?", {other, db::fileKey(other, "two")});
    EXPECT_EQ(c.scalar("SELECT v FROM pkg.t").toString(), "other.db");
    EXPECT_EQ(c.scalar("SELECT v FROM main.t").toString(), "main.db");
}

TEST_F(FileKey, IsThePasswordWhereTheFileHasNoSaltYet) {
    EXPECT_EQ(db::fileKey(path("missing.db"), "pw"), "pw");
    QFile empty(path("empty.db"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    EXPECT_EQ(db::fileKey(path("empty.db"), "pw"), "pw");
    EXPECT_EQ(db::fileKey(path("missing.db"), ""), "");
    // A new file is created with the password and opens again with it.
    const QString made = makeDatabase("new.db", "pw");
    db::Connection again({made, "pw", false});
    EXPECT_EQ(again.scalar("SELECT count(*) FROM t").toInt(), 1);
}

}  // namespace
