/*
 * Builds a throwaway program home for one test: it copies doc/ and template/ from the build
 * folder, starts from the blank database, writes conf.ini and starts the global session there.
 * reconfigure rewrites conf.ini and restarts the session in the middle of a test. The destructor
 * closes connections, clears recorded messages and dialogs, and resets the global session so the
 * next test starts clean.
 */
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QDirIterator>
#include <QFile>

#include "db/Connection.h"
#include "settings/Glob.h"
#include "widgets/Dialogs.h"
#include "widgets/Messages.h"

namespace testsupport {

namespace {

// Copies files only, recreating the subfolders they sit in.
void copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(source, target);
    }
}

// Written after the test's own settings, so both waits are zero unless the test sets them first.
const char* kZeroWaits = "[sys_op]\nfreshTime=0\nfreshTime2=0\n";

}  // namespace

TestHome::TestHome(const QString& extraIni) {
    const QString build = QStringLiteral(SKELVAR_BUILD_HOME);
    copyTree(build + QStringLiteral("/doc"), path() + QStringLiteral("doc"));
    copyTree(build + QStringLiteral("/template"), path() + QStringLiteral("template"));
    QFile::copy(path() + QStringLiteral("doc/ccdata_blank.db"), path() + QStringLiteral("ccdata.db"));
    // The copy keeps the source file's permissions, so the owner is given read and write to let
    // the program change the database.
    QFile(path() + QStringLiteral("ccdata.db")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    reconfigure(extraIni);
}

TestHome::~TestHome() {
    db::Registry::closeAll();
    widgets::Messages::clearShown();
    widgets::Dialogs::clearRecorded();
    settings::glob() = settings::Session();
}

// The trailing '/' lets callers append a relative name directly.
QString TestHome::path() const { return dir_.path() + QLatin1Char('/'); }

QString TestHome::file(const QString& relative) const { return path() + relative; }

void TestHome::reconfigure(const QString& extraIni) {
    QFile ini(path() + QStringLiteral("conf.ini"));
    ini.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // conf.ini keys are read first-wins, so the test's own values go first.
    ini.write(extraIni.toUtf8() + QByteArray("\n") + QByteArray(kZeroWaits));
    ini.close();
    // Connections are closed and the session replaced before startSession, so nothing keeps
    // working with settings from the old conf.ini.
    db::Registry::closeAll();
    settings::glob() = settings::Session();
    settings::startSession(path());
}

QString outputFolder(const QString& sub) {
    // A named folder under the test output root, created if it is missing, ending in '/'.
    const QString folder = QStringLiteral(SKELVAR_TEST_OUTPUT) + QLatin1Char('/') + sub + QLatin1Char('/');
    QDir().mkpath(folder);
    return folder;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A failed ASSERT here returns from writeFile only, not from the calling test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

}  // namespace testsupport
