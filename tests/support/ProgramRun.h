#pragma once
// Runs the built program as a process, as offices script it, and runs a
// shell script in a mount namespace of its own where one folder is a small
// disk (a tmpfs): a full disk without filling the machine's.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace testsupport {

struct ProgramRun {
    int code = -1;
    QString out;
    QString err;
};

// build/skelvar/<program> ("skelvar" or "skelvar-window").
QString programPath(const QString& program = QStringLiteral("skelvar"));

// `program` with `args`, on the offscreen platform.
ProgramRun runProgram(const QStringList& args, const QString& program = QStringLiteral("skelvar"),
                      const QProcessEnvironment& env = {});

class TestHome;

// `skelvar --home <home> args...`, with every connection of the test closed
// first so the process finds the database as the test left it.
ProgramRun runAt(const TestHome& home, const QStringList& args);

// Runs `script` with sh where $SMALL is a fresh tmpfs of `kib` KiB mounted
// over the existing folder `mountPoint` (seen only by the script and what it
// starts), and $SKELVAR is the built program. Nothing when this machine
// cannot make such a namespace (the caller skips).
std::optional<ProgramRun> runOnSmallDisk(const QString& mountPoint, int kib, const QString& script);

}  // namespace testsupport
