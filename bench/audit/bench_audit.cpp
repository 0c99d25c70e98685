// The whole data audit of a national database (国家汇总: 30,000 enterprises,
// 60,000 storage areas, 600,000 warehouses with a bay and a cargo position
// each, 120,000 tanks) against one plain scan of the warehouses' rows, in
// the same run, alternating, each step on a fresh connection.
//
//     bench_audit [--db FILE] [--blank FILE] [--runs N] [--regenerate] [--dump FILE] [--whole-only] [--messy]
//
// --messy runs on the database a first round of collection leaves: most
// enterprises with required values empty and positions not enciphered with
// the office's keys (default file /tmp/skelvar-bench-audit-messy.db).
//
// --whole-only leaves out the rules timed one by one (for a profiler).
// --dump writes every finding of the last whole audit, one a line, so two
// versions of the rules can be compared finding by finding.
//
// The database is generated once and kept for later runs; it is mostly
// clean, as a real one is (see the generator's cipherKeys).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTextStream>

#include <time.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "PeakMemory.h"
#include "MessySurvey.h"
#include "SurveyGenerator.h"
#include "audit/Audit.h"
#include "audit/AuditRun.h"
#include "audit/FindingStore.h"
#include "db/Connection.h"
#include "db/Engine.h"
#include "audit/Rules.h"
#include "settings/Config.h"

namespace {

const QString kKey = QStringLiteral("@tovek");

struct Args {
    QString database = QStringLiteral("/tmp/skelvar-bench-audit-clean.db");
    QString blank = QStringLiteral(SKELVAR_BUILD_HOME "/doc/ccdata_blank.db");
    int runs = 5;
    bool regenerate = false;
    bool wholeOnly = false;
    bool messy = false;
    QString dump;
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
        else if (a[i] == QLatin1String("--dump") && i + 1 < a.size())
            args.dump = a[++i];
        else if (a[i] == QLatin1String("--regenerate"))
            args.regenerate = true;
        else if (a[i] == QLatin1String("--whole-only"))
            args.wholeOnly = true;
        else if (a[i] == QLatin1String("--messy"))
            args.messy = true;
    }
    if (args.messy && !a.contains(QLatin1String("--db")))
        args.database = QStringLiteral("/tmp/skelvar-bench-audit-messy.db");
    return args;
}

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Sample {
    double wall = 0, cpu = 0;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

template <typename Step>
Sample once(const Args& a, Step step) {
    db::Connection c(db::Settings{a.database, kKey, false});
    QElapsedTimer t;
    const double cpu0 = cpuMs();
    t.start();
    step(c);
    return {double(t.nsecsElapsed()) / 1e6, cpuMs() - cpu0};
}

// The host's load (1, 5, 15 minutes): the figures mean little without it.
QString loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(f.readLine()).section(QLatin1Char(' '), 0, 2);
}


QString ms(double v) { return QString::number(v, 'f', 0) + QStringLiteral(" ms"); }

// A summary office with the default conf.ini: photo paths only, the
// default coordinate keys.
audit::AuditOptions nationalOptions() {
    const settings::Config defaults;
    audit::AuditOptions o;
    o.photoFiles = false;
    for (const char* column : {"cfjd", "cfwd", "ygjd", "ygwd"})
        o.cipherKeys.insert(QString::fromLatin1(column), defaults.cipherKey(QString::fromLatin1(column)));
    return o;
}

// Every finding, one a line, in the audit's order.
bool dumpFindings(const QString& path, const audit::Findings& findings) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream s(&f);
    for (const audit::Finding& x : findings)
        s << x.rule << '\t' << audit::severityText(x.severity) << '\t' << x.qyzzjgdm << '\t' << x.qymc << '\t'
          << x.region << '\t' << x.table << '\t' << x.keyText() << '\t' << x.column << '\t' << x.message << '\n';
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    db::configureEngine();  // as the program's executables do
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const Args a = parse(app.arguments());

    if (a.regenerate || !QFile::exists(a.database)) {
        if (!benchgen::copyBlankDatabase(a.blank, a.database)) {
            out << "cannot copy the blank database " << a.blank << "\n";
            return 1;
        }
        db::Connection c(db::Settings{a.database, kKey, false});
        QElapsedTimer t;
        t.start();
        benchgen::Sizes sizes;
        sizes.storageAreasPerEnterprise = 2;
        sizes.baysPerEnterprise = sizes.warehousesPerEnterprise;
        sizes.cargoPositionsPerEnterprise = sizes.warehousesPerEnterprise;
        // Enciphered positions and given structure names, as a real national
        // database mostly has them; the findings that remain are the
        // generator's odd values (missing codes, years 0, stale totals, one
        // position in 256 undecipherable).
        if (!a.messy)
            sizes.cipherKeys = nationalOptions().cipherKeys;
        benchgen::generateSurvey(c, sizes);
        // A first round of collection: most enterprises left required
        // values empty, and positions came in unenciphered or with other keys.
        if (a.messy)
            benchgen::leaveRequiredValuesEmpty(c);
        out << "generated in " << t.elapsed() / 1000.0 << " s\n";
    }
    {
        db::Connection c(db::Settings{a.database, kKey, false});
        out << "enterprises " << c.scalar(QStringLiteral("SELECT count(*) FROM tz_qiye")).toLongLong()
            << ", storage areas " << c.scalar(QStringLiteral("SELECT count(*) FROM tz_kudian")).toLongLong()
            << ", warehouses " << c.scalar(QStringLiteral("SELECT count(*) FROM tz_cangfang")).toLongLong() << ", bays "
            << c.scalar(QStringLiteral("SELECT count(*) FROM tz_aojian")).toLongLong() << ", cargo positions "
            << c.scalar(QStringLiteral("SELECT count(*) FROM tz_huowei")).toLongLong() << ", tanks "
            << c.scalar(QStringLiteral("SELECT count(*) FROM tz_youguan")).toLongLong() << ", file "
            << QFile(a.database).size() << " bytes\n";
    }

    const audit::AuditScope national = audit::AuditScope::of({QStringLiteral("国家汇总"), {}, {}, {}, {}});
    const audit::AuditOptions options = nationalOptions();
    const auto scan = [](db::Connection& c) {
        c.query(QStringLiteral("SELECT count(*), sum(shjcr) FROM tz_cangfang NOT INDEXED"));
    };
    std::unique_ptr<audit::FindingStore> store;
    const auto audit = [&](db::Connection& c) {
        store = std::make_unique<audit::FindingStore>();
        audit::runAudit(c, national, options, *store);
    };

    once(a, scan);  // warms the file cache
    std::vector<double> scanWall, scanCpu, auditWall, auditCpu;
    for (int i = 0; i < a.runs; ++i) {
        const Sample s = once(a, scan);
        scanWall.push_back(s.wall);
        scanCpu.push_back(s.cpu);
        const Sample r = once(a, audit);
        auditWall.push_back(r.wall);
        auditCpu.push_back(r.cpu);
    }
    // Each rule on its own, once, to see where the time goes.
    QMap<QString, double> perRule;
    for (const audit::Rule& rule : audit::auditRules()) {
        if (a.wholeOnly)
            break;
        perRule.insert(rule.id,
                       once(a, [&](db::Connection& c) { audit::runAudit(c, national, options, {rule.id}); }).wall);
    }

    const double sw = median(scanWall), sc = median(scanCpu), aw = median(auditWall), ac = median(auditCpu);
    out << "median of " << a.runs << " runs, alternating; load average " << loadAverage() << "\n";
    out << "plain scan of the warehouses (count, sum(shjcr), NOT INDEXED): " << ms(sw) << " (cpu " << ms(sc) << ")\n";
    out << "whole audit at 国家汇总:                                    " << ms(aw) << " (cpu " << ms(ac) << ")\n";
    out << "ratio audit / scan: " << QString::number(aw / sw, 'f', 1) << " wall, " << QString::number(ac / sc, 'f', 1)
        << " cpu (goal: at most 10)\n";
    out << "findings " << store->liveCount() << "; per rule (findings, time alone):\n";
    for (int r = 0; r < audit::auditRules().size(); ++r) {
        const audit::Rule& rule = audit::auditRules()[r];
        out << "  " << rule.id << " " << store->count(r) << ", " << ms(perRule.value(rule.id)) << "\n";
    }
    out << "peak memory " << peakMemoryMb() << " MB\n";
    if (!a.dump.isEmpty() && !dumpFindings(a.dump, store->findings())) {
        out << "cannot write " << a.dump << "\n";
        return 1;
    }
    return 0;
}
