/*
 * Imports data and picture packages, each inside guarded, which turns a thrown Refused, Error or
 * db::Error into a refused outcome carrying the exception's kind, BadPackage or Failed
 * respectively. A data package is unpacked into a work folder and its members sorted. Its photos
 * are planned first, then either filed alone when it has no data member or handed with the first
 * data member to the database or workbook importer, chosen by suffix. A picture package plans
 * every member except workbooks as a photo.
 */
#include "exchange/PackageImport.h"

#include "db/Connection.h"
#include "exchange/DatabaseMember.h"
#include "exchange/PackageMembers.h"
#include "exchange/PackagePhotos.h"
#include "exchange/PackageRefusal.h"
#include "exchange/WorkbookMember.h"

namespace exchange {

namespace {

// A fresh outcome, so whatever the work had filled in before the throw is dropped.
PackageOutcome refusedOutcome(const QString& file, Refusal kind, const QString& reason) {
    PackageOutcome o;
    o.file = file;
    o.refusal = kind;
    o.reason = reason;
    return o;
}

template <typename Work>
PackageOutcome guarded(const QString& zipPath, Work work) {
    PackageOutcome o;
    o.file = zipPath;
    try {
        work(o);
    } catch (const Refused& e) {
        // Refused is caught first so the kind it names comes through unchanged.
        return refusedOutcome(zipPath, e.kind(), e.message());
    } catch (const Error& e) {
        return refusedOutcome(zipPath, Refusal::BadPackage, e.message());
    } catch (const db::Error& e) {
        return refusedOutcome(zipPath, Refusal::Failed, e.message());
    }
    return o;
}

}  // namespace

PackageOutcome importDataPackage(db::Connection& c, const QString& programFolder, const QString& key,
                                 const QString& zipPath, const ImportOptions& options) {
    // A lone package gets an empty RunHook: no other package of a run to weigh its copies against.
    return importDataPackage(c, programFolder, key, zipPath, options, RunHook());
}

PackageOutcome importDataPackage(db::Connection& c, const QString& programFolder, const QString& key,
                                 const QString& zipPath, const ImportOptions& options, const RunHook& run) {
    return guarded(zipPath, [&](PackageOutcome& o) {
        // Held until the lambda returns, so the unpacked files stay in place while the importers
        // read them.
        const auto folder = unpackFolder(programFolder);
        const Members members = sortMembers(unpackArchive(zipPath, folder->path(), options.limits));
        QList<facilities::ImportedPhoto> plans;
        for (const UnpackedMember& m : members.photos)
            plans << planPhoto(c, programFolder, m);
        if (members.data.isEmpty()) {
            // Only photos: they are filed, and the package counts as one with
            // nothing to import.
            filePhotos(c, programFolder, plans, options, o);
            o.refusal = Refusal::NothingToImport;
            o.reason = kNothingToImport;
            return;
        }
        // Only the first data member is imported.
        const UnpackedMember& data = members.data.first();
        // A ".db" member takes the database route; any other data member goes to the workbook
        // importer.
        if (nameEnds(data.name, ".db"))
            importDatabaseMember(c, programFolder, data.path, key, options, run, plans, o);
        else
            importWorkbookMember(c, programFolder, data.path, options, run, plans, o);
    });
}

PackageOutcome importPicturePackage(db::Connection& c, const QString& programFolder, const QString& zipPath,
                                    const ImportOptions& options) {
    return guarded(zipPath, [&](PackageOutcome& o) {
        const auto folder = unpackFolder(programFolder);
        QList<facilities::ImportedPhoto> plans;
        for (const UnpackedMember& m : unpackArchive(zipPath, folder->path(), options.limits)) {
            // A workbook that came along is not a photo; it is passed over.
            if (nameEnds(m.name, ".xls") || nameEnds(m.name, ".xlsx"))
                continue;
            plans << planPhoto(c, programFolder, m);
        }
        // Thrown rather than returned, so guarded turns it into a NothingToImport refusal.
        if (plans.isEmpty())
            throw Refused(Refusal::NothingToImport, kNothingToImport);
        filePhotos(c, programFolder, plans, options, o);
    });
}

QString PackageOutcome::nameOf(const QString& code) const {
    // Codes match whatever their case; the first copy with that code gives the name.
    for (const EnterpriseCopy& e : carried)
        if (e.code.compare(code, Qt::CaseInsensitive) == 0)
            return e.name;
    return QString();
}

bool compactIfWorthwhile(db::Connection& c) {
    const qint64 pages = c.scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
    const qint64 free = c.scalar(QStringLiteral("PRAGMA freelist_count")).toLongLong();
    // An empty file is left alone; otherwise compaction needs more than a quarter free: of 1000
    // pages, 250 free gives 1000 <= 1000 and no VACUUM, 251 free compacts.
    if (pages == 0 || free * 4 <= pages)
        return false;
    c.execScript(QStringLiteral("VACUUM"));
    return true;
}

}  // namespace exchange
