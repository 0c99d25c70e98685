/*
 * Shared steps of a member's data import. startJournal configures the batch journal before any row
 * is written. noteLeftOut records which carried enterprises were kept as stored and which were
 * superseded. finish either collects a dry run's preview or commits and files the photos, copying
 * the results into the outcome.
 */
#include "exchange/MemberCommit.h"

namespace exchange {

void startJournal(facilities::ImportBatch& batch, const ImportOptions& options, const PackageOutcome& o) {
    // The dry-run flag goes to the journal together with size, user and the package file.
    batch.journal().configure({options.journalSize, QStringLiteral("数据包"), options.user, {o.file}}, options.dryRun);
}

void noteLeftOut(facilities::ImportBatch& batch, const QStringList& kept, const QStringList& superseded,
                 const PackageOutcome& o) {
    for (const QString& code : kept)
        batch.journal().note(code, o.nameOf(code), facilities::JournalOutcome::Kept);
    for (const QString& code : superseded)
        batch.journal().note(code, o.nameOf(code), facilities::JournalOutcome::Skipped);
}

void finish(facilities::ImportBatch& batch, const QList<facilities::ImportedPhoto>& photos,
            const ImportOptions& options, PackageOutcome& o) {
    if (options.dryRun) {
        // A dry run counts the photos found and previews the changes, without filing anything.
        o.photos = int(photos.size());
        o.changes = batch.previewChanges();
        return;
    }
    for (const facilities::ImportedPhoto& p : photos)
        batch.filePhotoAfterCommit(p);
    const facilities::ImportResult filed = batch.commit();
    o.changes = batch.changes();
    o.journalId = batch.journalId();
    o.photos = filed.photosFiled;
    o.photosReplaced = filed.photosReplaced;
    // Appended, so unfiled names the outcome already held are kept.
    o.unfiled << filed.unfiled;
}

}  // namespace exchange
