#pragma once
// The blank survey database delivered with the program: schema, code lists,
// regions, branches, summary levels and the one login account.
#include <QString>
#include <functional>

namespace db {

class Connection;

// Fills the reference tables from the CSV files of `seedFolder`
// (codes.csv, province.csv, city.csv, county.csv, branches.csv, levels.csv).
// Throws db::Error when a file is missing or malformed.
void seedReferenceData(Connection& c, const QString& seedFolder);

// Writes a new blank database at `path` (replacing it), keyed with `key`:
// the tables from `createSchema`, then the reference data and the account.
void createBlankDatabase(const QString& path, const QString& key, const QString& seedFolder, const QString& userName,
                         const QString& password, const std::function<void(Connection&)>& createSchema);

}  // namespace db
