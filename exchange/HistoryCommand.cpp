/*
 * Implements the history and undo-import commands on the import journal. Each checks its arguments
 * first, so a usage error exits with 2 before the database is touched. It then opens a
 * db::Connection and turns a db::Error into a message on `err` with exit 1. history prints entries
 * through printEntry, whose fields pass through `field` so that each printed line stays one
 * tab-separated record.
 */
#include "exchange/HistoryCommand.h"

#include <QTextStream>

#include "db/Connection.h"
#include "facilities/JournalHistory.h"

namespace exchange {

namespace {

// Returns 2 so that a caller can pass it straight back as the exit code.
int usage(QTextStream& err, const char* text) {
    err << "用法: " << text << "\n";
    return 2;
}

// One field of a tab-separated line: tabs and line breaks would split it.
QString field(QString text) {
    text.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
    return text;
}

QString line(const QStringList& fields) {
    QStringList cleaned;
    for (const QString& f : fields)
        cleaned << field(f);
    return cleaned.join(u'\t');
}

void printEntry(const facilities::JournalEntry& e, bool withChanges, QTextStream& out) {
    const QString id = QString::number(e.id);
    // Every line starts with a kind word and the journal number, so a script can group the lines
    // of one import.
    out << line({QStringLiteral("import"), id, e.imported, e.kind, e.user}) << "\n";
    for (const facilities::JournalFile& f : e.files)
        out << line({QStringLiteral("file"), id, f.name, QString::number(f.size), f.sha256}) << "\n";
    for (const facilities::EnterpriseChange& c : e.enterprises) {
        out << line({QStringLiteral("enterprise"), id, c.code, facilities::outcomeWord(c.outcome), c.name,
                     QStringLiteral("rows=") + facilities::countsText(c.rows),
                     QStringLiteral("removed=") + facilities::countsText(c.removed),
                     QStringLiteral("fields=%1 added=%2 removed=%3").arg(c.fields).arg(c.rowsAdded).arg(c.rowsRemoved)})
            << "\n";
        // Change lines are printed only when a single import is asked for, not in the full list.
        if (withChanges)
            for (const facilities::FieldChange& f : c.changes)
                out << line({QStringLiteral("change"), id, c.code}) << '\t' << f.line() << '\t' << field(f.text())
                    << "\n";
    }
}

// A journal number: a whole number above 0.
bool readNumber(const QString& text, qint64* id) {
    bool ok = false;
    *id = text.toLongLong(&ok);
    return ok && *id > 0;
}

}  // namespace

int historyCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    qint64 id = 0;
    // No argument lists every entry; a single argument must be a number above 0; "history 0" and
    // "history 1 2" both print usage.
    if (args.size() > 1 || (args.size() == 1 && !readNumber(args[0], &id)))
        return usage(err, kHistoryUsage);
    try {
        db::Connection c;
        if (id == 0) {
            for (const facilities::JournalEntry& e : facilities::journalEntries(c))
                printEntry(e, false, out);
            return 0;
        }
        const std::optional<facilities::JournalEntry> entry = facilities::journalEntry(c, id);
        if (!entry) {
            err << "导入记录中没有第 " << id << " 次导入（只保留最近的导入）\n";
            return 1;
        }
        printEntry(*entry, true, out);
        return 0;
    } catch (const db::Error& e) {
        err << "读取导入记录失败：" << e.message() << "\n";
        return 1;
    }
}

int undoImportCommand(const QStringList& args, QTextStream& out, QTextStream& err, const QString& programFolder) {
    qint64 id = 0;
    if (args.size() != 1 || !readNumber(args[0], &id))
        return usage(err, kUndoImportUsage);
    try {
        db::Connection c;
        const facilities::UndoResult result = facilities::undoImport(c, programFolder, id);
        // Prints one line, for example "undone=5 restored=A,B removed=C"; the unplaced part
        // appears only when that list is not empty.
        out << "undone=" << id << " restored=" << result.restored.join(u',')
            << " removed=" << result.removed.join(u',');
        if (!result.unplaced.isEmpty())
            out << " unplaced=" << result.unplaced.join(u',');
        out << "\n";
        return 0;
    } catch (const facilities::UndoRefused& e) {
        err << "不能撤销：" << e.message() << "\n";
    } catch (const db::Error& e) {
        err << "撤销失败：" << e.message() << "\n";
    }
    // Both catch branches fall through to here and exit with 1.
    return 1;
}

}  // namespace exchange
