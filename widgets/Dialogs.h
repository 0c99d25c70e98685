#pragma once
// File dialogs, "open with the desktop" and timed waits go through here, so
// tests can preset the chosen files and see what was opened.
#include <QString>
#include <QStringList>

class QWidget;

namespace widgets::Dialogs {

// An empty result means the user cancelled.
QString openFileName(QWidget* parent, const QString& caption, const QString& dir = {}, const QString& filter = {});
// Several files at once; empty when cancelled. A test preset names them
// separated by '\n'.
QStringList openFileNames(QWidget* parent, const QString& caption, const QString& dir = {}, const QString& filter = {});
QString saveFileName(QWidget* parent, const QString& caption, const QString& proposedPath, const QString& filter = {},
                     const QString& defaultSuffix = {});
QString existingDirectory(QWidget* parent, const QString& caption, const QString& dir = {});

// Opens a file with the desktop's default program; false when the file is
// missing or nothing could be started.
bool openWithDesktop(const QString& path);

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
void clearRecorded();

}  // namespace widgets::Dialogs
