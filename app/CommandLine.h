#pragma once
// What both executables of the program read from their command line: the
// options, the command and its words, the help and the program folders.
//
// `skelvar` itself links Qt Core only and runs the commands that draw
// nothing (packages, imports, the data workbook, the audit): a process that
// loads no widget, chart or font library starts in half the time, and
// offices run these commands by the thousand. For a window, a chart or a
// picture it hands the same command line to `skelvar-window`, the whole
// program, which answers every command the same way.
#include <QList>
#include <QString>
#include <QStringList>

class QTextStream;

namespace app {

struct CommandInfo {
    const char* name;
    const char* usage;
    bool drawsNothing;  // run by `skelvar` itself, without a widget application
};

// Every command, in the order the help lists them.
const QList<CommandInfo>& commandList();
// The command named `name`, or null.
const CommandInfo* findCommand(const QString& name);

struct Parsed {
    QString home;
    QStringList words;  // command and its arguments
    bool help = false;
    bool version = false;
    QString error;
};

Parsed parseCommandLine(int argc, char** argv);
void printHelp(QTextStream& out);
// What the options alone answer (a usage error, --help, --version): the
// exit code once written, or -1 when a command or the desktop is to run.
int answerOptions(const Parsed& p, QTextStream& out, QTextStream& err);
// Runs a command whose info says it draws nothing; its words after the
// name. Needs an application object and the session of the program folder.
int runDrawingFreeCommand(const CommandInfo& command, const QStringList& args, QTextStream& out, QTextStream& err);
// Removes the triggers and views of the survey database that the blank one
// does not have (see Maintenance.h), naming them on `err`.
void removeForeignSchemaObjects(QTextStream& err);
// What the clerk is told of those removed.
QString foreignSchemaObjectsText(const QStringList& removed);
// A command's exit code once its standard output is flushed: 1 (with the
// reason on `err`) when what it printed did not arrive whole.
int checkedExit(int code, QTextStream& out, QTextStream& err);
// "未知命令" and the help, exit code 2.
int unknownCommand(const QString& name, QTextStream& err);

// The folder of the running executable.
QString executableFolder(const char* argv0);

// The program folder a command or the desktop works in, created and
// prepared when installed; `resources` receives the read-only parts'
// folder. An empty text (with the message written and `exitCode` set) when
// the folder cannot be used.
QString programFolder(const Parsed& p, const char* argv0, QString* resources, QTextStream& err, int* exitCode);

// Sets the language every part of the program speaks, whatever the
// machine speaks; before anything else.
void useProgramLocale();

}  // namespace app
