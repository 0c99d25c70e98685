#pragma once
// The zip side of report packages. A package comes from elsewhere, so it is
// unpacked defensively: every member name is checked before a single byte
// is written, members land flat in one folder, and the bytes actually
// inflated are counted against caps, so a crafted archive can neither write
// outside that folder nor fill the disk.
#include <QList>
#include <QString>

namespace exchange {

struct ArchiveLimits {
    qint64 memberBytes = qint64(4) << 30;  // one member, inflated
    qint64 totalBytes = qint64(8) << 30;   // all members, inflated
    int members = 100000;
    // Inflated size over stored size that no member may exceed. Report
    // packages hold enciphered databases, workbooks (themselves zipped) and
    // JPEG photos, which barely compress at all; see the benchmark notes.
    int compressionRatio = 50;
};

struct UnpackedMember {
    QString name;  // bare file name as stored in the archive
    QString path;  // where it was written
};

// Unpacks `zipPath` into `folder` (which must exist and be empty). Throws
// exchange::Error naming the problem: not a zip archive, a damaged or empty
// one, an unsafe or duplicate member name, a link, a cap exceeded, sizes
// the folder's disk has no room for or that no real package declares, a
// member that could not be written whole. The caller removes the folder
// whatever happens.
QList<UnpackedMember> unpackArchive(const QString& zipPath, const QString& folder, const ArchiveLimits& limits = {});
// The same, keeping the folders the member names hold below `folder`
// (UnpackedMember::name is then the relative path).
QList<UnpackedMember> unpackArchiveTree(const QString& zipPath, const QString& folder,
                                        const ArchiveLimits& limits = {});

struct ArchiveEntry {
    QString name;  // member name (folders separated by "/")
    QString file;  // file to store under it
};

// Writes the archive under a temporary name beside `zipPath` and puts it in
// place only when complete, replacing an existing file. Throws
// exchange::Error; nothing is left behind on failure.
void writeArchive(const QString& zipPath, const QList<ArchiveEntry>& entries);

}  // namespace exchange
