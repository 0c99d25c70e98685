/*
 * Holds the process entry point shared by commands and the desktop. runMain sets up the database
 * engine and locale, answers options, and resolves the program folder. It then takes one of three
 * paths: a drawing-free command under a QCoreApplication, a drawing command under a QApplication
 * on the offscreen platform by default, or the desktop under a QApplication with Qt's
 * translations. Each path starts the session and holds a TempClaim on the folder before it removes
 * foreign schema objects and runs, and both command paths leave through checkedExit.
 */
#include "app/Commands.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTextStream>
#include <QTranslator>

#include <cstring>
#include <functional>
#include <memory>

#include "app/CommandLine.h"
#include "app/FieldCommands.h"
#include "app/LoginDialog.h"
#include "app/Maintenance.h"
#include "db/Engine.h"
#include "enterprisebook/WorkbookCommands.h"
#include "reports/output/ReportCommand.h"
#include "settings/TempFolder.h"
#include "settings/Glob.h"
#include "widgets/Messages.h"

namespace app {

namespace {

using CommandFn = std::function<int(const QStringList& args, QTextStream& out, QTextStream& err)>;

// The commands that draw, each taking its words after the name; the others
// are run as the command path runs them.
CommandFn drawingCommand(const QString& name) {
    // The static table is built on first use. value() gives an empty std::function for a name not
    // listed, which runCommand checks for.
    static const QHash<QString, CommandFn> commands = {
        {QStringLiteral("cipher"), cipherCommand},
        {QStringLiteral("exif"), exifCommand},
        {QStringLiteral("photo"), photoCommand},
        {QStringLiteral("report"), [](const QStringList& args, QTextStream& out,
                                      QTextStream& err) { return reports::reportCommand(args, out, err); }},
        {QStringLiteral("workbook"), enterprisebook::workbookCommand},
        {QStringLiteral("qr"), enterprisebook::qrCommand},
    };
    // Only the drawing commands are listed here, so a drawsNothing name never reaches this table.
    return commands.value(name);
}

int runCommand(const CommandInfo& command, const QStringList& args, QTextStream& out, QTextStream& err) {
    // Commands that draw nothing are handed back to CommandLine's dispatcher, even under a widget
    // application.
    if (command.drawsNothing)
        return runDrawingFreeCommand(command, args, out, err);
    const CommandFn run = drawingCommand(QLatin1String(command.name));
    // A name with no entry here is reported by unknownCommand with exit code 2.
    return run ? run(args, out, err) : unknownCommand(QLatin1String(command.name), err);
}

}  // namespace

// Qt's own texts (file dialogs, standard buttons) in Chinese, as the rest of
// the program; without the translations installed they stay in English.
QTranslator* installQtTranslations(QApplication& application) {
    // The application owns the translator once it is parented. On failure it is deleted at once,
    // so no empty translator is left attached.
    auto* translator = new QTranslator(&application);
    // QTranslator builds file names from "qtbase", the "_" prefix and the locale, such as
    // qtbase_zh_CN.qm, and falls back to shorter ones like qtbase_zh in Qt's translations folder.
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    QApplication::installTranslator(translator);
    return translator;
}

int runMain(int argc, char** argv) {
    // The engine and locale are set before anything parses, formats or opens a database.
    db::configureEngine();
    useProgramLocale();
    const Parsed p = parseCommandLine(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // answered >= 0 means the options settled the run. The exit still goes through checkedExit, so
    // an unwritable standard output turns 0 into 1.
    if (const int answered = answerOptions(p, out, err); answered >= 0)
        return checkedExit(answered, out, err);
    QString resources;
    int exitCode = 0;
    const QString home = programFolder(p, argv[0], &resources, err, &exitCode);
    // programFolder has already written the reason and set exitCode to 2 or 1.
    if (home.isEmpty())
        return exitCode;
    if (!p.words.isEmpty()) {
        const CommandInfo* command = findCommand(p.words.first());
        if (!command)
            return unknownCommand(p.words.first(), err);
        if (command->drawsNothing) {
            // The application, session claim and command all live in this block. TempClaim is
            // released only after the command's exit code has been computed.
            QCoreApplication core(argc, argv);
            settings::startSession(home, nullptr, resources);
            const settings::TempClaim temp(home);
            removeForeignSchemaObjects(err);
            return checkedExit(runCommand(*command, p.words.mid(1), out, err), out, err);
        }
        // Commands draw pictures (the summary tables' charts) without a
        // screen: widgets on the offscreen platform unless one is chosen.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication core(argc, argv);
        settings::startSession(home, nullptr, resources);
        const settings::TempClaim temp(home);
        removeForeignSchemaObjects(err);
        return checkedExit(runCommand(*command, p.words.mid(1), out, err), out, err);
    }
    QApplication application(argc, argv);
    installQtTranslations(application);
    QStringList problems;
    // Only the desktop collects configuration problems, to show them as warnings, while commands
    // pass null.
    settings::startSession(home, &problems, resources);
    const settings::TempClaim temp(home);
    for (const QString& problem : problems)
        widgets::Messages::warning(nullptr, QStringLiteral("配置错误"), problem);
    // Told once: the next start finds nothing left to remove.
    if (const QStringList removed = maintenance::removeForeignSchemaObjects(); !removed.isEmpty())
        widgets::Messages::information(nullptr, QStringLiteral("提示"), foreignSchemaObjectsText(removed));
    // runDesktop runs while the application, the session and the temp claim in this frame are
    // still alive.
    return runDesktop();
}

}  // namespace app
