#pragma once
// File dialogs, "open with the desktop" and timed waits go through here, so
// tests can preset the chosen files and see what was opened.
#include <QString>
#include <QStringList>

class QUrl;
class QWidget;

namespace widgets::Dialogs {

// What a save dialog saves: each kind opens where the last file of its kind
// was saved during this run (summary tables in one folder, backups in
// another), instead of the program folder every time.
enum class SaveKind { Tables, Pdf, Audit, Workbook, Package, Backup };

// An empty result means the user cancelled.
QString openFileName(QWidget* parent, const QString& caption, const QString& dir = {}, const QString& filter = {});
// Several files at once; empty when cancelled. A test preset names them
// separated by '\n'.
QStringList openFileNames(QWidget* parent, const QString& caption, const QString& dir = {}, const QString& filter = {});
QString saveFileName(QWidget* parent, const QString& caption, const QString& proposedPath, const QString& filter = {},
                     const QString& defaultSuffix = {});
// The same, proposing `proposedPath`'s file name in the folder last used for
// `kind` (its own folder the first time); remembers the chosen file's folder.
QString saveFileName(QWidget* parent, SaveKind kind, const QString& caption, const QString& proposedPath,
                     const QString& filter = {}, const QString& defaultSuffix = {});
// The folder the next save dialog of `kind` opens in; empty before the first.
QString rememberedFolder(SaveKind kind);
QString existingDirectory(QWidget* parent, const QString& caption, const QString& dir = {});

// Opens a file with the desktop's default program; false when the file is
// missing or nothing could be started.
bool openWithDesktop(const QString& path);

// Opens a web address with the desktop's browser; false when none started.
bool openUrl(const QUrl& url);

// Waits `ms` milliseconds while the window keeps handling its events.
void wait(int ms);

// --- for tests -----------------------------------------------------------
// In test mode no dialog is shown: each file dialog takes the next preset
// name ("" = cancelled, also when none is left), desktop opens are only
// recorded, and waits return at once.
void setTestMode(bool on);
void setNextFileNames(const QStringList& names);
// What each file dialog was asked with (its proposed path), in order.
const QStringList& askedPaths();
// The title of each file dialog, in order.
const QStringList& askedCaptions();
const QStringList& openedWithDesktop();
// Forgets the folders remembered per kind, too.
void clearRecorded();

}  // namespace widgets::Dialogs
