/*
 * Runs benchmark child programs and reports their timings. spawn forks and takes stdin from a file
 * or /dev/null, sending stdout and stderr to one output file. It then execs the program and waits
 * with wait4 to collect wall time, CPU time and peak memory. Any unexpected exit status ends the
 * whole benchmark. summarise reduces repeated runs to medians and extremes, and line prints them.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace benchchild {

// Never returns: it prints the message and exits with status 1.
void fail(const QString& message) {
    QTextStream(stderr) << "bench: " << message << "\n";
    std::exit(1);
}

// The first three fields, the 1, 5 and 15 minute load averages. A file that fails to open yields
// an empty string.
QString load() {
    QFile f(QStringLiteral("/proc/loadavg"));
    f.open(QIODevice::ReadOnly);
    return QString::fromLatin1(f.readAll()).section(u' ', 0, 2);
}

Run spawn(const QStringList& argv, const QString& input, const QString& output, int expect) {
    // The encoded words must outlive args, because args holds pointers into them. execv needs the
    // null terminator.
    std::vector<QByteArray> words;
    for (const QString& w : argv)
        words.push_back(QFile::encodeName(w));
    std::vector<char*> args;
    for (QByteArray& w : words)
        args.push_back(w.data());
    args.push_back(nullptr);
    const QByteArray in = QFile::encodeName(input.isEmpty() ? QStringLiteral("/dev/null") : input);
    const QByteArray outName = QFile::encodeName(output);
    // Flushed before fork so that buffered output is not written a second time by the child.
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    // In the child, 126 means a file could not be opened and 127 means execv failed. execv does no
    // PATH search, so argv[0] must be a path.
    if (pid == 0) {
        const int i = open(in.constData(), O_RDONLY);
        const int o = open(outName.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (i < 0 || o < 0)
            _exit(126);
        dup2(i, 0);
        dup2(o, 1);
        dup2(o, 2);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // Blocks until the child ends; usage then holds that child's resource figures, with ru_maxrss
    // in kilobytes on Linux.
    wait4(pid, &status, 0, &usage);
    Run r;
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    r.peakKb = usage.ru_maxrss;
    // A signal or a wrong exit code prints at most 4000 bytes of the output and exits; a signal is
    // shown as -1.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != expect) {
        QFile log(output);
        log.open(QIODevice::ReadOnly);
        fail(QStringLiteral("%1 ended with %2 (wanted %3):\n%4")
                 .arg(argv.join(u' '))
                 .arg(WIFEXITED(status) ? WEXITSTATUS(status) : -1)
                 .arg(expect)
                 .arg(QString::fromUtf8(log.read(4000))));
    }
    return r;
}

// runs must not be empty. For an even count the upper middle value is used, so 4 runs give index
// 2.
Figure summarise(const std::vector<Run>& runs) {
    std::vector<double> wall, cpu;
    Figure f;
    for (const Run& r : runs) {
        wall.push_back(r.wall);
        cpu.push_back(r.cpu);
        f.peakKb = std::max(f.peakKb, r.peakKb);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    f.wall = wall[wall.size() / 2];
    f.cpu = cpu[cpu.size() / 2];
    f.minWall = wall.front();
    f.maxWall = wall.back();
    return f;
}

QString ms(double seconds) { return QString::number(seconds * 1000, 'f', 0) + QStringLiteral(" ms"); }

// Peak memory is turned into MiB by integer division, so 2047 KiB prints as 1.
void line(QTextStream& out, const QString& what, const Figure& f, bool memory) {
    out << "  " << what << ": " << ms(f.wall) << " (cpu " << ms(f.cpu) << ", wall " << ms(f.minWall) << "–"
        << ms(f.maxWall) << ")";
    if (memory)
        out << ", peak " << f.peakKb / 1024 << " MiB";
    out << "\n";
}

}  // namespace benchchild
