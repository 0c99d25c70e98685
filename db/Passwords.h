#pragma once
// Login passwords are kept as PBKDF2-HMAC-SHA256 with a random salt, never
// in the clear: "pbkdf2-sha256$<iterations>$<salt>$<hash>" (base64 parts).
#include <QString>

namespace db {

QString hashPassword(const QString& plain);
// False for a wrong password and for a stored text that is not a hash.
bool verifyPassword(const QString& plain, const QString& stored);

}  // namespace db
