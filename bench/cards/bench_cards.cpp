// Writes the QR code workbook (and the enterprise workbook) of one
// enterprise with N cargo positions (default 3,000: 30 warehouses of 10 bays
// of 10 positions, in 3 storage areas) plus one tank per area, from a fresh
// copy of the blank database, and prints the median of the runs.
//
//     bench_cards [--positions N] [--runs N] [--keep DIR]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "db/Connection.h"
#include "enterprisebook/QrCards.h"
#include "enterprisebook/EnterpriseWorkbook.h"

namespace {

// Pads to three digits, so 7 gives "007" and 12 gives "012". A number that already has three or
// more digits comes back unchanged.
QString three(int n) { return QString::number(n).rightJustified(3, u'0'); }

// Builds the whole enterprise inside one transaction and commits only at the end. It writes the
// enterprise row, then three storage areas, each with its tank '001', then every cargo position.
// The warehouse and bay codes of a position are worked out from its index alone.
void fill(db::Connection& c, const QString& code, int positions) {
    db::Connection::Transaction t(c);
    c.exec(QStringLiteral("INSERT INTO tz_qiye (qyzzjgdm, qymc, tbsj) VALUES (?, ?, ?)"),
           {code, QStringLiteral("基准粮库"), QStringLiteral("2026-12-12 10:00:00")});
    for (int kd = 1; kd <= 3; ++kd) {
        c.exec(QStringLiteral("INSERT INTO tz_kudian (qyzzjgdm, kdbm, kdmc) VALUES (?, ?, ?)"),
               {code, three(kd), QStringLiteral("库区%1").arg(kd)});
        c.exec(QStringLiteral(
                   "INSERT INTO tz_youguan (qyzzjgdm, kdbm, ygbm, ygmc, shjgr) VALUES (?, ?, '001', '罐', 100)"),
               {code, three(kd)});
    }
    for (int i = 0; i < positions; ++i) {
        // Each digit of the index picks a level. For i = 1234: kd = 1 + 1 % 3 = 2 ("002"), cf = 1
        // + 12 % 10 = 3 ("003"), aj = 1 + 123 % 10 = 4 ("004"), and hw = 1 + 4 = 5 ("05").
        const QString kd = three(1 + i / 1000 % 3), cf = three(1 + i / 100 % 10), aj = three(1 + i / 10 % 10);
        const QString hw = QString::number(1 + i % 10).rightJustified(2, u'0');
        // A warehouse row goes in once per 100 positions, at the first position of that warehouse.
        // That way it exists before its bays and positions are written.
        if (i % 100 == 0)
            c.exec(QStringLiteral("INSERT INTO tz_cangfang (qyzzjgdm, kdbm, cfbm, cfmc, cflxbh, shjcr) VALUES (?, ?, "
                                  "?, ?, '01', 5000)"),
                   {code, kd, cf, QStringLiteral("仓") + cf});
        // A bay row goes in once per 10 positions, just ahead of the ten positions that name it.
        if (i % 10 == 0)
            c.exec(QStringLiteral("INSERT INTO tz_aojian (qyzzjgdm, kdbm, cfbm, ajbh, ajmc) VALUES (?, ?, ?, ?, ?)"),
                   {code, kd, cf, aj, QStringLiteral("廒") + aj});
        c.exec(
            QStringLiteral("INSERT INTO tz_huowei (qyzzjgdm, kdbm, cfbm, ajbh, hwbh, hwmc) VALUES (?, ?, ?, ?, ?, ?)"),
            {code, kd, cf, aj, hw, QStringLiteral("货位") + hw});
    }
    t.commit();
}

// Takes the vector by value, so sorting leaves the caller's timings untouched. An even count
// averages the two middle values: {1, 2, 3, 4} gives 2.5.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The output file is removed before each run, so every write starts with no file present. The
// printed size is that of the file from the last run.
void time(const char* what, int runs, const QString& out, const std::function<void()>& write) {
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        QFile::remove(out);
        QElapsedTimer timer;
        timer.start();
        write();
        seconds.push_back(timer.nsecsElapsed() / 1e9);
    }
    std::printf("%-28s median %.2f s  (min %.2f, max %.2f, %d runs)  %lld bytes\n", what, median(seconds),
                *std::min_element(seconds.begin(), seconds.end()), *std::max_element(seconds.begin(), seconds.end()),
                runs, static_cast<long long>(QFileInfo(out).size()));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int positions = 3000, runs = 5;
    QString keep;
    // Arguments are read in flag-value pairs. A final flag with no value is ignored, an unknown
    // flag is skipped together with its value, and atoi turns a value that is not a number into 0.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--positions"))
            positions = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--runs"))
            runs = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--keep"))
            keep = QString::fromLocal8Bit(argv[i + 1]);
    }
    QTemporaryDir dir;
    const QString home = QStringLiteral(SKELVAR_BUILD_HOME);
    const QString database = dir.filePath(QStringLiteral("ccdata.db"));
    QFile::copy(home + QStringLiteral("/doc/ccdata_blank.db"), database);
    // Owner read and write are set on the copy, so it can be written even when the blank database
    // it came from is read-only.
    QFile(database).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    db::Connection c(db::Settings{database, QStringLiteral("@tovek"), false});
    const QString code = QStringLiteral("012345678");
    fill(c, code, positions);
    // Without --keep, the workbooks go into the temporary directory and are deleted along with it
    // on exit.
    const QString folder = keep.isEmpty() ? dir.path() : keep;
    QDir().mkpath(folder);
    const QString templates = home + QStringLiteral("/template");
    std::printf("%d cargo positions and 3 tanks\n", positions);
    time("QR code workbook", runs, folder + QStringLiteral("/bench-qr.xlsx"),
         [&] { enterprisebook::writeQrWorkbook(c, code, templates, folder + QStringLiteral("/bench-qr.xlsx")); });
    time("enterprise workbook", runs, folder + QStringLiteral("/bench-enterprise.xlsx"), [&] {
        enterprisebook::writeEnterpriseWorkbook(c, code, templates, folder + QStringLiteral("/bench-enterprise.xlsx"));
    });
    return 0;
}
