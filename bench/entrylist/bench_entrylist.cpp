// The enterprise list of a national database (30,000 enterprises) filled
// as the enterprise query window used to fill it (a QTableWidget, one item
// a cell, from a query read whole into rows) and as it fills it now (the
// window's own list: a view over a text table model stepped from the
// statement, read from the list index the window adds), side by side in one
// run. The old fill is timed twice: on the database as it was (no list
// index) and on a copy with the index, so the index's share and the
// model's share of the gain are seen apart.
//
//     bench_entrylist [--db FILE] [--blank FILE] [--runs N] [--fills N] [--regenerate]
//
// Every round starts one child process per way (turning which goes first),
// so each way's memory is its own: the child opens the window or the table,
// then times `fills` fills of the whole list (each followed by the paint it
// causes) and reports the median wall and processor time, the heap the
// window (or the table) holds after its last fill and how much of it goes
// with the rows when they are emptied, and how far the resident memory rose
// at its peak.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QStringList>
#include <QTableWidget>
#include <QTextStream>

#include <malloc.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "SurveyGenerator.h"
#include "db/Connection.h"
#include "entry/EnterpriseQueryWindow.h"
#include "widgets/TextTableModel.h"

namespace {

const QString kKey = QStringLiteral("@tovek");

struct Args {
    QString database = QStringLiteral("/tmp/skelvar-bench-entrylist.db");
    QString blank = QStringLiteral(SKELVAR_BUILD_HOME "/doc/ccdata_blank.db");
    int runs = 5;
    int fills = 5;
    bool regenerate = false;
    QString one;  // "old" or "new": this process is a child measuring one way
};

Args parse(const QStringList& a) {
    Args args;
    for (int i = 1; i < a.size(); ++i) {
        const bool hasValue = i + 1 < a.size();
        if (a[i] == QLatin1String("--db") && hasValue)
            args.database = a[++i];
        else if (a[i] == QLatin1String("--blank") && hasValue)
            args.blank = a[++i];
        else if (a[i] == QLatin1String("--runs") && hasValue)
            args.runs = a[++i].toInt();
        else if (a[i] == QLatin1String("--fills") && hasValue)
            args.fills = a[++i].toInt();
        else if (a[i] == QLatin1String("--regenerate"))
            args.regenerate = true;
        else if (a[i] == QLatin1String("--one") && hasValue)
            args.one = a[++i];
    }
    return args;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double heapMB() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

double peakRssMB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

double currentRssMB() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.value(1).toDouble() * 4096.0 / (1024.0 * 1024.0);
}

// --- the anchor: the list as the window filled it before the model ---------

const char* const kOldColumns[] = {"qyzzjgdm", "qymc", "xxdz", "qyxzmc", "jyywlxmc", "lsgx", "cfzcr", "ygzcr"};
const char* const kOldHeadings[] = {"组织机构代码", "企业名称", "详细地址",   "企业性质",
                                    "经营业务类型", "隶属关系", "仓房总仓容", "油罐总罐容"};
const int kOldWidths[] = {100, 150, 200, 100, 100, 100, 90, 90};
constexpr int kOldColumnCount = 8;

void oldSetUpList(QTableWidget* list) {
    list->setObjectName(QStringLiteral("DBGrid1"));
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->verticalHeader()->hide();
}

void oldShowRows(QTableWidget* list, const QList<db::Row>& rows, int columns) {
    list->clear();
    list->setColumnCount(columns);
    list->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int col = 0; col < columns; ++col)
            list->setItem(r, col, new QTableWidgetItem(rows.at(r).text(col)));
}

void oldOpenList(db::Connection& c, QTableWidget* list) {
    QStringList names;
    for (const char* column : kOldColumns)
        names << QString::fromLatin1(column);
    const QList<db::Row> rows = c.query(QStringLiteral("SELECT %1 FROM tz_qiye").arg(names.join(QLatin1Char(','))) +
                                        QStringLiteral(" ORDER BY xzqhdm"));
    oldShowRows(list, rows, kOldColumnCount);
    for (int col = 0; col < kOldColumnCount; ++col) {
        list->setHorizontalHeaderItem(col, new QTableWidgetItem(QString::fromUtf8(kOldHeadings[col])));
        list->setColumnWidth(col, kOldWidths[col]);
    }
    if (!rows.isEmpty())
        list->setCurrentCell(0, 0);
}

// --- one way in a child process ------------------------------------------------

int measureOne(const Args& a) {
    db::Registry::setSettings({a.database, kKey, false});
    const double heap0 = heapMB();
    const double rss0 = currentRssMB();
    std::vector<double> times, cpuTimes;
    QElapsedTimer t;
    int rows = 0;
    auto timeFill = [&](const std::function<void()>& fill) {
        const double cpu0 = cpuMs();
        t.start();
        fill();
        QApplication::processEvents();  // the paint the fill causes
        times.push_back(t.nsecsElapsed() / 1e6);
        cpuTimes.push_back(cpuMs() - cpu0);
    };
    // `held`: the heap with the list filled; `emptied`: once its rows are gone.
    auto report = [&](double held, double emptied) {
        QTextStream(stdout) << "result " << median(times) << ' ' << held - heap0 << ' ' << peakRssMB() - rss0 << ' '
                            << rows << ' ' << held - emptied << ' ' << median(cpuTimes) << '\n';
    };
    if (a.one == QLatin1String("old")) {
        db::Connection c;
        QTableWidget list;
        oldSetUpList(&list);
        list.resize(1000, 500);
        list.show();
        QApplication::processEvents();
        for (int i = 0; i < a.fills; ++i)
            timeFill([&] { oldOpenList(c, &list); });
        rows = list.rowCount();
        const double held = heapMB();
        list.setRowCount(0);
        report(held, heapMB());
    } else {
        entry::EnterpriseQueryWindow window;  // fills once as it opens
        window.show();
        QApplication::processEvents();
        for (int i = 0; i < a.fills; ++i)
            timeFill([&] { window.refreshList(); });
        rows = window.rows()->rowCount();
        const double held = heapMB();
        window.rows()->clear();
        report(held, heapMB());
    }
    return rows > 0 ? 0 : 1;
}

struct Figures {
    std::vector<double> time, cpu, heap, peak, rowsHeap;
    int rows = 0;
};

bool runChild(const QString& way, const Args& a, Figures& into) {
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--one"), way, QStringLiteral("--db"), a.database,
                                                      QStringLiteral("--fills"), QString::number(a.fills)});
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return false;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        if (line.startsWith("result ")) {
            const QList<QByteArray> f = line.split(' ');
            into.time.push_back(f.value(1).toDouble());
            into.heap.push_back(f.value(2).toDouble());
            into.peak.push_back(f.value(3).toDouble());
            into.rows = f.value(4).toInt();
            into.rowsHeap.push_back(f.value(5).toDouble());
            into.cpu.push_back(f.value(6).toDouble());
            return true;
        }
    return false;
}

QString load() {
    double l[3] = {};
    getloadavg(l, 3);
    return QStringLiteral("%1 %2 %3").arg(l[0], 0, 'f', 2).arg(l[1], 0, 'f', 2).arg(l[2], 0, 'f', 2);
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Args a = parse(app.arguments());
    if (!a.one.isEmpty())
        return measureOne(a);

    QTextStream out(stdout);
    if (a.regenerate || !QFile::exists(a.database)) {
        if (!benchgen::copyBlankDatabase(a.blank, a.database)) {
            out << "cannot copy the blank database " << a.blank << "\n";
            return 1;
        }
        db::Connection c({a.database, kKey, false});
        // The anchor is a database from before the list index: the blank
        // database carries it now, so it goes here and the window adds it
        // to the indexed copy below.
        c.exec(QStringLiteral("DROP INDEX IF EXISTS ix_qiye_list"));
        benchgen::Sizes sizes;
        sizes.warehousesPerEnterprise = 2;  // the list shows the enterprises' totals only
        sizes.tanksPerEnterprise = 1;
        QElapsedTimer t;
        t.start();
        benchgen::generateSurvey(c, sizes);
        out << "generated in " << t.elapsed() / 1000.0 << " s\n";
    }
    out << "load average before: " << load() << "\n";
    out.flush();
    // The copy the window works on gets its list index from a first,
    // untimed opening.
    Args indexed = a;
    indexed.database = a.database + QStringLiteral(".indexed");
    QFile::remove(indexed.database);
    QFile::copy(a.database, indexed.database);
    Figures ignored;
    QElapsedTimer indexing;
    indexing.start();
    if (!runChild(QStringLiteral("new"), indexed, ignored)) {
        out << "the window did not open on " << indexed.database << "\n";
        return 1;
    }
    out << "first opening of the window, list index created: " << indexing.elapsed() << " ms\n";
    Figures oldWay, oldIndexed, newWay;
    struct Way {
        QString name;
        const Args* args;
        Figures* into;
    };
    QList<Way> ways = {{"old", &a, &oldWay}, {"old", &indexed, &oldIndexed}, {"new", &indexed, &newWay}};
    for (int round = 0; round < a.runs; ++round) {
        for (const Way& w : std::as_const(ways))
            if (!runChild(w.name, *w.args, *w.into)) {
                out << "the " << w.name << " fill failed\n";
                return 1;
            }
        std::rotate(ways.begin(), ways.begin() + 1, ways.end());  // no way always first
    }
    auto line = [&](const char* name, const Figures& f) {
        out << name << ": " << f.rows << " rows, fill " << QString::number(median(f.time), 'f', 1) << " ms (cpu "
            << QString::number(median(f.cpu), 'f', 1) << " ms), holds " << QString::number(median(f.heap), 'f', 1)
            << " MB of heap (its rows " << QString::number(median(f.rowsHeap), 'f', 1) << " MB), resident peak +"
            << QString::number(median(f.peak), 'f', 1) << " MB\n";
    };
    line("item per cell, no list index (before)", oldWay);
    line("item per cell, list index            ", oldIndexed);
    line("list model, list index (now)         ", newWay);
    out << "ratio time now/before " << QString::number(median(newWay.time) / median(oldWay.time), 'f', 2) << " (cpu "
        << QString::number(median(newWay.cpu) / median(oldWay.cpu), 'f', 2) << ")"
        << ", heap now/before " << QString::number(median(newWay.heap) / median(oldWay.heap), 'f', 2) << "\n";
    out << "load average after: " << load() << "\n";
    return 0;
}
