/*
 * Checks how settings::Config::load reads conf.ini: defaults when the file or a key is absent, a
 * reported problem plus the default for a value that is not a number, sections and keys matched
 * without regard to case, the summary edition for version 1 alone, and cipher keys looked up by
 * column name. Most tests write a small ini text into a temporary folder through writeIni and load
 * it. One test reads the conf.ini delivered in the build folder and checks that it names every
 * key. The last test installs a TestHome whose conf.ini overrides one cipher key and reads it
 * through the global session.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "settings/Config.h"
#include "settings/Glob.h"
#include "support/TestHome.h"

namespace {

// Always writes to the same conf.ini and truncates it on open, so a loop that calls this again
// makes each load see only the latest text.
QString writeIni(const QTemporaryDir& dir, const QByteArray& text) {
    const QString path = dir.filePath(QStringLiteral("conf.ini"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

TEST(Config, MissingFileOrKeysGiveDefaults) {
    QTemporaryDir dir;
    // The folder is fresh and empty, so this file does not exist and every field must come from
    // the defaults.
    const settings::Config none = settings::Config::load(dir.filePath(QStringLiteral("absent.ini")));
    EXPECT_EQ(none.imageSizeLimit, 5);
    EXPECT_EQ(none.imageWidth, 1024);
    EXPECT_EQ(none.compressScale, 50);
    EXPECT_EQ(none.freshTime, 500);
    EXPECT_EQ(none.freshTime2, 800);
    EXPECT_EQ(none.version, 0);
    EXPECT_EQ(none.recordCount, 3000);
    EXPECT_EQ(none.dbPassword, QStringLiteral("@tovek"));
    EXPECT_EQ(none.keyCfjd, QStringLiteral("MQTZ"));
    EXPECT_EQ(none.keyYgwd, QStringLiteral("RVKB"));

    // Only version is set; every other key falls back to its default, which the imageWidth check
    // shows.
    const settings::Config partial = settings::Config::load(writeIni(dir, "[sys]\nversion=1\n"));
    EXPECT_TRUE(partial.summaryEdition());
    EXPECT_EQ(partial.imageWidth, 1024);
}

TEST(Config, DeliveredFileHoldsEveryDefault) {
    QStringList problems;
    // Passing a problem list makes load report any bad value, and the delivered file must report
    // none.
    const settings::Config delivered =
        settings::Config::load(QStringLiteral(SKELVAR_BUILD_HOME "/conf.ini"), &problems);
    EXPECT_TRUE(problems.isEmpty());
    QFile f(QStringLiteral(SKELVAR_BUILD_HOME "/conf.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // The search is on raw bytes and is case-sensitive; "freshTime=" carries the equals sign so
    // that "freshTime2" alone cannot satisfy the freshTime check.
    for (const char* key : {"imageSizeLimit", "imageWidth", "compressScale", "freshTime=", "freshTime2", "version",
                            "recordcount", "password", "cfjd", "cfwd", "ygjd", "ygwd"})
        EXPECT_TRUE(text.contains(key)) << key;
    EXPECT_EQ(delivered.freshTime2, 800);
}

TEST(Config, NonNumericValueIsReportedAndTheDefaultUsed) {
    QTemporaryDir dir;
    QStringList problems;
    // "12a" is not a number, so imageWidth keeps 1024 while imageSizeLimit=8 in the same section
    // is taken; "  20 " around FRESHTIME still reads as 20, so the spaces around a value are
    // trimmed.
    const settings::Config c = settings::Config::load(
        writeIni(dir, "[pic_upload]\nimageWidth = 12a\nimageSizeLimit=8\n[SYS_OP]\nFRESHTIME=  20 \n"), &problems);
    EXPECT_EQ(c.imageWidth, 1024);
    EXPECT_EQ(c.imageSizeLimit, 8);
    EXPECT_EQ(c.freshTime, 20);  // sections and keys without regard to case
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.first().contains(QStringLiteral("imageWidth")));
    EXPECT_TRUE(problems.first().contains(QStringLiteral("12a")));
}

TEST(Config, OnlyVersionOneIsTheSummaryEdition) {
    QTemporaryDir dir;
    // Each case rewrites the same conf.ini; 0, 2 and -1 all give false, so summaryEdition tests
    // for equality with 1 and not for a range.
    for (const auto& [text, summary] : {std::pair{"0", false}, {"1", true}, {"2", false}, {"-1", false}}) {
        const settings::Config c = settings::Config::load(writeIni(dir, QByteArray("[sys]\nversion=") + text + "\n"));
        EXPECT_EQ(c.summaryEdition(), summary) << text;
    }
}

}  // namespace

// The coordinate keys are settings whose defaults are the keys the stored
// data was written with; the survey description names them by column.
TEST(Config, CipherKeysByColumnName) {
    // A default-constructed Config holds the same values that load gives for a missing file.
    settings::Config defaults;
    EXPECT_EQ(defaults.cipherKey(QStringLiteral("cfjd")), QByteArray("MQTZ"));
    EXPECT_EQ(defaults.cipherKey(QStringLiteral("cfwd")), QByteArray("MQTX"));
    EXPECT_EQ(defaults.cipherKey(QStringLiteral("ygjd")), QByteArray("RVKP"));
    // YGWD in capitals still finds the ygwd key, so column names match without regard to case.
    EXPECT_EQ(defaults.cipherKey(QStringLiteral("YGWD")), QByteArray("RVKB"));
    // A column with no cipher key gives an empty QByteArray.
    EXPECT_EQ(defaults.cipherKey(QStringLiteral("qyjd")), QByteArray());
    // TestHome writes this [cipher] override into its conf.ini and restarts the global session, so
    // glob().config shows it until the home is destroyed.
    testsupport::TestHome home(QStringLiteral("[cipher]\ncfjd=OTHER\n"));
    EXPECT_EQ(settings::glob().config.cipherKey(QStringLiteral("cfjd")), QByteArray("OTHER"));
}
