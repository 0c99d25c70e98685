#pragma once
// Reading the import journal and taking an import back.
//
// An undo makes every enterprise the import wrote exactly what it was
// before (one it added is removed, one it replaced comes back with its row
// numbers, the engine's sequences set back, photo files it replaced put
// back and the ones it brought removed), in one transaction. It is refused,
// naming them, when any of those enterprises changed after the import (a
// later import or an editor): their rows no longer match what the import
// wrote. Taking the later import back first makes them match again.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "errors/Error.h"
#include "facilities/ImportJournal.h"

namespace db {
class Connection;
}

namespace facilities {

// The imports the journal keeps, newest first; each with its files and its
// enterprises (without their field changes).
QList<JournalEntry> journalEntries(db::Connection& c);

// One import with the changes of each enterprise; nullopt when the journal
// does not keep it.
std::optional<JournalEntry> journalEntry(db::Connection& c, qint64 id);

// An undo that cannot be done; the message names the import and, when
// others changed them since, the enterprises.
class UndoRefused : public errors::Error {
  public:
    UndoRefused(const QString& message, QStringList enterprises = {})
        : errors::Error(message), enterprises_(std::move(enterprises)) {}
    const QStringList& enterprises() const { return enterprises_; }

  private:
    QStringList enterprises_;
};

struct [[nodiscard]] UndoResult {
    QStringList restored;  // replaced enterprises back as they were
    QStringList removed;   // added enterprises taken out
    QStringList unplaced;  // photo files that could not be put back or removed
};

// The enterprises of import `id` that changed since it; empty when it can
// be taken back. Each as "code name（why）".
QStringList changedSince(db::Connection& c, qint64 id);

// Takes import `id` back. Throws UndoRefused (nothing changed) or db::Error
// (nothing changed).
UndoResult undoImport(db::Connection& c, const QString& programFolder, qint64 id);

}  // namespace facilities
