// skelvar: the commands that draw nothing, run here with Qt Core alone; the
// desktop and the commands that draw are handed, with the same command
// line, to skelvar-window.
#include <errno.h>
#include <malloc.h>
#include <string.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "app/CommandLine.h"
#include "db/Engine.h"
#include "settings/Glob.h"
#include "settings/TempFolder.h"

namespace {

// Beside this executable when the program runs in place; in ../libexec when
// installed (its own folder then finds ../share/skelvar as this one does).
QString windowPart(const char* argv0) {
    const QString here = app::executableFolder(argv0);
    for (const QString& candidate : {here + QStringLiteral("/skelvar-window"),
                                     QDir::cleanPath(here + QStringLiteral("/../libexec/skelvar-window"))})
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    return {};
}

int runWindowPart(char** argv, QTextStream& err) {
    const QString part = windowPart(argv[0]);
    if (part.isEmpty()) {
        err << "找不到程序的窗口部分 skelvar-window（" << app::executableFolder(argv[0]) << "）\n";
        return 1;
    }
    err.flush();
    const QByteArray path = QFile::encodeName(part);
    execv(path.constData(), argv);
    err << "无法启动程序的窗口部分：" << part << " [" << strerror(errno) << "]\n";
    return 1;
}

// The commands read workbooks of tens of megabytes and write their rows in
// one go: memory freed by one step is kept for the next, and the heap grows
// in large steps, instead of every large block being mapped afresh from the
// system (a page fault for each 4 KiB touched; a tenth of a workbook import).
void keepFreedMemoryForReuse() {
    constexpr int kLargeBlock = 64 << 20;
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
    mallopt(M_TOP_PAD, kLargeBlock);
}

}  // namespace

int main(int argc, char** argv) {
    keepFreedMemoryForReuse();
    db::configureEngine();
    app::useProgramLocale();
    const app::Parsed p = app::parseCommandLine(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (const int answered = app::answerOptions(p, out, err); answered >= 0)
        return app::checkedExit(answered, out, err);
    const app::CommandInfo* command = p.words.isEmpty() ? nullptr : app::findCommand(p.words.first());
    if (!command || !command->drawsNothing)
        return runWindowPart(argv, err);
    QString resources;
    int exitCode = 0;
    const QString home = app::programFolder(p, argv[0], &resources, err, &exitCode);
    if (home.isEmpty())
        return exitCode;
    QCoreApplication core(argc, argv);
    settings::startSession(home, nullptr, resources);
    const settings::TempClaim temp(home);
    app::removeForeignSchemaObjects(err);
    return app::checkedExit(app::runDrawingFreeCommand(*command, p.words.mid(1), out, err), out, err);
}
