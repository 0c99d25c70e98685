#pragma once
// The photo files behind the rows: which files the rows of a change name,
// which of them no row names any more, and removing those (with the county
// folders they leave empty). Only files below upload/images are ever touched.
#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace facilities {

// The stored photo paths (as stored, non-empty) in the rows of `table` whose
// first `parts` key columns equal `values`, and in every row they own.
QStringList photoPathsOwned(db::Connection& c, const QString& table, int parts, const QVariantList& values);

// Of `paths`, those that no row of any table names (the same file written
// with either separator counts as named).
QStringList unnamedPaths(db::Connection& c, const QStringList& paths);

// Removes the files of the stored paths (below upload/images only) and the
// folders below upload/images that this leaves empty. Returns the files that
// exist but could not be removed.
QStringList removePhotoFiles(const QString& programFolder, const QStringList& storedPaths);

// Removes `folder` and its parents while they are empty and below
// `programFolder`upload/images.
void removeEmptyFolders(const QString& programFolder, const QString& folder);

}  // namespace facilities
