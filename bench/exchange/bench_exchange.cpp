// bench_exchange [--runs N]: one enterprise with 3000 cargo positions (the
// most the workbook route carries), exported into a data workbook and that
// workbook imported into an empty database, as the report package and its
// import do. Each step runs in a child process of its own, so its peak
// resident memory (wait4 → ru_maxrss) is its alone; the time is taken inside
// the child once its database connection is open, as a window's already is.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "db/Connection.h"
#include "exchange/ExchangeColumns.h"
#include "exchange/WorkbookExport.h"
#include "exchange/WorkbookImport.h"
#include "survey/DateText.h"

namespace {

const QString kKey = QStringLiteral("@tovek");  // the default database key of conf.ini
const QString kCode = QStringLiteral("000123456");

// A plausible value for every column, with the keys given.
QVariantList rowValues(const QString& table, const QMap<QString, QString>& keys, int n) {
    // Produces one value per column, in the same order that exchangeColumns gives and that insert
    // uses for the column names. Columns named in the keys take the given key. The tbsj and xgsj
    // columns take a fixed time whose seconds are n % 60. For n = 65 that is 09:30:05, integer
    // columns get 2 and decimal columns get 1299.5.
    QVariantList values;
    for (const exchange::ExchangeColumn& c : exchange::exchangeColumns(table)) {
        if (keys.contains(c.name))
            values << keys[c.name];
        else if (c.name == QLatin1String("tbsj") || c.name == QLatin1String("xgsj"))
            values << survey::dateTimeText(QDateTime(QDate(2024, 3, 1), QTime(9, 30, n % 60)));
        else if (c.name.endsWith(QLatin1String("path")))
            values << QStringLiteral("upload\\images\\p%1.jpg").arg(n);
        else if (c.kind == exchange::ValueKind::Integer)
            values << n % 7;
        else if (c.kind == exchange::ValueKind::Decimal)
            values << 1234.5 + n;
        else
            values << QStringLiteral("%1名称%2").arg(c.name).arg(n);
    }
    return values;
}

// Names every exchange column of the table with one "?" each. This relies on rowValues returning
// its values in the same column order.
void insert(db::Connection& c, const QString& table, const QMap<QString, QString>& keys, int n) {
    QStringList names, marks;
    for (const exchange::ExchangeColumn& col : exchange::exchangeColumns(table)) {
        names << col.name;
        marks << QStringLiteral("?");
    }
    c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u',')),
           rowValues(table, keys, n));
}

// 1 enterprise, 2 storage areas of 50 warehouses with 3 bays of 10 cargo
// positions each (3000), 10 tanks per storage area.
void fill(const QString& path) {
    db::Connection c(db::Settings{path, kKey, false});
    db::Connection::Transaction t(c);
    // The counter rises with every row of every table, so no two rows get the same generated
    // values. The enterprise is 1, the first area 2 and its ten tanks 3 to 12.
    int n = 0;
    insert(c, QStringLiteral("tz_qiye"), {{QStringLiteral("qyzzjgdm"), kCode}}, ++n);
    // Zero-pads a code to the given width: code(7, 3) is "007" and code(7, 2) is "07".
    auto code = [](int i, int width) { return QStringLiteral("%1").arg(i, width, 10, QLatin1Char('0')); };
    for (int k = 1; k <= 2; ++k) {
        const QMap<QString, QString> area{{QStringLiteral("qyzzjgdm"), kCode}, {QStringLiteral("kdbm"), code(k, 3)}};
        insert(c, QStringLiteral("tz_kudian"), area, ++n);
        for (int y = 1; y <= 10; ++y) {
            // Each child row starts from a copy of its parent's keys and adds its own. The fill
            // ends with 2 areas, 20 tanks, 100 warehouses, 300 bays and 3000 positions.
            auto tank = area;
            tank[QStringLiteral("ygbm")] = code(y, 3);
            insert(c, QStringLiteral("tz_youguan"), tank, ++n);
        }
        for (int w = 1; w <= 50; ++w) {
            auto house = area;
            house[QStringLiteral("cfbm")] = code(w, 3);
            insert(c, QStringLiteral("tz_cangfang"), house, ++n);
            for (int b = 1; b <= 3; ++b) {
                auto bay = house;
                bay[QStringLiteral("ajbh")] = code(b, 3);
                insert(c, QStringLiteral("tz_aojian"), bay, ++n);
                for (int p = 1; p <= 10; ++p) {
                    auto position = bay;
                    position[QStringLiteral("hwbh")] = code(p, 2);
                    insert(c, QStringLiteral("tz_huowei"), position, ++n);
                }
            }
        }
    }
    t.commit();
}

// The seconds are measured inside the child. peakKb is the child's peak resident memory in
// kilobytes, taken from wait4.
struct Result {
    double seconds = 0;
    long peakKb = 0;
};

// Runs `work` in a child; `work` returns the seconds it measured.
Result measure(const std::function<double()>& work) {
    // Stdout is flushed before fork, so text the parent has buffered is not also left in the copy
    // of the buffer the child inherits.
    std::fflush(stdout);
    int fds[2];
    if (pipe(fds) != 0)
        std::exit(1);
    const pid_t pid = fork();
    // The child runs work and sends the seconds to the parent through the pipe as a raw double. It
    // leaves with _exit, which skips the destructors and exit handlers of the state copied from
    // the parent. An exception makes it exit with status 1.
    if (pid == 0) {
        close(fds[0]);
        double seconds = -1;
        try {
            seconds = work();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bench_exchange: %s\n", e.what());
            _exit(1);
        }
        if (write(fds[1], &seconds, sizeof seconds) != sizeof seconds)
            _exit(1);
        _exit(0);
    }
    close(fds[1]);
    Result r;
    // If the child ends without writing, the read comes back short and seconds becomes -1, which
    // the check below treats as a failure.
    if (read(fds[0], &r.seconds, sizeof r.seconds) != sizeof r.seconds)
        r.seconds = -1;
    close(fds[0]);
    int status = 0;
    rusage usage{};
    // wait4 reaps this child and returns its own resource usage, so ru_maxrss covers only this
    // step.
    wait4(pid, &status, 0, &usage);
    // A failure in any single step stops the whole benchmark with status 1.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || r.seconds < 0) {
        std::fprintf(stderr, "bench_exchange: a step failed\n");
        std::exit(1);
    }
    r.peakKb = usage.ru_maxrss;
    return r;
}

double timed(db::Connection& c, const std::function<void()>& step) {
    // The connection is opened before the clock starts, so the key derivation falls outside the
    // measured time.
    c.handle();  // the key derivation is the window's, not the exchange's
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Picks the middle run by seconds but reports the largest peak of all runs. Seconds {0.3, 0.1,
// 0.2} give 0.2. The vector is never empty, because main keeps runs at 1 or more.
Result median(std::vector<Result> runs) {
    std::sort(runs.begin(), runs.end(), [](const Result& a, const Result& b) { return a.seconds < b.seconds; });
    Result m = runs[runs.size() / 2];
    for (const Result& r : runs)
        m.peakKb = std::max(m.peakKb, r.peakKb);
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    for (int i = 1; i + 1 < argc; i += 2)
        if (QByteArray(argv[i]) == "--runs")
            runs = std::max(1, QByteArray(argv[i + 1]).toInt());
    QTemporaryDir home;
    const QString build = QStringLiteral(SKELVAR_BUILD_HOME);
    // Copies the two templates into a temporary home. The exchange calls are given home.path() as
    // their home.
    QDir().mkpath(home.filePath(QStringLiteral("template")));
    for (const char* name : {"configuration.xlsx", "SB.xlsx"})
        QFile::copy(build + QStringLiteral("/template/") + QLatin1String(name),
                    home.filePath(QStringLiteral("template/")) + QLatin1String(name));
    const QString blank = build + QStringLiteral("/doc/ccdata_blank.db");
    const QString source = home.filePath(QStringLiteral("source.db"));
    QFile::copy(blank, source);
    QFile(source).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // The source is filled once. Every export reads it, and every replacement starts from a copy
    // of it.
    fill(source);
    const QString workbook = home.filePath(QStringLiteral("data.xlsx"));

    std::vector<Result> idle, exports, imports, replacements;
    for (int run = 0; run < runs; ++run) {
        // A run that only opens a connection, giving the baseline peak memory the other steps
        // compare against.
        idle.push_back(measure([&] {
            db::Connection c(db::Settings{source, kKey, false});
            return timed(c, [] {});
        }));
        exports.push_back(measure([&] {
            db::Connection c(db::Settings{source, kKey, false});
            return timed(c, [&] {
                QFile::remove(workbook);
                // Each export writes into a fresh, writable copy of SB.xlsx. An answer other than
                // 1 counts as a failed step.
                QFile::copy(home.filePath(QStringLiteral("template/SB.xlsx")), workbook);
                QFile(workbook).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
                if (exchange::fillDataWorkbook(c, home.path(), workbook).answer != 1)
                    throw std::runtime_error("not filled");
            });
        }));
        // The target is copied from the blank database before each import, so this step always
        // imports into an empty database.
        const QString target = home.filePath(QStringLiteral("target.db"));
        QFile::remove(target);
        QFile::copy(blank, target);
        QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        imports.push_back(measure([&] {
            db::Connection c(db::Settings{target, kKey, false});
            return timed(c, [&] {
                const auto counts =
                    exchange::importDataWorkbook(c, home.path(), workbook, [](const QString&) { return true; });
                // The step succeeds only when there are six counts and the sixth reports 3000
                // inserted, the number of cargo positions that fill writes.
                if (counts.size() != 6 || counts[5].inserted != 3000)
                    throw std::runtime_error("not imported");
            });
        }));
        QFile::remove(target);
        // This time the target is copied from the filled source, so the import meets rows that are
        // already there. The same six-count, 3000-inserted check still has to pass.
        QFile::copy(source, target);
        replacements.push_back(measure([&] {
            db::Connection c(db::Settings{target, kKey, false});
            return timed(c, [&] {
                const auto counts =
                    exchange::importDataWorkbook(c, home.path(), workbook, [](const QString&) { return true; });
                if (counts.size() != 6 || counts[5].inserted != 3000)
                    throw std::runtime_error("not replaced");
            });
        }));
    }
    const Result i = median(idle), e = median(exports), m = median(imports), r = median(replacements);
    std::printf("runs %d, workbook %lld bytes\n", runs, QFile(workbook).size());
    std::printf("open connection only      peak %6.1f MB\n", i.peakKb / 1024.0);
    std::printf("export (3000 positions)   %6.3f s  peak %6.1f MB\n", e.seconds, e.peakKb / 1024.0);
    std::printf("import into an empty db   %6.3f s  peak %6.1f MB\n", m.seconds, m.peakKb / 1024.0);
    std::printf("import replacing it       %6.3f s  peak %6.1f MB\n", r.seconds, r.peakKb / 1024.0);
    return 0;
}
