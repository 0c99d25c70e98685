// Where the program keeps its data: --home, the folder it runs in, or the
// user's data folder of an installation.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/ProgramFolders.h"

namespace {

// The cases fix the order of precedence. --home wins even when the program runs from bin.
// Otherwise a folder holding doc/ccdata_blank.db serves as both data and resources. Otherwise the
// installed layout is used, with data under XDG_DATA_HOME or under home/.local/share.
TEST(ProgramFolders, HomeOptionThenOwnFolderThenInstalledLayout) {
    QTemporaryDir tmp;
    const QString built = tmp.path() + QStringLiteral("/build/skelvar");
    QDir().mkpath(built + QStringLiteral("/doc"));
    // An empty file is enough here. The only difference between the built case and the bin cases
    // is that this file exists beside the executable.
    QFile blank(built + QStringLiteral("/doc/ccdata_blank.db"));
    ASSERT_TRUE(blank.open(QIODevice::WriteOnly));
    blank.close();
    const QString bin = tmp.path() + QStringLiteral("/usr/bin");
    // Resources of an installed program are expected in usr/share/skelvar, next to the bin
    // folder's parent.
    const QString share = tmp.path() + QStringLiteral("/usr/share/skelvar");

    struct Case {
        QString home, exe, xdg;
        QString data, resources;
        bool installed;
    };
    const Case cases[] = {
        {tmp.path() + QStringLiteral("/mine"),
         bin,
         {},
         tmp.path() + QStringLiteral("/mine"),
         tmp.path() + QStringLiteral("/mine"),
         false},
        {{}, built, {}, built, built, false},
        {{}, bin, {}, QStringLiteral("/home/clerk/.local/share/skelvar"), share, true},
        {{}, bin, QStringLiteral("/data/xdg"), QStringLiteral("/data/xdg/skelvar"), share, true},
        // A relative XDG_DATA_HOME is to be ignored.
        {{}, bin, QStringLiteral("relative"), QStringLiteral("/home/clerk/.local/share/skelvar"), share, true},
    };
    for (const Case& c : cases) {
        // The home folder is passed in as "/home/clerk", so the expected installed data paths are
        // built from it rather than from the real environment.
        const app::ProgramFolders f = app::locateProgramFolders(c.home, c.exe, c.xdg, QStringLiteral("/home/clerk"));
        EXPECT_EQ(f.data, c.data) << c.home.toStdString() << c.exe.toStdString() << c.xdg.toStdString();
        EXPECT_EQ(f.resources, c.resources);
        EXPECT_EQ(f.installed, c.installed);
    }
}

// The first prepareDataFolder copies conf.ini from resources into an empty data folder. The second
// call must leave the user's edited copy alone.
TEST(ProgramFolders, FirstStartOfAnInstallationCopiesTheSettingsOnce) {
    QTemporaryDir tmp;
    const app::ProgramFolders f{tmp.path() + QStringLiteral("/data/skelvar"), tmp.path() + QStringLiteral("/share"),
                                true};
    QDir().mkpath(f.resources);
    QFile defaults(f.resources + QStringLiteral("/conf.ini"));
    ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
    defaults.write("[sys]\nversion=0\n");
    defaults.close();
    QString error;
    ASSERT_TRUE(app::prepareDataFolder(f, &error)) << error.toStdString();
    QFile ini(f.data + QStringLiteral("/conf.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadWrite));
    EXPECT_EQ(ini.readAll(), QByteArray("[sys]\nversion=0\n"));
    ini.write("[sys]\nversion=1\n");  // the user's own change stays
    ini.close();
    ASSERT_TRUE(app::prepareDataFolder(f, &error));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().endsWith("version=1\n"));
}

}  // namespace
