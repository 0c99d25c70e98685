#pragma once
// The process's peak resident memory so far, in MB, from /proc; -1 when
// it cannot be read.
#include <QByteArray>
#include <QFile>

inline qint64 peakMemoryMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
    return -1;
}
