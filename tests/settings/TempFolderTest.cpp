// What killed runs leave in temp/ goes at the next start; what a run that is
// still alive is working on stays.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include "settings/TempFolder.h"

namespace {

void makeFile(const QString& path, qint64 ageSeconds) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("left over");
    f.close();
    const time_t when = time(nullptr) - ageSeconds;
    const utimbuf times{when, when};
    utime(QFile::encodeName(path).constData(), &times);
}

void age(const QString& path, qint64 ageSeconds) {
    const time_t when = time(nullptr) - ageSeconds;
    const utimbuf times{when, when};
    utime(QFile::encodeName(path).constData(), &times);
}

// A run killed while it held temp/: its lock file names a process that is gone.
void leaveDeadRunLock(const QString& runs) {
    QDir().mkpath(runs);
    const pid_t child = fork();
    if (child == 0) {
        QLockFile lock(runs + QStringLiteral("/dead.lock"));
        lock.tryLock(0);
        _exit(0);  // no unlock: as after kill -9
    }
    int status = 0;
    waitpid(child, &status, 0);
}

TEST(TempFolder, ADeadRunsFilesGoAtTheNextStart) {
    QTemporaryDir home;
    const QString temp = home.filePath("temp");
    makeFile(temp + "/package-abc123/unpacked.db", 3600);
    age(temp + "/package-abc123", 3600);
    makeFile(temp + "/20261213.db", 3600);
    makeFile(temp + "/qr_001.png", 3600);
    leaveDeadRunLock(temp + "/.runs");
    ASSERT_TRUE(QFile::exists(temp + "/.runs/dead.lock"));

    const settings::TempClaim claim(home.path() + "/");
    EXPECT_EQ(claim.removed(), 3);
    EXPECT_EQ(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{".runs"});
    EXPECT_FALSE(QFile::exists(temp + "/.runs/dead.lock"));
    EXPECT_EQ(QDir(temp + "/.runs").entryList(QDir::Files).size(), 1);  // this run's own lock
}

TEST(TempFolder, ALiveRunsWorkStays) {
    QTemporaryDir home;
    const QString temp = home.filePath("temp");
    makeFile(temp + "/before-any-run.db", 3600);
    {
        // A run started now and still working.
        QDir().mkpath(temp + "/.runs");
        QLockFile alive(temp + "/.runs/alive.lock");
        ASSERT_TRUE(alive.tryLock(0));
        age(temp + "/.runs/alive.lock", 60);
        makeFile(temp + "/package-live/unpacking.jpg", 10);
        makeFile(temp + "/its-copy.db", 0);

        const settings::TempClaim claim(home.path() + "/");
        EXPECT_EQ(claim.removed(), 1);
        EXPECT_FALSE(QFile::exists(temp + "/before-any-run.db"));
        EXPECT_TRUE(QFile::exists(temp + "/package-live/unpacking.jpg"));
        EXPECT_TRUE(QFile::exists(temp + "/its-copy.db"));
        EXPECT_TRUE(QFile::exists(temp + "/.runs/alive.lock"));
    }
}

}  // namespace

namespace {

// A run killed while it wrote OUT left OUT.partial and the archive
// library's OUT.partial.XXXXXX beside it; the next run that writes OUT
// clears them, unless a run still alive began before they were last changed.
TEST(TempFolder, LeftoversBesideAnOutputGoWhenTheirRunIsGone) {
    QTemporaryDir home;
    QTemporaryDir outputs;
    const QString out = outputs.filePath("上报.zip");
    makeFile(out + ".partial", 3600);
    makeFile(out + ".partial.Ab12Cd", 3600);
    makeFile(out + ".saving", 3600);
    makeFile(outputs.filePath("other.zip.partial"), 3600);  // another output's
    EXPECT_EQ(settings::removeLeftoversBeside(home.path() + "/", out), 3);
    EXPECT_EQ(QDir(outputs.path()).entryList(QDir::Files), QStringList{"other.zip.partial"});

    // A living run that began an hour ago may be writing a leftover changed since.
    QDir().mkpath(home.filePath("temp/.runs"));
    QLockFile alive(home.filePath("temp/.runs/alive.lock"));
    ASSERT_TRUE(alive.tryLock(0));
    age(home.filePath("temp/.runs/alive.lock"), 3600);
    makeFile(out + ".partial.Ef34Gh", 60);
    EXPECT_EQ(settings::removeLeftoversBeside(home.path() + "/", out), 0);
    EXPECT_TRUE(QFile::exists(out + ".partial.Ef34Gh"));
}

}  // namespace
