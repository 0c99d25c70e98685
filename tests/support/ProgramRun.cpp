/*
 * Starts the built program, or a shell script, as a child process and gathers its exit code,
 * standard output and standard error into a ProgramRun. runProgram and runAt start the program
 * directly on Qt's offscreen platform. runOnSmallDisk runs a script under unshare with a tmpfs
 * mounted over one folder, and gives nothing when the machine cannot make that namespace.
 */
#include "support/ProgramRun.h"

#include <QProcess>

#include "db/Connection.h"
#include "support/TestHome.h"

namespace testsupport {

QString programPath(const QString& program) { return QStringLiteral(SKELVAR_BUILD_HOME "/") + program; }

// An empty env means the system environment is used; in both cases QT_QPA_PLATFORM is forced to
// offscreen so the windowed program needs no display.
ProgramRun runProgram(const QStringList& args, const QString& program, const QProcessEnvironment& env) {
    QProcess p;
    p.setProgram(programPath(program));
    p.setArguments(args);
    QProcessEnvironment e = env.isEmpty() ? QProcessEnvironment::systemEnvironment() : env;
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(e);
    p.start();
    p.waitForFinished(120000);
    // A crashed process reports -1, because its exit code means nothing then.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

ProgramRun runAt(const TestHome& home, const QStringList& args) {
    db::Registry::closeAll();
    return runProgram(QStringList{QStringLiteral("--home"), home.path()} + args);
}

std::optional<ProgramRun> runOnSmallDisk(const QString& mountPoint, int kib, const QString& script) {
    // unshare -r maps this user to root inside a user namespace of its own,
    // so the mount needs no privilege of the machine and ends with the script.
    const QString wrapped = QStringLiteral("mount -t tmpfs -o size=%1k skelvar-small \"$SMALL\" || exit 97\n%2")
                                .arg(kib)
                                .arg(script);
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    e.insert(QStringLiteral("SMALL"), mountPoint);
    e.insert(QStringLiteral("SKELVAR"), programPath());
    p.setProcessEnvironment(e);
    // -r maps this user to root and -m gives a mount namespace of its own, which the wrapped mount
    // command needs.
    p.start(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), wrapped});
    if (!p.waitForStarted(10000))
        return std::nullopt;
    p.waitForFinished(180000);
    // Code 97 is the wrapped script's own sign that the mount failed, so it means no small disk
    // could be made rather than being the script's result.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() == 97)
        return std::nullopt;
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // A nonzero exit with "unshare:" in stderr means unshare itself refused, so this is also
    // reported as nothing for the caller to skip.
    if (p.exitCode() != 0 && err.contains(QLatin1String("unshare:")))
        return std::nullopt;
    return ProgramRun{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), err};
}

}  // namespace testsupport
