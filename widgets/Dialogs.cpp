#include "widgets/Dialogs.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

namespace widgets::Dialogs {

namespace {

bool gTestMode = false;
QStringList gNextNames;
QStringList gAsked;
QStringList gCaptions;
QStringList gOpened;

QString nextName(const QString& proposed) {
    gAsked.append(proposed);
    return gNextNames.isEmpty() ? QString() : gNextNames.takeFirst();
}

}  // namespace

QString openFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
    if (gTestMode)
        gCaptions.append(caption);
    if (gTestMode)
        return nextName(dir);
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QStringList openFileNames(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
    if (gTestMode)
        gCaptions.append(caption);
    if (gTestMode)
        return nextName(dir).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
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
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString existingDirectory(QWidget* parent, const QString& caption, const QString& dir) {
    if (gTestMode)
        gCaptions.append(caption);
    if (gTestMode)
        return nextName(dir);
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

bool openWithDesktop(const QString& path) {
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
void clearRecorded() {
    gNextNames.clear();
    gAsked.clear();
    gCaptions.clear();
    gOpened.clear();
}

}  // namespace widgets::Dialogs
