// The screenshot tool as the build runs it: every picture it names comes out
// as a real picture of a window (not blank, not a sliver), and a picture the
// list names without a window to make it stops the tool instead of leaving a
// hole in the manual.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include "screenshots/ScreenshotList.h"
#include "screenshots/Shots.h"

namespace {

struct ToolRun {
    int exitCode = -1;
    QString errors;
};

ToolRun runTool(const QString& out, const QString& list) {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(SKELVAR_SCREENSHOT_TOOL), {out, QStringLiteral(SKELVAR_BUILD_HOME), list});
    if (!tool.waitForFinished(60000))
        return {};
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
            QString::fromUtf8(tool.readAllStandardError())};
}

// More than one colour in the picture: something was painted.
bool showsSomething(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < 3; y += 7)
        for (int x = 0; x < image.width() && colours.size() < 3; x += 7)
            colours.insert(image.pixel(x, y));
    return colours.size() >= 3;
}

}  // namespace

TEST(ScreenshotTool, MakesAPictureOfEveryWindowItNames) {
    QTemporaryDir out;
    const ToolRun run = runTool(out.path(), QStringLiteral(SKELVAR_SCREENSHOT_LIST));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    ASSERT_FALSE(screenshots::shots().isEmpty());
    for (const auto& shot : screenshots::shots()) {
        const QImage image(QDir(out.path()).filePath(shot.name));
        ASSERT_FALSE(image.isNull()) << shot.name.toStdString() << " not written";
        EXPECT_GE(image.width(), 150) << shot.name.toStdString();
        EXPECT_GE(image.height(), 100) << shot.name.toStdString();
        EXPECT_TRUE(showsSomething(image)) << shot.name.toStdString() << " is blank";
    }
}

TEST(ScreenshotTool, EveryListedPictureIsMadeOrWaitsForItsWindow) {
    const QStringList listed = screenshots::listedPictures(QStringLiteral(SKELVAR_SCREENSHOT_LIST));
    ASSERT_FALSE(listed.isEmpty());
    for (const QString& name : screenshots::notYetMade())
        EXPECT_TRUE(listed.contains(name)) << name.toStdString() << " waits, but is not listed";

    // A picture listed without a window to make it is refused.
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("screenshots.txt"));
    QFile::copy(QStringLiteral(SKELVAR_SCREENSHOT_LIST), list);
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("\nnowhere.png   a window the program does not have\n");
    file.close();
    const ToolRun run = runTool(dir.filePath(QStringLiteral("images")), list);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("nowhere.png"))) << run.errors.toStdString();
}
