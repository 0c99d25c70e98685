/*
 * Wraps the Qt file dialogs, desktop opens and waits behind module-level state so tests can drive
 * them. In test mode no dialog appears: each file dialog records its caption and proposed path and
 * returns the next preset name, empty when none is left. Save dialogs given a SaveKind propose the
 * folder last chosen for that kind, held in gFolders for the rest of the run. Real dialogs are
 * sized to the screen and shown in detail view, and waits keep handling events so the window stays
 * live. clearRecorded empties the presets, the recorded lists and the remembered folders.
 */
#include "widgets/Dialogs.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QThread>
#include <QUrl>

#include <algorithm>

namespace widgets::Dialogs {

namespace {

bool gTestMode = false;
QStringList gNextNames;
QStringList gAsked;
QStringList gCaptions;
QStringList gOpened;
QHash<int, QString> gFolders;  // by SaveKind

// Large enough to show whole file names (the long default names of the
// summary tables above all), never beyond the screen.
void sizeForFileNames(QFileDialog& dialog) {
    // With no parent the primary screen is used, and with no screen a 1024x768 area; a 1920x1040
    // free area gives 1000x640, a 900x700 one gives 860x640.
    const QScreen* screen = dialog.parentWidget() ? dialog.parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect free = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    dialog.resize(std::min(1000, free.width() - 40), std::min(640, free.height() - 60));
    dialog.setViewMode(QFileDialog::Detail);
}

QString runDialog(QFileDialog& dialog) {
    sizeForFileNames(dialog);
    // A cancel and an accepted dialog with no selection both give the empty string that callers
    // treat as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString nextName(const QString& proposed) {
    gAsked.append(proposed);
    // The proposed path is recorded even when no preset is left, so askedPaths has one entry per
    // dialog; an exhausted list reads as a cancel.
    return gNextNames.isEmpty() ? QString() : gNextNames.takeFirst();
}

}  // namespace

QString openFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
    if (gTestMode)
        gCaptions.append(caption);
    if (gTestMode)
        return nextName(dir);
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return runDialog(dialog);
}

QStringList openFileNames(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
    if (gTestMode)
        gCaptions.append(caption);
    if (gTestMode)
        return nextName(dir).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The folder of the last files chosen, as the static dialogs keep it.
    static QString last;
    // An explicit dir always wins; `last` is only the fallback for an empty one, changes only when
    // files were chosen, and clearRecorded does not reset it.
    QFileDialog dialog(parent, caption, dir.isEmpty() ? last : dir, filter);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    sizeForFileNames(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    if (!chosen.isEmpty())
        last = QFileInfo(chosen.first()).absolutePath();
    return chosen;
}

QString saveFileName(QWidget* parent, const QString& caption, const QString& proposedPath, const QString& filter,
                     const QString& defaultSuffix) {
    if (gTestMode)
        gCaptions.append(caption);
    if (gTestMode)
        return nextName(proposedPath);
    QFileDialog dialog(parent, caption, proposedPath, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(defaultSuffix);
    return runDialog(dialog);
}

QString saveFileName(QWidget* parent, SaveKind kind, const QString& caption, const QString& proposedPath,
                     const QString& filter, const QString& defaultSuffix) {
    const QString folder = gFolders.value(int(kind));
    // Once a folder is remembered only the file name of proposedPath survives: with Tables last
    // saved in /out, proposing /app/6-1.xlsx opens on /out/6-1.xlsx.
    const QString proposed =
        folder.isEmpty() ? proposedPath : QDir(folder).filePath(QFileInfo(proposedPath).fileName());
    const QString chosen = saveFileName(parent, caption, proposed, filter, defaultSuffix);
    // A cancel leaves the remembered folder as it was; in test mode the preset name's folder is
    // remembered like a real choice.
    if (!chosen.isEmpty())
        gFolders.insert(int(kind), QFileInfo(chosen).absolutePath());
    return chosen;
}

QString rememberedFolder(SaveKind kind) { return gFolders.value(int(kind)); }

QString existingDirectory(QWidget* parent, const QString& caption, const QString& dir) {
    if (gTestMode)
        gCaptions.append(caption);
    if (gTestMode)
        return nextName(dir);
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

bool openUrl(const QUrl& url) {
    // Recorded before the test-mode check, so openedWithDesktop lists every address in both modes.
    gOpened.append(url.toString());
    if (gTestMode)
        return true;
    return QDesktopServices::openUrl(url);
}

bool openWithDesktop(const QString& path) {
    // The path is recorded before the existence check, and that check runs in test mode too, so a
    // missing file returns false in tests as well.
    gOpened.append(path);
    // The desktop's opener reports success before it looks at the file.
    if (!QFileInfo::exists(path))
        return false;
    if (gTestMode)
        return true;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void wait(int ms) {
    if (gTestMode || ms <= 0)
        return;
    // Events are handled for up to 20 ms at a time, then the thread sleeps 5 ms, so the loop
    // neither freezes the window nor spins until the deadline has passed.
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

void setTestMode(bool on) { gTestMode = on; }
void setNextFileNames(const QStringList& names) { gNextNames = names; }
const QStringList& askedPaths() { return gAsked; }
const QStringList& askedCaptions() { return gCaptions; }
const QStringList& openedWithDesktop() { return gOpened; }
// Test mode itself is left as it is.
void clearRecorded() {
    gNextNames.clear();
    gAsked.clear();
    gCaptions.clear();
    gOpened.clear();
    gFolders.clear();
}

}  // namespace widgets::Dialogs
