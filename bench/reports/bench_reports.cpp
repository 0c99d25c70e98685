// The summary tables on a generated national database: all 27 tables at
// "国家汇总" against the literal correlated statement of table 11 and a
// plain scan of the warehouses, and single tables at "地级汇总" and "县级汇总".
// Then, as whole processes the way an office runs them, `skelvar report all
// --level 国家汇总` against the sqlcipher shell scanning the warehouses.
//
//     bench_reports [--db FILE] [--blank FILE] [--runs N] [--literal-runs N] [--regenerate]
//                   [--processes-only]
//
// The database is generated once (30,000 enterprises, 600,000 warehouses,
// 120,000 tanks) and kept for later runs. Every timed step opens a fresh
// connection, as a report window does.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <time.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

#include "ChildProcess.h"
#include "SurveyGenerator.h"
#include "db/Connection.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportEngine.h"
#include "reports/ReportIndexes.h"
#include "survey/Schema.h"

namespace {

const QString kKey = QStringLiteral("@tovek");

struct Args {
    QString database = QStringLiteral("/tmp/skelvar-bench-reports.db");
    QString blank = QStringLiteral(SKELVAR_BUILD_HOME "/doc/ccdata_blank.db");
    int runs = 7;
    int literalRuns = 1;
    bool regenerate = false;
    bool inProcess = true;
};

Args parse(const QStringList& a) {
    Args args;
    for (int i = 1; i < a.size(); ++i) {
        if (a[i] == QLatin1String("--db") && i + 1 < a.size())
            args.database = a[++i];
        else if (a[i] == QLatin1String("--blank") && i + 1 < a.size())
            args.blank = a[++i];
        else if (a[i] == QLatin1String("--runs") && i + 1 < a.size())
            args.runs = a[++i].toInt();
        else if (a[i] == QLatin1String("--literal-runs") && i + 1 < a.size())
            args.literalRuns = a[++i].toInt();
        else if (a[i] == QLatin1String("--regenerate"))
            args.regenerate = true;
        else if (a[i] == QLatin1String("--processes-only"))
            args.inProcess = false;
    }
    return args;
}

db::Settings settings(const Args& a) { return {a.database, kKey, false}; }

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Figure {
    double wall = 0;  // ms, median
    double cpu = 0;   // ms of processor time, median
};

QTextStream& operator<<(QTextStream& out, const Figure& f) {
    out << QString::number(f.wall, 'f', 1) << " ms (cpu " << QString::number(f.cpu, 'f', 1) << " ms)";
    return out;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Wall and processor time of `step` on a fresh connection, medians of
// `runs`. The machine is shared, so the processor time is the steadier figure.
Figure timed(const Args& a, int runs, const std::function<void(db::Connection&)>& step) {
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
        db::Connection c(settings(a));
        QElapsedTimer t;
        const double cpu0 = cpuMs();
        t.start();
        step(c);
        wall.push_back(t.nsecsElapsed() / 1e6);
        cpu.push_back(cpuMs() - cpu0);
    }
    return {median(wall), median(cpu)};
}

// Table 11 as one correlated sub-query per row and column: ten type
// columns and their sum, matched by the enterprise's province name.
void literalTable11(db::Connection& c) {
    const QStringList types = {"01", "02", "03", "05", "04", "07", "08", "09", "99", "06"};
    const QString sub = QStringLiteral(
        "(SELECT total(f.shjcr) FROM tz_cangfang f JOIN tz_qiye q ON q.qyzzjgdm = f.qyzzjgdm "
        "WHERE q.sheng = p.名称 AND f.cflxbh = ?)");
    QStringList parts;
    for (int i = 0; i < types.size(); ++i)
        parts << sub;
    QVariantList params;
    params += QVariantList(types.begin(), types.end());
    params += QVariantList(types.begin(), types.end());
    const QString sql = QStringLiteral("SELECT p.名称, %1, %2 FROM province p ORDER BY p.代码")
                            .arg(parts.join(QStringLiteral(" + ")), parts.join(QStringLiteral(", ")));
    db::Statement s = c.prepare(sql);
    s.bindAll(params);
    while (s.next()) {
    }
}

void scanFloor(db::Connection& c) { c.query(QStringLiteral("SELECT count(*), sum(shjcr) FROM tz_cangfang")); }

// The same over the table's rows, as it runs on a database without the
// report index.
void tableScan(db::Connection& c) {
    c.query(QStringLiteral("SELECT count(*), sum(shjcr) FROM tz_cangfang NOT INDEXED"));
}

// Opening a keyed connection and reading its schema: what every step pays.
void openOnly(db::Connection& c) { c.query(QStringLiteral("SELECT count(*) FROM sqlite_master")); }

QList<const reports::ReportDefinition*> allTables() {
    QList<const reports::ReportDefinition*> all;
    for (const reports::ReportDefinition& d : reports::reportCatalogue())
        all << &d;
    return all;
}

// All 27 tables at 国家汇总 written by the program as a process, against the
// shell reading the warehouses once (the planner's way, through the report
// index, and over the table's rows), alternating.
void processes(const Args& a, QTextStream& out) {
    using namespace benchchild;
    const QString dir = QStringLiteral("/tmp/skelvar-bench-reports-home");
    QDir().mkpath(dir);
    for (const QString& name :
         {QStringLiteral("conf.ini"), QStringLiteral("template"), QStringLiteral("doc"), QStringLiteral("ccdata.db")})
        QFile::remove(dir + u'/' + name);
    QFile::copy(QStringLiteral(SKELVAR_BUILD_HOME "/conf.ini"), dir + QStringLiteral("/conf.ini"));
    QFile::link(QStringLiteral(SKELVAR_BUILD_HOME "/template"), dir + QStringLiteral("/template"));
    QFile::link(QStringLiteral(SKELVAR_BUILD_HOME "/doc"), dir + QStringLiteral("/doc"));
    QFile::link(a.database, dir + QStringLiteral("/ccdata.db"));
    const QString log = dir + QStringLiteral("/child.log");
    const QString csv = dir + QStringLiteral("/all.csv");
    const QString scan = dir + QStringLiteral("/scan.sql"), rowScan = dir + QStringLiteral("/rowscan.sql");
    for (const auto& [file, from] : {std::pair{scan, QStringLiteral("tz_cangfang")},
                                     std::pair{rowScan, QStringLiteral("tz_cangfang NOT INDEXED")}}) {
        QFile f(file);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(QStringLiteral("PRAGMA key = '%1';\nSELECT count(*), sum(shjcr) FROM %2;\n").arg(kKey, from).toUtf8());
    }
    const QStringList report = {QStringLiteral(SKELVAR_EXECUTABLE), QStringLiteral("--home"), dir,
                                QStringLiteral("report"),           QStringLiteral("all"),    QStringLiteral("--level"),
                                QStringLiteral("国家汇总"),         QStringLiteral("--out"),  csv};
    const QStringList shell = {QStringLiteral("/usr/bin/sqlcipher"), a.database};
    std::vector<Run> program, indexScan, tableRows;
    QFile::remove(csv);
    spawn(report, {}, log);  // warms the file cache
    for (int i = 0; i < a.runs; ++i) {
        QFile::remove(csv);
        program.push_back(spawn(report, {}, log));
        indexScan.push_back(spawn(shell, scan, log));
        tableRows.push_back(spawn(shell, rowScan, log));
    }
    const benchchild::Figure p = summarise(program), s = summarise(indexScan), r = summarise(tableRows);
    out << "\nas processes, " << a.runs << " runs each, alternating, medians (load " << load() << ")\n";
    line(out, QStringLiteral("skelvar report all --level 国家汇总 --out all.csv"), p, true);
    line(out, QStringLiteral("sqlcipher: key, count(*) and sum(shjcr) of tz_cangfang"), s, true);
    line(out, QStringLiteral("sqlcipher: the same NOT INDEXED"), r, true);
    out << "ratio report / index scan " << QString::number(p.wall / s.wall, 'f', 2) << " wall, "
        << QString::number(p.cpu / s.cpu, 'f', 2) << " cpu; report / row scan "
        << QString::number(p.wall / r.wall, 'f', 2) << " wall, " << QString::number(p.cpu / r.cpu, 'f', 2) << " cpu\n";
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const Args a = parse(app.arguments());

    if (a.regenerate || !QFile::exists(a.database)) {
        if (!benchgen::copyBlankDatabase(a.blank, a.database)) {
            out << "cannot copy the blank database " << a.blank << "\n";
            return 1;
        }
        db::Connection c(settings(a));
        QElapsedTimer t;
        t.start();
        benchgen::generateSurvey(c, benchgen::Sizes{});
        out << "generated in " << t.elapsed() / 1000.0 << " s\n";
    }
    {
        // Created by the first report on a database without them; timed
        // here once so the figures below are those of every later opening.
        db::Connection c(settings(a));
        QElapsedTimer t;
        t.start();
        survey::upgradeSchemaIfWritable(c);
        out << "report indexes ensured in " << t.elapsed() / 1000.0 << " s\n";
    }

    db::Connection probe(settings(a));
    out << "enterprises " << probe.scalar(QStringLiteral("SELECT count(*) FROM tz_qiye")).toLongLong()
        << ", warehouses " << probe.scalar(QStringLiteral("SELECT count(*) FROM tz_cangfang")).toLongLong()
        << ", tanks " << probe.scalar(QStringLiteral("SELECT count(*) FROM tz_youguan")).toLongLong() << ", file "
        << QFile(a.database).size() << " bytes\n";
    // The busiest city and county, so the regional figures are not flattered.
    const QString city =
        probe
            .scalar(
                QStringLiteral("SELECT ci.代码 FROM tz_qiye q JOIN city ci ON ci.代码 = substr(q.xzqhdm, 1, 4) || '00' "
                               "GROUP BY ci.代码 ORDER BY count(*) DESC LIMIT 1"))
            .toString();
    const QString county = probe
                               .scalar(QStringLiteral("SELECT xzqhdm FROM tz_qiye GROUP BY xzqhdm "
                                                      "ORDER BY count(*) DESC LIMIT 1"))
                               .toString();
    probe.close();

    if (!a.inProcess) {
        processes(a, out);
        return 0;
    }
    const auto all = allTables();
    const reports::ReportDefinition& t11 = *reports::reportByNumber(11);
    const reports::SummaryScope national{reports::kNationalLevel, {}, {}, {}, {}};
    const reports::SummaryScope cityScope{reports::kCityLevel, city, {}, {}, {}};
    const reports::SummaryScope countyScope{reports::kCountyLevel, county, {}, {}, {}};

    // Warm the file cache once so the first timed step pays no disk reads.
    timed(a, 1, scanFloor);
    const Figure open = timed(a, a.runs, openOnly);
    const Figure floor = timed(a, a.runs, scanFloor);
    const Figure rowScan = timed(a, a.runs, tableScan);
    const Figure all27 = timed(a, a.runs, [&](db::Connection& c) { reports::buildReports(c, all, national); });
    // The same on one connection only, for the processor time it needs.
    const int parallelFrom = reports::setParallelFrom(std::numeric_limits<int>::max());
    const Figure all27One = timed(a, a.runs, [&](db::Connection& c) { reports::buildReports(c, all, national); });
    reports::setParallelFrom(parallelFrom);
    const Figure one11 = timed(a, a.runs, [&](db::Connection& c) { reports::buildReport(c, t11, national); });
    const Figure literal = timed(a, a.literalRuns, literalTable11);
    const Figure city11 = timed(a, a.runs, [&](db::Connection& c) { reports::buildReport(c, t11, cityScope); });
    const Figure cityAll = timed(a, a.runs, [&](db::Connection& c) { reports::buildReports(c, all, cityScope); });
    const Figure county11 = timed(a, a.runs, [&](db::Connection& c) { reports::buildReport(c, t11, countyScope); });
    const Figure countyAll = timed(a, a.runs, [&](db::Connection& c) { reports::buildReports(c, all, countyScope); });

    out << "runs " << a.runs << " (literal " << a.literalRuns << "), medians\n";
    out << "opening a connection: " << open << "\n";
    out << "scan floor (count, sum of shjcr over tz_cangfang): " << floor << "\n";
    out << "the same over the table rows (NOT INDEXED): " << rowScan << "\n";
    out << "all 27 tables, 国家汇总: " << all27 << "\n";
    out << "all 27 tables, 国家汇总, one connection: " << all27One << "\n";
    out << "table 11 alone, 国家汇总: " << one11 << "\n";
    out << "table 11 literal correlated form, 国家汇总: " << literal << "\n";
    out << "ratio all 27 / literal table 11: " << all27.wall / literal.wall << " (cpu " << all27.cpu / literal.cpu
        << ")\n";
    out << "ratio all 27 / scan floor: " << all27.wall / floor.wall << " (cpu " << all27.cpu / floor.cpu << ")\n";
    out << "table 11, 地级汇总 " << city << ": " << city11 << "\n";
    out << "all 27 tables, 地级汇总 " << city << ": " << cityAll << "\n";
    out << "table 11, 县级汇总 " << county << ": " << county11 << "\n";
    out << "all 27 tables, 县级汇总 " << county << ": " << countyAll << "\n";
    processes(a, out);
    return 0;
}
