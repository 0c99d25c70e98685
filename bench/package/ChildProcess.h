#pragma once
// Programs timed as whole processes, as an office runs them: wall time,
// processor time (user + system) and peak memory of each child from wait4,
// and medians of several runs. Shared by the benchmarks that set the
// program beside another tool (the sqlcipher shell, openpyxl).
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <vector>

namespace benchchild {

struct Run {
    double wall = 0;  // s
    double cpu = 0;   // s, user + system of the child
    long peakKb = 0;  // ru_maxrss of the child
};

// Runs `argv` with standard input from `input` (or /dev/null) and both
// output streams into `output`; exits the benchmark unless the child exits
// with `expect`.
Run spawn(const QStringList& argv, const QString& input, const QString& output, int expect = 0);

struct Figure {
    double wall = 0, cpu = 0;  // medians
    long peakKb = 0;           // the largest of the runs
    double minWall = 0, maxWall = 0;
};
Figure summarise(const std::vector<Run>& runs);

// The load average over 1, 5 and 15 minutes.
QString load();
QString ms(double seconds);
// "  what: W ms (cpu C ms, wall min–max)[, peak P MiB]".
void line(QTextStream& out, const QString& what, const Figure& f, bool memory = false);

[[noreturn]] void fail(const QString& message);

}  // namespace benchchild
