// The window "数据审核" on a national database, as an office uses it after a
// first round of collection: the audit on its thread (how long, and the
// longest the window's thread went without answering), then filtering and
// sorting the list, auditing one enterprise again, saving the list as a
// workbook, and the process's peak memory. With --synthetic N the list's
// filters and sorts are timed on N made-up findings instead (10 million: more
// than any database gives).
//
//     bench_audit_list [--db FILE] [--synthetic N] [--save FILE.xlsx] [--enterprise CODE]
//
// --enterprise times only the audit of that enterprise alone, a few times
// over (for a profiler), without the window.
//
// The database is the one bench_audit --messy generates.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTextStream>
#include <QTimer>

#include <ctime>
#include <random>

#include "PeakMemory.h"
#include "audit/Audit.h"
#include "audit/AuditRun.h"
#include "audit/AuditScope.h"
#include "audit/FindingStore.h"
#include "audit/Rules.h"
#include "audit/window/AuditWindow.h"
#include "audit/window/FindingsModel.h"
#include "db/Connection.h"
#include "db/Engine.h"
#include "settings/Config.h"
#include "widgets/Dialogs.h"
#include "widgets/Messages.h"

namespace {

const QString kKey = QStringLiteral("@tovek");


QString loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(f.readLine()).section(QLatin1Char(' '), 0, 2);
}

// The process's processor time in milliseconds, every thread's: on a
// shared machine the wall time of a step says as much about the others.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A step's wall time, and its processor time in `cpu`.
struct Timed {
    double wall = 0;
    double cpu = 0;
};

template <typename Step>
Timed timed(Step step) {
    QElapsedTimer t;
    const double cpu = cpuMs();
    t.start();
    step();
    return {double(t.nsecsElapsed()) / 1e6, cpuMs() - cpu};
}

QString ms(double v) { return QString::number(v, 'f', 0) + QStringLiteral(" ms"); }
QString ms(const Timed& t) { return ms(t.wall) + QStringLiteral(" (cpu ") + ms(t.cpu) + QLatin1Char(')'); }

audit::AuditOptions nationalOptions() {
    const settings::Config defaults;
    audit::AuditOptions o;
    for (const char* column : {"cfjd", "cfwd", "ygjd", "ygwd"})
        o.cipherKeys.insert(QString::fromLatin1(column), defaults.cipherKey(QString::fromLatin1(column)));
    return o;
}

// Filters and sorts on `model`, each timed.
void timeList(audit::FindingsModel& model, const QList<int>& regions, QTextStream& out) {
    const auto filter = [&](const QString& what, const audit::FindingsFilter& f) {
        const Timed t = timed([&] { model.setFilter(f); });
        out << "  filter " << what << ": " << ms(t) << ", " << model.shownCount() << " rows\n";
    };
    audit::FindingsFilter f;
    f.severity = audit::Severity::Warning;
    filter(QStringLiteral("severity 警告"), f);
    f = {};
    f.rule = 2;
    filter(QStringLiteral("rule R03"), f);
    f = {};
    f.region = regions.value(regions.size() / 2);
    filter(QStringLiteral("one region"), f);
    f = {};
    f.text = QStringLiteral("仓房 005");
    filter(QStringLiteral("text \"仓房 005\""), f);
    f.text = QStringLiteral("G0000123");
    filter(QStringLiteral("text \"G0000123\""), f);
    filter(QStringLiteral("none (every finding)"), {});
    const QStringList columns{"级别", "规则", "企业代码", "企业名称", "记录", "说明", "地区"};
    for (int c = 0; c < audit::FindingsModel::ColumnCount; ++c) {
        const Timed up = timed([&] { model.sort(c, Qt::AscendingOrder); });
        const Timed down = timed([&] { model.sort(c, Qt::DescendingOrder); });
        out << "  sort by " << columns[c] << ": " << ms(up) << " ascending, " << ms(down) << " descending\n";
    }
    model.sort(-1);
}

// `n` findings spread as an audit spreads them: many enterprises, a few
// thousand keys, a few hundred messages, every rule and region.
std::shared_ptr<audit::FindingStore> syntheticStore(qsizetype n) {
    auto store = std::make_shared<audit::FindingStore>();
    std::mt19937 random(20261213);
    const QStringList tables{"tz_qiye", "tz_kudian", "tz_cangfang", "tz_aojian", "tz_huowei", "tz_youguan"};
    const QStringList columns{"qymc", "xxdz", "cfmc", "cflxmc", "jsnd", "ajmc", "hwmc", "ygmc", "cfjd", "cfwd"};
    QList<audit::ScopedEnterprise> enterprises;
    for (int e = 0; e < 30000; ++e)
        enterprises << audit::ScopedEnterprise{QStringLiteral("粮库%1").arg(e), QStringLiteral("省%1").arg(e % 31),
                                               QStringLiteral("%1").arg(110000 + (e % 31) * 10000)};
    for (qsizetype i = 0; i < n; ++i) {
        const int e = int(random() % 30000);
        const QString code = QStringLiteral("G%1").arg(e + 1, 8, 10, QLatin1Char('0'));
        const int t = int(random() % 6);
        QStringList key;
        for (int k = 0; k < t && k < 4; ++k)
            key << QStringLiteral("%1").arg(random() % 20 + 1, 3, 10, QLatin1Char('0'));
        const QString column = columns[int(random() % columns.size())];
        store->add(int(random() % 15), code, &enterprises[e], tables[t], key, column,
                   QStringLiteral("必填项“%1”为空").arg(column));
    }
    return store;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    db::configureEngine();
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QString database = QStringLiteral("/tmp/skelvar-bench-audit-messy.db");
    QString save = QStringLiteral("/tmp/skelvar-bench-audit-list.xlsx");
    qsizetype synthetic = 0;
    QString enterprise;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--db"))
            database = args[++i];
        else if (args[i] == QLatin1String("--synthetic"))
            synthetic = args[++i].toLongLong();
        else if (args[i] == QLatin1String("--save"))
            save = args[++i];
        else if (args[i] == QLatin1String("--enterprise"))
            enterprise = args[++i];
    }
    widgets::Messages::setTestMode(true);
    widgets::Dialogs::setTestMode(true);

    if (synthetic > 0) {
        std::shared_ptr<audit::FindingStore> store;
        const Timed made = timed([&] { store = syntheticStore(synthetic); });
        audit::FindingsModel model;
        model.setStore(store);
        const Timed shown = timed([&] { model.refresh(); });
        out << synthetic << " made-up findings in " << ms(made) << ", listed in " << ms(shown) << "; load average "
            << loadAverage() << "\n";
        timeList(model, store->regionsInOrder(), out);
        out << "peak memory " << peakMemoryMb() << " MB\n";
        return 0;
    }

    if (!QFile::exists(database)) {
        out << "no database " << database << " (run bench_audit --messy first)\n";
        return 1;
    }
    db::Registry::setSettings(db::Settings{database, kKey, false});
    const audit::AuditScope national = audit::AuditScope::of({QStringLiteral("国家汇总"), {}, {}, {}, {}});

    if (!enterprise.isEmpty()) {
        db::Connection c;
        audit::prepareEnterpriseAudits(c);
        for (int run = 0; run < 5; ++run) {
            audit::FindingStore store;
            const Timed t = timed([&] { audit::auditEnterprise(c, national, enterprise, nationalOptions(), store); });
            out << "enterprise " << enterprise << " alone: " << ms(t) << ", " << store.liveCount() << " findings\n";
        }
        return 0;
    }

    // The longest the window's thread went without handling its events.
    QElapsedTimer sinceTick;
    qint64 longestStall = 0;
    QTimer tick;
    tick.setInterval(20);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestStall = std::max(longestStall, sinceTick.restart());
    });
    QElapsedTimer t;
    t.start();
    audit::AuditWindow w(national, nationalOptions());
    const double opened = double(t.nsecsElapsed()) / 1e6;
    w.show();
    sinceTick.start();
    tick.start();
    w.waitForAudit();
    tick.stop();
    const double audited = double(t.nsecsElapsed()) / 1e6;
    out << "load average " << loadAverage() << "\n";
    out << "window open " << ms(opened) << ", audit done after " << ms(audited) << ", "
        << w.model()->shownCount() << " findings; longest the window went without answering: " << longestStall
        << " ms\n";
    out << "peak memory after the audit " << peakMemoryMb() << " MB\n";

    timeList(*w.model(), w.model()->store()->regionsInOrder(), out);

    // One enterprise again, as when its editor closes.
    const QString code = w.model()->finding(0).qyzzjgdm;
    const Timed again = timed([&] {
        w.reauditEnterprise(code);
        w.waitForAudit();
    });
    out << "one enterprise (" << code << ") audited again and listed: " << ms(again) << "\n";
    // The same with the list sorted by a column: its new findings go where
    // that order puts them.
    w.model()->sort(audit::FindingsModel::RecordColumn, Qt::DescendingOrder);
    const Timed sorted = timed([&] {
        w.reauditEnterprise(code);
        w.waitForAudit();
    });
    out << "the same, the list sorted by 记录: " << ms(sorted) << "\n";
    w.model()->sort(-1);

    widgets::Dialogs::setNextFileNames({save});
    QFile::remove(save);
    const Timed saved = timed([&] {
        w.saveWorkbook();
        w.waitForAudit();
    });
    out << "workbook of " << w.model()->shownCount() << " rows saved in " << ms(saved) << ", "
        << QFile(save).size() / (1 << 20) << " MiB\n";
    out << "peak memory " << peakMemoryMb() << " MB\n";
    return 0;
}
