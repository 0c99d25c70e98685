#pragma once
// Login passwords are kept as PBKDF2-HMAC-SHA256 with a random salt, never
// in the clear: "pbkdf2-sha256$<iterations>$<salt>$<hash>" (base64 parts).
//
// The same derivation (with SHA-1) turns a database password into the key
// SQLCipher enciphers a file with; doing it here lets the program derive a
// key once and hand SQLCipher the result.
#include <QByteArray>
#include <QString>

namespace db {

QString hashPassword(const QString& plain);
// False for a wrong password and for a stored text that is not a hash.
bool verifyPassword(const QString& plain, const QString& stored);

enum class Digest { Sha1, Sha256 };

// PBKDF2-HMAC as RFC 8018 defines it, the same bytes as OpenSSL's
// PKCS5_PBKDF2_HMAC. The HMAC's padded key is hashed once, not once per
// iteration, and each iteration is two compressions of one block: about
// twice as fast, which is most of the time a package import waits.
QByteArray pbkdf2(Digest digest, const QByteArray& password, const QByteArray& salt, int iterations, int length);

}  // namespace db
