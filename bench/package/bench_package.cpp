// The report package with the real program, each step a child process:
//
//  typical  one package of a typical enterprise (3 storage areas, 20
//           warehouses, 100 cargo positions, 5 tanks) imported by
//           `skelvar import` into a database of 30,000 such enterprises,
//           against the same ATTACH + DELETE + INSERT ... SELECT statements
//           typed into the sqlcipher shell on the same files, alternating,
//           each run on a fresh copy of the database; once an enterprise new
//           to the database, once one it holds already. Beside them the
//           floor: the shell opening the keyed database (and the package)
//           and reading the schema, and the program starting a command.
//  batch    1,000 such packages in one `skelvar import`.
//  journal  the batch with the import journal against the same without it
//           (conf.ini [import] journal=0), new enterprises and resubmissions
//           replacing them, and the journal's size after each (not in the
//           default list: it runs the batch eight times).
//  large    one package of 100,000 cargo positions: time and peak memory.
//  make     `skelvar package data` of an enterprise with 3,000 cargo
//           positions, database and workbook routes.
//  startup  `skelvar --version` against `sqlcipher -version`.
//  keys     one package key derived by the program's PBKDF2 against
//           OpenSSL's PKCS5_PBKDF2_HMAC (in this process).
//  workbook a data workbook of 50,000 rows: `skelvar import --dry-run` of its
//           package and `skelvar exchange import` of the workbook against
//           openpyxl reading every cell (read-only mode, python3-openpyxl),
//           and `skelvar exchange export` of 3,000 cargo positions.
//
//     bench_package [--cache DIR] [--runs N] [--batch N] [--batch-runs N]
//                   [--only typical,batch,journal,large,make,startup,keys,workbook]
//                   [--regenerate]
//
// The generated databases and packages are kept under --cache
// (/tmp/skelvar-bench-package) for later runs; --regenerate makes them anew.
// Copies are written and synced to disk before a timed step, so the step's
// own commit does not pay for flushing the copy.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>
#include <vector>

#include "ChildProcess.h"
#include "PackageData.h"
#include "db/Connection.h"
#include "db/Passwords.h"
#include "exchange/PackageArchive.h"
#include "survey/Tables.h"

namespace {

using namespace benchchild;

const QString kShell = QStringLiteral("/usr/bin/sqlcipher");
const QString kBuildHome = QStringLiteral(SKELVAR_BUILD_HOME);
const QString kSkelvar = QStringLiteral(SKELVAR_EXECUTABLE);
constexpr int kNational = 30000;       // enterprises already in the office's database
constexpr int kFirstIncoming = 30001;  // codes of the packages new to it
constexpr int kFirstLarge = 90001;
constexpr int kFirstMake = 80001;
constexpr int kFirstWorkbook = 95001;
constexpr int kWorkbookCargo = 49000;  // with its bays, warehouses, areas and tanks: 50,009 rows

QTextStream out(stdout);

struct Args {
    QString cache = QStringLiteral("/tmp/skelvar-bench-package");
    int runs = 7;
    int batch = 1000;
    int batchRuns = 1;
    QStringList only = {"typical", "batch", "large", "make", "startup", "keys", "workbook"};
    bool regenerate = false;
};

Args parse(const QStringList& a) {
    Args args;
    for (int i = 1; i < a.size(); ++i) {
        const bool value = i + 1 < a.size();
        if (a[i] == QLatin1String("--cache") && value)
            args.cache = a[++i];
        else if (a[i] == QLatin1String("--runs") && value)
            args.runs = std::max(1, a[++i].toInt());
        else if (a[i] == QLatin1String("--batch") && value)
            args.batch = std::max(1, a[++i].toInt());
        else if (a[i] == QLatin1String("--batch-runs") && value)
            args.batchRuns = std::max(1, a[++i].toInt());
        else if (a[i] == QLatin1String("--only") && value)
            args.only = a[++i].split(u',');
        else if (a[i] == QLatin1String("--regenerate"))
            args.regenerate = true;
        else
            fail(
                QStringLiteral("usage: bench_package [--cache DIR] [--runs N] [--batch N] [--batch-runs N] "
                               "[--only typical,batch,journal,large,make,startup,keys,workbook] [--regenerate]"));
    }
    return args;
}

// ---- files -----------------------------------------------------------------

// A copy that is on the disk before the timed step starts: otherwise the
// step's first fsync would write back the whole copy.
void copyDurably(const QString& from, const QString& to) {
    QFile::remove(to);
    QFile::remove(to + QStringLiteral("-journal"));
    if (!QFile::copy(from, to))
        fail(QStringLiteral("cannot copy %1 to %2").arg(from, to));
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    const int fd = open(QFile::encodeName(to).constData(), O_RDONLY);
    if (fd < 0 || fsync(fd) != 0)
        fail(QStringLiteral("cannot sync %1").arg(to));
    close(fd);
}

// A program folder: its own conf.ini (the defaults) and the generated
// templates of the build; ccdata.db is put in by each step.
QString makeHome(const QString& path) {
    QDir().mkpath(path);
    QFile::remove(path + QStringLiteral("/conf.ini"));
    if (!QFile::copy(kBuildHome + QStringLiteral("/conf.ini"), path + QStringLiteral("/conf.ini")))
        fail(QStringLiteral("no conf.ini in %1").arg(kBuildHome));
    QFile::remove(path + QStringLiteral("/template"));
    QFile::link(kBuildHome + QStringLiteral("/template"), path + QStringLiteral("/template"));
    return path;
}

struct Cache {
    Args args;
    QString dir;
    QString blank = kBuildHome + QStringLiteral("/doc/ccdata_blank.db");
    QString file(const QString& name) const { return dir + u'/' + name; }

    // `make` when the file is missing or everything is to be made anew.
    QString ensure(const QString& name, const std::function<void(const QString&)>& make) const {
        const QString path = file(name);
        if (args.regenerate || !QFileInfo::exists(path)) {
            QElapsedTimer t;
            t.start();
            make(path);
            out << "generated " << name << " in " << t.elapsed() / 1000.0 << " s\n";
        }
        return path;
    }
    QString database(const QString& name, const benchgen::Sizes& sizes) const {
        return ensure(name, [&](const QString& path) { benchpkg::generateDatabase(blank, path, sizes); });
    }
    // The packages of the first `count` enterprises of `survey`, in a folder
    // of their own; a folder with fewer is cut again.
    QStringList packages(const QString& folder, const QString& survey, int count) const {
        const QString path = file(folder);
        QStringList zips;
        for (const QString& name : QDir(path).entryList({QStringLiteral("*.zip")}, QDir::Files, QDir::Name))
            zips << QDir(path).filePath(name);
        if (args.regenerate || zips.size() < count) {
            QDir(path).removeRecursively();
            QElapsedTimer t;
            t.start();
            zips = benchpkg::cutPackages(blank, survey, path, count, file(QStringLiteral("work")));
            out << "cut " << zips.size() << " packages into " << folder << " in " << t.elapsed() / 1000.0 << " s\n";
        }
        return zips.mid(0, count);
    }
    // The database (or workbook) member of a package, unpacked once for the
    // shell (or openpyxl).
    QString unpacked(const QString& zip, const QString& suffix = QStringLiteral(".db")) const {
        const QString folder = file(QStringLiteral("unpacked/") + QFileInfo(zip).completeBaseName());
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QList<exchange::UnpackedMember> members = exchange::unpackArchive(zip, folder);
        for (const exchange::UnpackedMember& m : members)
            if (m.name.endsWith(suffix))
                return m.path;
        fail(QStringLiteral("no %1 member in %2").arg(suffix, zip));
    }
};

void writeText(const QString& path, const QString& text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("cannot write %1").arg(path));
    f.write(text.toUtf8());
}

QString literal(const QString& s) { return u'\'' + QString(s).replace(u'\'', QStringLiteral("''")) + u'\''; }

// The statements the import runs on a package database, typed as a person
// would into the shell: the package's enterprises deleted from every table,
// rows of other enterprises replaced by key, every table filled.
QString mergeScript(const QString& package) {
    QString sql = QStringLiteral("PRAGMA key = %1;\nATTACH DATABASE %2 AS pkg KEY %1;\nBEGIN;\n")
                      .arg(literal(benchpkg::kKey), literal(package));
    for (const survey::Table& t : survey::tables())
        sql +=
            QStringLiteral("DELETE FROM main.%1 WHERE qyzzjgdm IN (SELECT qyzzjgdm FROM pkg.tz_qiye);\n").arg(t.name);
    for (const survey::Table& t : survey::tables()) {
        if (t.name == QLatin1String("tz_qiye"))
            continue;
        QStringList sameKey;
        for (const QString& k : t.keyColumns())
            sameKey << QStringLiteral("m.%1 = s.%1").arg(k);
        sql += QStringLiteral(
                   "DELETE FROM main.%1 WHERE rowid IN (SELECT m.rowid FROM pkg.%1 AS s JOIN main.%1 AS m ON %2 "
                   "WHERE NOT EXISTS (SELECT 1 FROM pkg.tz_qiye AS q WHERE q.qyzzjgdm = s.qyzzjgdm));\n")
                   .arg(t.name, sameKey.join(QStringLiteral(" AND ")));
    }
    for (const survey::Table& t : survey::tables()) {
        const QString columns = t.packageColumns().join(u',');
        const QString only =
            t.name == QLatin1String("tz_qiye")
                ? QStringLiteral(" WHERE rowid IN (SELECT MIN(rowid) FROM pkg.tz_qiye GROUP BY qyzzjgdm)")
                : QString();
        sql += QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM pkg.%1%3;\n").arg(t.name, columns, only);
    }
    return sql + QStringLiteral("COMMIT;\nDETACH DATABASE pkg;\n");
}

void checkImported(const QString& log, int packages) {
    QFile f(log);
    f.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(f.readAll());
    if (text.count(QStringLiteral(": replaced=")) != packages || text.contains(QStringLiteral("refused")))
        fail(QStringLiteral("the import did not take every package:\n%1").arg(text.left(4000)));
}

qint64 rows(const QString& database, const QString& table) {
    db::Connection c(db::Settings{database, benchpkg::kKey, false});
    return c.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toLongLong();
}

QString describe(const QString& database) {
    QStringList parts;
    for (const survey::Table& t : survey::tables())
        parts << QStringLiteral("%1 %2").arg(t.name).arg(rows(database, t.name));
    return parts.join(QStringLiteral(", ")) +
           QStringLiteral(", %1 MB").arg(QFileInfo(database).size() / 1e6, 0, 'f', 0);
}

// ---- the sections --------------------------------------------------------------

void typical(const Cache& cache, const QString& national, const QString& incoming) {
    const Args& a = cache.args;
    const QString home = makeHome(cache.file(QStringLiteral("home")));
    const QString live = home + QStringLiteral("/ccdata.db");
    const QString shellCopy = cache.file(QStringLiteral("shell.db"));
    const QString log = cache.file(QStringLiteral("child.log"));
    const QString fresh = cache.packages(QStringLiteral("incoming"), incoming, 1).first();
    const QString again = cache.packages(QStringLiteral("stored"), national, 1).first();
    out << "\n== typical package into " << kNational << " enterprises (load " << load() << ")\n";
    out << "  package " << QFileInfo(fresh).fileName() << ": " << QFileInfo(fresh).size() << " bytes zipped\n";

    // The floor: what every opening of a keyed file costs the shell.
    const QString freshDb = cache.unpacked(fresh);
    const QString floorOne = cache.file(QStringLiteral("floor1.sql"));
    const QString floorTwo = cache.file(QStringLiteral("floor2.sql"));
    const QString bare = cache.file(QStringLiteral("bare.sql"));
    writeText(floorOne,
              QStringLiteral("PRAGMA key = %1;\nSELECT count(*) FROM sqlite_master;\n").arg(literal(benchpkg::kKey)));
    writeText(floorTwo, QStringLiteral("PRAGMA key = %1;\nATTACH DATABASE %2 AS pkg KEY %1;\n"
                                       "SELECT count(*) FROM sqlite_master;\nSELECT count(*) FROM pkg.sqlite_master;\n")
                            .arg(literal(benchpkg::kKey), literal(freshDb)));
    writeText(bare, QStringLiteral("SELECT 1;\n"));
    copyDurably(national, live);
    std::vector<Run> shellStart, oneKey, twoKeys, programStart;
    for (int i = 0; i < a.runs; ++i) {
        shellStart.push_back(spawn({kShell, QStringLiteral(":memory:")}, bare, log));
        oneKey.push_back(spawn({kShell, live}, floorOne, log));
        twoKeys.push_back(spawn({kShell, live}, floorTwo, log));
        // A command without packages: start-up, settings and usage, no database.
        programStart.push_back(spawn({kSkelvar, QStringLiteral("--home"), home, QStringLiteral("import")}, {}, log, 2));
    }
    out << "  floor\n";
    line(out, QStringLiteral("sqlcipher shell start, no database"), summarise(shellStart));
    line(out, QStringLiteral("sqlcipher: key + schema of the survey database"), summarise(oneKey));
    line(out, QStringLiteral("sqlcipher: key + schema of the survey database and the package"), summarise(twoKeys));
    line(out, QStringLiteral("skelvar import without packages (start-up)"), summarise(programStart));

    for (const auto& [label, zip] : {std::pair{QStringLiteral("new enterprise"), fresh},
                                     std::pair{QStringLiteral("stored enterprise replaced"), again}}) {
        const QString script = cache.file(QStringLiteral("merge-%1.sql").arg(QFileInfo(zip).completeBaseName()));
        writeText(script, mergeScript(cache.unpacked(zip)));
        std::vector<Run> program, shell;
        for (int i = 0; i < a.runs; ++i) {
            // Alternating which goes first, so neither always finds the
            // other's pages in the cache.
            for (int side = 0; side < 2; ++side) {
                if ((side + i) % 2 == 0) {
                    copyDurably(national, live);
                    program.push_back(
                        spawn({kSkelvar, QStringLiteral("--home"), home, QStringLiteral("import"), zip}, {}, log));
                    checkImported(log, 1);
                } else {
                    copyDurably(national, shellCopy);
                    shell.push_back(spawn({kShell, QStringLiteral("-bail"), shellCopy}, script, log));
                }
            }
        }
        const Figure p = summarise(program), s = summarise(shell);
        out << "  " << label << " (" << a.runs << " runs each, medians, load " << load() << ")\n";
        line(out, QStringLiteral("skelvar import"), p);
        line(out, QStringLiteral("sqlcipher shell, same statements"), s);
        out << "  ratio " << QString::number(p.wall / s.wall, 'f', 2) << " wall, "
            << QString::number(p.cpu / s.cpu, 'f', 2) << " cpu\n";
    }
    QFile::remove(shellCopy);
}

void batch(const Cache& cache, const QString& national, const QString& incoming) {
    const Args& a = cache.args;
    const QString home = makeHome(cache.file(QStringLiteral("home")));
    const QString live = home + QStringLiteral("/ccdata.db");
    const QString log = cache.file(QStringLiteral("child.log"));
    const QStringList zips = cache.packages(QStringLiteral("incoming"), incoming, a.batch);
    out << "\n== batch of " << zips.size() << " packages in one import (load " << load() << ")\n";
    std::vector<Run> runs;
    for (int i = 0; i < a.batchRuns; ++i) {
        copyDurably(national, live);
        QStringList argv = {kSkelvar, QStringLiteral("--home"), home, QStringLiteral("import")};
        runs.push_back(spawn(argv + zips, {}, log));
        checkImported(log, zips.size());
    }
    line(out, QStringLiteral("skelvar import, %1 packages").arg(zips.size()), summarise(runs), true);
    out << "  per package " << ms(summarise(runs).wall / zips.size()) << "; after: " << describe(live) << " (load "
        << load() << ")\n";

    // The shell typing the same statements for every package, one session:
    // the database keyed once, each package attached with its password.
    QString script;
    for (const QString& zip : zips) {
        const QString merge = mergeScript(cache.unpacked(zip));
        script += script.isEmpty() ? merge : merge.section(u'\n', 1);
    }
    const QString scriptFile = cache.file(QStringLiteral("merge-batch.sql"));
    writeText(scriptFile, script);
    const QString shellCopy = cache.file(QStringLiteral("shell.db"));
    std::vector<Run> shell;
    for (int i = 0; i < a.batchRuns; ++i) {
        copyDurably(national, shellCopy);
        shell.push_back(spawn({kShell, QStringLiteral("-bail"), shellCopy}, scriptFile, log));
    }
    QFile::remove(shellCopy);
    const Figure p = summarise(runs), sh = summarise(shell);
    line(out, QStringLiteral("sqlcipher shell, same statements, %1 packages").arg(zips.size()), sh, true);
    out << "  ratio " << QString::number(p.wall / sh.wall, 'f', 2) << " wall, "
        << QString::number(p.cpu / sh.cpu, 'f', 2) << " cpu (load " << load() << ")\n";
}

// A program folder like makeHome's whose conf.ini keeps no import journal.
QString makeHomeWithoutJournal(const QString& path) {
    makeHome(path);
    QFile f(path + QStringLiteral("/conf.ini"));
    f.open(QIODevice::ReadOnly);
    QString ini = QString::fromUtf8(f.readAll());
    f.close();
    if (!ini.contains(QStringLiteral("journal=50")))
        fail(QStringLiteral("conf.ini of the build has no [import] journal=50"));
    writeText(path + QStringLiteral("/conf.ini"), ini.replace(QStringLiteral("journal=50"), QStringLiteral("journal=0")));
    return path;
}

// What the journal takes: its tables' pages, by the engine's own page
// statistics when it has them, else nothing (the file sizes stand beside).
QString journalSize(const QString& database) {
    db::Connection c(db::Settings{database, benchpkg::kKey, false});
    QStringList parts;
    qint64 rowsKept = 0;
    for (const db::Row& r : c.query(QStringLiteral(
             "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'import\\_journal%' ESCAPE '\\'")))
        rowsKept += c.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(r.text(0))).toLongLong();
    parts << QStringLiteral("%1 journal rows").arg(rowsKept);
    parts << QStringLiteral("%1 imports kept").arg(c.scalar(QStringLiteral("SELECT count(*) FROM import_journal")).toLongLong());
    try {
        const qint64 bytes = c.scalar(QStringLiteral("SELECT sum(pgsize) FROM dbstat WHERE name LIKE 'import\\_journal%' "
                                                     "ESCAPE '\\' OR name LIKE 'ix\\_import\\_journal%' ESCAPE '\\'"))
                                 .toLongLong();
        parts << QStringLiteral("%1 MB in its tables and indexes").arg(bytes / 1e6, 0, 'f', 2);
    } catch (const db::Error&) {
        parts << QStringLiteral("(no page statistics in this engine)");
    }
    return parts.join(QStringLiteral(", "));
}

// The batch with the import journal (conf.ini default) against the same
// batch without it, alternating which goes first, on the same copies: once
// 1,000 enterprises new to the national database, once 1,000 resubmissions
// replacing them (generated again with another seed: other values, same
// codes). The journal's size after each stands beside.
void journal(const Cache& cache, const QString& national, const QString& incoming) {
    const Args& a = cache.args;
    const QString withHome = makeHome(cache.file(QStringLiteral("home")));
    const QString withoutHome = makeHomeWithoutJournal(cache.file(QStringLiteral("home-nojournal")));
    const QString log = cache.file(QStringLiteral("child.log"));
    const QStringList zips = cache.packages(QStringLiteral("incoming"), incoming, a.batch);
    const QString resubmitted =
        cache.ensure(QStringLiteral("incoming-again.db"), [&](const QString& path) {
            benchpkg::generateDatabase(cache.blank, path, benchpkg::typicalSizes(a.batch, kFirstIncoming), 7);
        });
    const QStringList again = cache.packages(QStringLiteral("incoming-again"), resubmitted, a.batch);
    // The national database holding the first copies, for the resubmissions to replace.
    const QString holding = cache.file(QStringLiteral("national-with-incoming.db"));
    if (!QFileInfo::exists(holding)) {
        const QString live = withoutHome + QStringLiteral("/ccdata.db");
        copyDurably(national, live);
        const Run r = spawn(QStringList{kSkelvar, QStringLiteral("--home"), withoutHome, QStringLiteral("import")} + zips,
                            {}, log);
        Q_UNUSED(r);
        checkImported(log, zips.size());
        QFile::rename(live, holding);
    }
    struct Case {
        QString what;
        QString start;
        QStringList zips;
    };
    for (const Case& c : {Case{QStringLiteral("new enterprises"), national, zips},
                          Case{QStringLiteral("resubmissions replacing them"), holding, again}}) {
        out << "\n== journal: " << c.zips.size() << " packages, " << c.what << " (load " << load() << ")\n";
        std::vector<Run> with, without;
        QString sizeWith, sizeWithout;
        for (int i = 0; i < a.batchRuns * 2; ++i) {
            const bool journaled = (i % 2 == 0) == (i / 2 % 2 == 0);
            const QString home = journaled ? withHome : withoutHome;
            const QString live = home + QStringLiteral("/ccdata.db");
            QDir(home + QStringLiteral("/upload")).removeRecursively();
            copyDurably(c.start, live);
            const Run r =
                spawn(QStringList{kSkelvar, QStringLiteral("--home"), home, QStringLiteral("import")} + c.zips, {}, log);
            checkImported(log, c.zips.size());
            (journaled ? with : without).push_back(r);
            const QString size = QStringLiteral("file %1 MB; %2")
                                     .arg(QFileInfo(live).size() / 1e6, 0, 'f', 1)
                                     .arg(journalSize(live));
            (journaled ? sizeWith : sizeWithout) = size;
        }
        const Figure w = summarise(with), wo = summarise(without);
        line(out, QStringLiteral("with the journal (50 imports kept)"), w, true);
        line(out, QStringLiteral("without it ([import] journal=0)"), wo, true);
        out << "  ratio " << QString::number(w.wall / wo.wall, 'f', 3) << " wall, "
            << QString::number(w.cpu / wo.cpu, 'f', 3) << " cpu (load " << load() << ")\n";
        out << "  after, with: " << sizeWith << "\n  after, without: " << sizeWithout << "\n";
    }
}

void large(const Cache& cache, const QString& national) {
    const Args& a = cache.args;
    const QString home = makeHome(cache.file(QStringLiteral("home")));
    const QString live = home + QStringLiteral("/ccdata.db");
    const QString log = cache.file(QStringLiteral("child.log"));
    const QString source = cache.database(QStringLiteral("large.db"), benchpkg::oneEnterprise(100000, kFirstLarge));
    const QString zip = cache.packages(QStringLiteral("large"), source, 1).first();
    out << "\n== one package of 100,000 cargo positions (" << QFileInfo(zip).size() << " bytes zipped, load " << load()
        << ")\n";
    std::vector<Run> runs;
    for (int i = 0; i < std::max(1, a.runs / 2); ++i) {
        copyDurably(national, live);
        runs.push_back(spawn({kSkelvar, QStringLiteral("--home"), home, QStringLiteral("import"), zip}, {}, log));
        checkImported(log, 1);
    }
    line(out, QStringLiteral("skelvar import into %1 enterprises").arg(kNational), summarise(runs), true);
}

void make(const Cache& cache) {
    const Args& a = cache.args;
    const QString home = makeHome(cache.file(QStringLiteral("home-make")));
    const QString source = cache.database(QStringLiteral("make3000.db"), benchpkg::oneEnterprise(3000, kFirstMake));
    const QString log = cache.file(QStringLiteral("child.log"));
    copyDurably(source, home + QStringLiteral("/ccdata.db"));
    out << "\n== making the data package of 3,000 cargo positions (load " << load() << ")\n";
    for (const char* route : {"database", "workbook"}) {
        const QString zip = cache.file(QStringLiteral("made-%1.zip").arg(route));
        std::vector<Run> runs;
        for (int i = 0; i < a.runs; ++i)
            runs.push_back(spawn({kSkelvar, QStringLiteral("--home"), home, QStringLiteral("package"),
                                  QStringLiteral("data"), zip, QStringLiteral("--route"), route},
                                 {}, log));
        line(out, QStringLiteral("package data --route %1 (%2 bytes)").arg(route).arg(QFileInfo(zip).size()),
             summarise(runs), true);
    }
}

QString oneDecimal(double seconds) { return QString::number(seconds * 1000, 'f', 1) + QStringLiteral(" ms"); }

// The program's whole start-up, beside the shell's: the dynamic loader and
// the libraries linked are most of both.
void startup(const Cache& cache) {
    const QString log = cache.file(QStringLiteral("child.log"));
    std::vector<Run> shell, program;
    for (int i = 0; i < 3 * cache.args.runs; ++i) {
        shell.push_back(spawn({kShell, QStringLiteral("-version")}, {}, log));
        program.push_back(spawn({kSkelvar, QStringLiteral("--version")}, {}, log));
    }
    const Figure s = summarise(shell), p = summarise(program);
    out << "\n== start-up, " << shell.size() << " runs each, alternating (load " << load() << ")\n";
    out << "  sqlcipher -version: " << oneDecimal(s.wall) << " (cpu " << oneDecimal(s.cpu) << ")\n";
    out << "  skelvar --version: " << oneDecimal(p.wall) << " (cpu " << oneDecimal(p.cpu) << ")\n";
    out << "  ratio " << QString::number(p.wall / s.wall, 'f', 2) << " wall, " << QString::number(p.cpu / s.cpu, 'f', 2)
        << " cpu\n";
}

// A package database's key: SQLCipher 3.4 derives it with PBKDF2-HMAC-SHA1,
// 64,000 rounds, over the file's 16 bytes of salt.
void keys(const Cache& cache) {
    const QByteArray password = benchpkg::kKey.toUtf8();
    const QByteArray salt = QByteArray::fromHex("8d3c0f1e5a7b9c2d4e6f8091a2b3c4d5");
    std::vector<double> ours, openssl;
    for (int i = 0; i < cache.args.runs; ++i) {
        auto t = std::chrono::steady_clock::now();
        const QByteArray a = db::pbkdf2(db::Digest::Sha1, password, salt, 64000, 32);
        ours.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count());
        t = std::chrono::steady_clock::now();
        QByteArray b(32, '\0');
        PKCS5_PBKDF2_HMAC(password.constData(), password.size(),
                          reinterpret_cast<const unsigned char*>(salt.constData()), salt.size(), 64000, EVP_sha1(),
                          b.size(), reinterpret_cast<unsigned char*>(b.data()));
        openssl.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count());
        if (a != b)
            fail(QStringLiteral("the two derivations differ"));
    }
    std::sort(ours.begin(), ours.end());
    std::sort(openssl.begin(), openssl.end());
    out << "\n== one package key, " << cache.args.runs << " runs each, medians (load " << load() << ")\n";
    out << "  OpenSSL PKCS5_PBKDF2_HMAC: " << oneDecimal(openssl[openssl.size() / 2]) << "\n";
    out << "  db::pbkdf2: " << oneDecimal(ours[ours.size() / 2]) << "\n";
}

void writeOpenpyxlReader(const QString& path) {
    writeText(path, QStringLiteral("import sys\n"
                                   "from openpyxl import load_workbook\n"
                                   "book = load_workbook(sys.argv[1], read_only=True)\n"
                                   "cells = 0\n"
                                   "for sheet in book.worksheets:\n"
                                   "    for row in sheet.iter_rows(values_only=True):\n"
                                   "        for value in row:\n"
                                   "            if value is not None:\n"
                                   "                cells += 1\n"
                                   "print(cells)\n"));
}

// A data workbook of 50,000 rows read three ways, alternating: openpyxl
// reading every cell, the program's dry run of its package (unpacked, read,
// checked, nothing written) and its exchange import (read, checked and
// written into an empty database in one transaction).
void workbook(const Cache& cache) {
    const Args& a = cache.args;
    const QString log = cache.file(QStringLiteral("child.log"));
    const QString source =
        cache.database(QStringLiteral("workbook50k.db"), benchpkg::oneEnterprise(kWorkbookCargo, kFirstWorkbook));
    const QString zip = cache.ensure(QStringLiteral("workbook50k.zip"), [&](const QString& path) {
        const QString home = makeHome(cache.file(QStringLiteral("home-workbook")));
        copyDurably(source, home + QStringLiteral("/ccdata.db"));
        spawn({kSkelvar, QStringLiteral("--home"), home, QStringLiteral("package"), QStringLiteral("data"), path,
               QStringLiteral("--route"), QStringLiteral("workbook")},
              {}, log);
    });
    const QString book = cache.unpacked(zip, QStringLiteral(".xlsx"));
    const QString reader = cache.file(QStringLiteral("read_openpyxl.py"));
    writeOpenpyxlReader(reader);
    const QString dryHome = makeHome(cache.file(QStringLiteral("home-dry")));
    copyDurably(cache.blank, dryHome + QStringLiteral("/ccdata.db"));
    const QString importHome = makeHome(cache.file(QStringLiteral("home-exchange")));
    out << "\n== data workbook of 50,000 rows (" << QFileInfo(book).size() << " bytes, package "
        << QFileInfo(zip).size() << " bytes; load " << load() << ")\n";
    std::vector<Run> openpyxl, dryRun, exchangeImport;
    for (int i = 0; i < a.runs; ++i) {
        openpyxl.push_back(spawn({QStringLiteral("/usr/bin/python3"), reader, book}, {}, log));
        dryRun.push_back(spawn(
            {kSkelvar, QStringLiteral("--home"), dryHome, QStringLiteral("import"), QStringLiteral("--dry-run"), zip},
            {}, log));
        checkImported(log, 1);
        copyDurably(cache.blank, importHome + QStringLiteral("/ccdata.db"));
        exchangeImport.push_back(spawn({kSkelvar, QStringLiteral("--home"), importHome, QStringLiteral("exchange"),
                                        QStringLiteral("import"), book},
                                       {}, log));
    }
    const Figure o = summarise(openpyxl), d = summarise(dryRun), x = summarise(exchangeImport);
    out << "  " << a.runs << " runs each, medians (load " << load() << ")\n";
    line(out, QStringLiteral("openpyxl read-only, every cell"), o, true);
    line(out, QStringLiteral("skelvar import --dry-run"), d, true);
    line(out, QStringLiteral("skelvar exchange import (empty database)"), x, true);
    out << "  ratio dry run / openpyxl " << QString::number(d.wall / o.wall, 'f', 2) << " wall, "
        << QString::number(d.cpu / o.cpu, 'f', 2) << " cpu\n";
    out << "  ratio exchange import / openpyxl " << QString::number(x.wall / o.wall, 'f', 2) << " wall, "
        << QString::number(x.cpu / o.cpu, 'f', 2) << " cpu\n";

    const QString exportHome = makeHome(cache.file(QStringLiteral("home-make")));
    copyDurably(cache.database(QStringLiteral("make3000.db"), benchpkg::oneEnterprise(3000, kFirstMake)),
                exportHome + QStringLiteral("/ccdata.db"));
    const QString exported = cache.file(QStringLiteral("export3000.xlsx"));
    std::vector<Run> exports;
    for (int i = 0; i < a.runs; ++i) {
        QFile::remove(exported);
        exports.push_back(spawn({kSkelvar, QStringLiteral("--home"), exportHome, QStringLiteral("exchange"),
                                 QStringLiteral("export"), exported},
                                {}, log));
    }
    line(out, QStringLiteral("skelvar exchange export, 3,000 cargo positions (load %1)").arg(load()),
         summarise(exports), true);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Cache cache;
    cache.args = parse(app.arguments());
    cache.dir = cache.args.cache;
    QDir().mkpath(cache.dir);
    if (!QFileInfo::exists(kShell))
        fail(QStringLiteral("%1 is missing (Debian package sqlcipher)").arg(kShell));
    out << "bench_package: load " << load() << ", cache " << cache.dir << "\n";
    try {
        const QStringList& only = cache.args.only;
        const bool needNational = only.contains(QLatin1String("typical")) || only.contains(QLatin1String("batch")) ||
                                  only.contains(QLatin1String("large")) || only.contains(QLatin1String("journal"));
        QString national, incoming;
        if (needNational) {
            national = cache.database(QStringLiteral("national.db"), benchpkg::typicalSizes(kNational, 1));
            out << "national database: " << describe(national) << "\n";
        }
        if (only.contains(QLatin1String("typical")) || only.contains(QLatin1String("batch")) ||
            only.contains(QLatin1String("journal")))
            incoming = cache.database(QStringLiteral("incoming.db"),
                                      benchpkg::typicalSizes(std::max(cache.args.batch, 1), kFirstIncoming));
        if (only.contains(QLatin1String("typical")))
            typical(cache, national, incoming);
        if (only.contains(QLatin1String("batch")))
            batch(cache, national, incoming);
        if (only.contains(QLatin1String("journal")))
            journal(cache, national, incoming);
        if (only.contains(QLatin1String("large")))
            large(cache, national);
        if (only.contains(QLatin1String("make")))
            make(cache);
        if (only.contains(QLatin1String("startup")))
            startup(cache);
        if (only.contains(QLatin1String("keys")))
            keys(cache);
        if (only.contains(QLatin1String("workbook")))
            workbook(cache);
    } catch (const std::exception& e) {
        fail(QString::fromUtf8(e.what()));
    }
    out << "\nload at the end " << load() << "\n";
    return 0;
}
