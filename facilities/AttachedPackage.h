#pragma once
// A package's database, attached to the survey database for one import.
//
// The engine can neither attach nor detach a database inside a transaction,
// so the import batch makes one of these before its transaction begins and
// lets it go after the transaction has ended; the schema name it is read
// under is the batch's to choose, and nobody else spells it.
#include <QString>

#include "db/Connection.h"

namespace facilities {

// Where a package's database lies and the survey's password; the file's key
// is derived with the file's own salt.
struct PackageDatabase {
    QString path;
    QString password;
};

// The package database could not be opened: a wrong password, or no
// enciphered survey database at all.
class UnreadablePackage : public db::Error {
  public:
    using db::Error::Error;
};

class AttachedPackage {
  public:
    // Throws UnreadablePackage when the file cannot be attached.
    AttachedPackage(db::Connection& c, const PackageDatabase& package);
    ~AttachedPackage();
    AttachedPackage(const AttachedPackage&) = delete;
    AttachedPackage& operator=(const AttachedPackage&) = delete;

    // The schema its tables are read under ("<schema>.tz_qiye").
    static QString schema();

  private:
    db::Connection& c_;
};

}  // namespace facilities
