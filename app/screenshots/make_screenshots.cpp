// Starts the program's windows on the offscreen platform over a small sample
// survey and writes the pictures the help pages show:
//   make_screenshots OUTPUT_DIR BUILD_PROGRAM_FOLDER SCREENSHOT_LIST
// Fails when a listed picture is neither made nor marked as not yet made,
// when a made one is not listed, or when a window gives an empty picture.
#include <QApplication>
#include <QDir>
#include <QTextStream>
#include <exception>

#include "screenshots/SampleHome.h"
#include "screenshots/ScreenshotList.h"
#include "screenshots/Shots.h"
#include "widgets/Dialogs.h"
#include "widgets/Messages.h"

namespace {

// Every listed picture is accounted for, and nothing unlisted is made.
QStringList coverageFaults(const QStringList& listed) {
    QStringList faults;
    QStringList made;
    for (const auto& shot : screenshots::shots())
        made << shot.name;
    for (const QString& name : listed)
        if (!made.contains(name) && !screenshots::notYetMade().contains(name))
            faults << name + QStringLiteral(": listed, but no window makes it");
    for (const QString& name : made)
        if (!listed.contains(name))
            faults << name + QStringLiteral(": made, but not listed");
    return faults;
}

int makeAll(const QString& out, const QString& buildHome, QTextStream& err) {
    screenshots::SampleHome home(buildHome);
    QDir().mkpath(out);
    for (const auto& shot : screenshots::shots()) {
        home.use(shot.edition);
        const QImage picture = shot.take();
        if (picture.isNull() || picture.width() < 50 || picture.height() < 50) {
            err << "make_screenshots: " << shot.name << ": the window gave no picture\n";
            return 1;
        }
        if (!picture.save(QDir(out).filePath(shot.name), "PNG")) {
            err << "make_screenshots: cannot write " << shot.name << " into " << out << "\n";
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        err << "usage: make_screenshots OUTPUT_DIR BUILD_PROGRAM_FOLDER SCREENSHOT_LIST\n";
        return 2;
    }
    // No clerk is there to answer a box; a question gets the default answer.
    widgets::Messages::setTestMode(true);
    widgets::Dialogs::setTestMode(true);
    const QStringList faults = coverageFaults(screenshots::listedPictures(args[3]));
    if (!faults.isEmpty()) {
        err << "make_screenshots: " << args[3] << ":\n  " << faults.join(QStringLiteral("\n  ")) << "\n";
        return 1;
    }
    try {
        return makeAll(args[1], args[2], err);
    } catch (const std::exception& e) {
        err << "make_screenshots: " << e.what() << "\n";
        return 1;
    }
}
