// Runs of several data packages: when two carry the same enterprise the copy
// changed last is kept whichever comes later, and the command's lines name
// what each package gave way to; a package replacing a stored enterprise
// with an older copy, or bringing enterprises outside the office's region,
// is named too, without changing the exit code.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include "exchange/PackageCommand.h"
#include "exchange/PackageMaker.h"
#include "tests/exchange/PackageFixture.h"

using namespace Qt::StringLiterals;
using extest::Home;

namespace {

const QString kCode = u"000123456"_s;
const QString kOther = u"000777888"_s;

// One enterprise as a package carries it.
struct Copy {
    QString code = kCode;
    QString name;
    QString xgsj;
    QString tbsj;
    int cargoPositions = 1;
    QString county = u"110101"_s;
    QString group{};  // yqmc
};

// A data package of these enterprises, made in a program folder of its own.
void makePackage(const QString& zip, const QList<Copy>& copies, exchange::Route route = exchange::Route::Database) {
    Home one;
    for (const Copy& e : copies) {
        extest::everyKindOfValue(e.code, e.name, e.cargoPositions).plant(*one.c);
        one.c->exec(u"UPDATE tz_qiye SET xgsj = ?, tbsj = ?, xzqhdm = ?, yqmc = ? WHERE qyzzjgdm = ?"_s,
                    {e.xgsj, e.tbsj, e.county, e.group, e.code});
    }
    const exchange::MakeResult made =
        exchange::makeDataPackage(*one.c, one.path(), route, zip, QDateTime::currentDateTime());
    ASSERT_TRUE(made.made) << made.message.toStdString();
}

struct CommandRun {
    int code;
    QStringList lines;
    QString err;
};

CommandRun runImport(const QStringList& args, const Home& to) {
    QString out, err;
    QTextStream o(&out), e(&err);
    const int code = exchange::importCommand(args, o, e, to.path());
    o.flush();
    e.flush();
    return {code, out.split(u'\n', Qt::SkipEmptyParts), err};
}

QString storedName(const Home& home, const QString& code = kCode) {
    return home.c->scalar(u"SELECT group_concat(qymc) FROM tz_qiye WHERE qyzzjgdm = ?"_s, {code}).toString();
}

int storedCargoPositions(const Home& home) {
    return home.c->scalar(u"SELECT COUNT(*) FROM tz_huowei WHERE qyzzjgdm = ?"_s, {kCode}).toInt();
}

}  // namespace

// Which copy of one enterprise a run keeps: the changed-last, by xgsj (tbsj
// when xgsj cannot be read), whichever package comes later; an unreadable
// time is the oldest; on a tie the later package.
TEST(PackageRun, KeepsTheCopyChangedLastWhicheverPackageComesLater) {
    using exchange::Route;
    struct Case {
        const char* what;
        QList<std::pair<QString, QString>> times;  // xgsj, tbsj of each package in run order
        int kept;
        QList<Route> routes = {};
    };
    const QString may = u"2024-05-01 08:00:00"_s, march = u"2024-03-01 08:00:00"_s, june = u"2024-06-01 08:00:00"_s;
    const QList<Case> cases = {
        {"the earlier package holds the newer copy", {{may, march}, {march, march}}, 0},
        {"the later package holds the newer copy", {{march, march}, {may, march}}, 1},
        {"a tie goes to the later package", {{may, march}, {may, march}}, 1},
        {"xgsj unreadable: tbsj counts", {{u"不详"_s, june}, {may, march}}, 0},
        {"slash form is read", {{u"2024/6/1 8:00:00"_s, march}, {may, march}}, 0},
        {"no readable time is the oldest, even coming later", {{may, march}, {u"不详"_s, u""_s}}, 0},
        {"a readable time beats none", {{u""_s, u"不详"_s}, {u"2000-01-01 00:00:00"_s, u""_s}}, 1},
        {"two unreadable times are a tie", {{u"不详"_s, u""_s}, {u""_s, u"？"_s}}, 1},
        {"three packages, the middle one newest", {{march, march}, {june, march}, {may, march}}, 1},
        {"routes mixed, the database package newer",
         {{june, march}, {may, march}},
         0,
         {Route::Database, Route::Workbook}},
        {"routes mixed, the workbook package newer",
         {{may, march}, {june, march}},
         1,
         {Route::Database, Route::Workbook}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir packages;
        QStringList zips;
        for (int i = 0; i < c.times.size(); ++i) {
            zips << packages.filePath(QStringLiteral("p%1.zip").arg(i));
            makePackage(zips.last(),
                        {{kCode, QStringLiteral("粮库%1").arg(i), c.times[i].first, c.times[i].second, i + 1}},
                        c.routes.value(i, Route::Database));
        }
        Home to;
        const QList<QVariantList> before = extest::snapshot(*to.c);
        const CommandRun dry = runImport(QStringList{u"--dry-run"_s} + zips, to);
        EXPECT_EQ(extest::snapshot(*to.c), before);
        const CommandRun run = runImport(zips, to);
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        ASSERT_EQ(run.lines.size(), zips.size());
        EXPECT_EQ(dry.lines, run.lines);
        for (int i = 0; i < zips.size(); ++i) {
            const QString superseded = u" superseded="_s + kCode + u'@' + zips[c.kept];
            EXPECT_EQ(run.lines[i].endsWith(superseded), i != c.kept) << run.lines[i].toStdString();
            EXPECT_EQ(run.lines[i].contains(u"superseded="_s), i != c.kept) << run.lines[i].toStdString();
        }
        EXPECT_TRUE(run.lines[c.kept].contains(u" added=1 "_s)) << run.lines[c.kept].toStdString();
        EXPECT_EQ(storedName(to), QStringLiteral("粮库%1").arg(c.kept));
        // Every row of the enterprise comes from the copy kept, none from the other.
        EXPECT_EQ(storedCargoPositions(to), c.kept + 1);
    }
}

// An enterprise only one package carries is untouched by the choice about
// another one the two share; a run's order does not decide.
TEST(PackageRun, OnlyTheSharedEnterpriseIsChosenBetweenPackages) {
    for (const exchange::Route route : {exchange::Route::Database, exchange::Route::Workbook}) {
        SCOPED_TRACE(route == exchange::Route::Database ? "database route" : "workbook route");
        QTemporaryDir packages;
        const QString county = packages.filePath(u"county.zip"_s), own = packages.filePath(u"own.zip"_s);
        makePackage(county,
                    {{kCode, u"旧名"_s, u"2024-01-01 00:00:00"_s, u""_s, 3},
                     {kOther, u"别家"_s, u"2024-01-01 00:00:00"_s, u""_s}},
                    route);
        makePackage(own, {{kCode, u"新名"_s, u"2024-07-01 00:00:00"_s, u""_s, 2}}, route);
        QStringList countyRows;  // the county package's rows= in each order
        for (const QStringList& order : {QStringList{county, own}, QStringList{own, county}}) {
            Home to;
            const CommandRun run = runImport(order, to);
            EXPECT_EQ(run.code, 0);
            EXPECT_EQ(storedName(to), u"新名"_s);
            EXPECT_EQ(storedName(to, kOther), u"别家"_s);
            EXPECT_EQ(storedCargoPositions(to), 2);
            const int countyLine = order.indexOf(county);
            EXPECT_TRUE(run.lines[countyLine].endsWith(u" superseded="_s + kCode + u'@' + own))
                << run.lines[countyLine].toStdString();
            EXPECT_FALSE(run.lines[1 - countyLine].contains(u"superseded"_s));
            countyRows << run.lines[countyLine].section(u" rows="_s, 1).section(u' ', 0, 0);
        }
        // The county package's rows are those it brought in the end, whichever
        // package came first: the other enterprise's alone.
        ASSERT_EQ(countyRows.size(), 2);
        EXPECT_EQ(countyRows[0], countyRows[1]);
        EXPECT_TRUE(countyRows[0].startsWith(u"tz_qiye:1,"_s)) << countyRows[0].toStdString();
    }
}

// Replacing a stored enterprise with a copy changed before it is named; a
// newer copy, or a stored enterprise that --overwrite none keeps, is not.
TEST(PackageRun, OlderCopiesOfStoredEnterprisesAreNamedWithoutChangingTheExitCode) {
    struct Case {
        const char* what;
        QString packageTime;
        QStringList options;
        bool older;
    };
    const QList<Case> cases = {
        {"older copy", u"2024-01-01 00:00:00"_s, {}, true},
        {"unreadable time", u"不详"_s, {}, true},
        {"newer copy", u"2024-09-01 00:00:00"_s, {}, false},
        {"same time", u"2024-06-01 00:00:00"_s, {}, false},
        {"kept by --overwrite none", u"2024-01-01 00:00:00"_s, {u"--overwrite"_s, u"none"_s}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir packages;
        const QString zip = packages.filePath(u"p.zip"_s);
        makePackage(zip, {{kCode, u"包中"_s, c.packageTime, u""_s}});
        Home to;
        extest::everyKindOfValue(kCode, u"库中"_s).plant(*to.c);
        to.c->exec(u"UPDATE tz_qiye SET xgsj = '2024-06-01 00:00:00'"_s);
        const CommandRun run = runImport(c.options + QStringList{zip}, to);
        EXPECT_EQ(run.code, 0);
        ASSERT_EQ(run.lines.size(), 1);
        EXPECT_EQ(run.lines[0].endsWith(u" older="_s + kCode), c.older) << run.lines[0].toStdString();
        EXPECT_EQ(storedName(to), c.options.isEmpty() ? u"包中"_s : u"库中"_s);
    }
}

// The office's level and region decide which enterprises are its own; the
// others are imported and named.
TEST(PackageRun, EnterprisesOutsideTheOfficesRegionAreNamed) {
    struct Case {
        QString level, region, county, group;
        bool outside;
    };
    const QString bingtuan = u"新疆生产建设兵团"_s;
    const QList<Case> cases = {
        {u"县级汇总"_s, u"110101"_s, u"110101"_s, {}, false},
        {u"县级汇总"_s, u"110101"_s, u"110102"_s, {}, true},
        {u"地级汇总"_s, u"110100"_s, u"110105"_s, {}, false},
        {u"地级汇总"_s, u"110100"_s, u"120101"_s, {}, true},
        {u"省级汇总"_s, u"110000"_s, u"110105"_s, {}, false},
        {u"省级汇总"_s, u"110000"_s, u"130102"_s, {}, true},
        {u"国家汇总"_s, {}, u"130102"_s, {}, false},
        {u"国家汇总"_s, {}, u"999999"_s, {}, true},
        {bingtuan, {}, u"650102"_s, bingtuan, false},
        {bingtuan, {}, u"650102"_s, {}, true},
        {{}, {}, u"999999"_s, {}, false},  // no level chosen: nothing to compare with
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.level + u' ' + c.region + u' ' + c.county + u' ' + c.group).toStdString());
        QTemporaryDir packages;
        const QString zip = packages.filePath(u"p.zip"_s);
        // The other enterprise is always the office's own.
        makePackage(zip, {{kCode, u"甲"_s, {}, {}, 1, c.county, c.group},
                          {kOther, u"乙"_s, {}, {}, 1, u"110101"_s, c.level == bingtuan ? bingtuan : QString()}});
        Home to;
        to.c->exec(u"UPDATE userinfo SET hzjb = ?, hzxzqh = ?"_s, {c.level, c.region});
        const CommandRun run = runImport({zip}, to);
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        ASSERT_EQ(run.lines.size(), 1);
        EXPECT_EQ(run.lines[0].contains(u" outside="_s), c.outside) << run.lines[0].toStdString();
        if (c.outside) {
            EXPECT_TRUE(run.lines[0].endsWith(u" outside="_s + kCode)) << run.lines[0].toStdString();
        }
        EXPECT_EQ(storedName(to), u"甲"_s);
    }
}

// A run looks at the next package before importing the current one (to
// start its key early): whatever the next one is, every package's line is
// what it would be alone, and nothing is left in temp/.
TEST(PackageRun, ThePackageAfterNeverChangesAnOutcome) {
    QTemporaryDir packages;
    const QString good = packages.filePath(u"good.zip"_s);
    const QString other = packages.filePath(u"other.zip"_s);
    const QString workbook = packages.filePath(u"workbook.zip"_s);
    makePackage(good, {{kCode, u"粮库甲"_s, u"2024-05-01 08:00:00"_s, u""_s, 1}});
    makePackage(other, {{kOther, u"粮库乙"_s, u"2024-05-01 08:00:00"_s, u""_s, 2}});
    makePackage(workbook, {{u"000999999"_s, u"粮库丙"_s, u"2024-05-01 08:00:00"_s, u""_s, 1}},
                exchange::Route::Workbook);
    const QString missing = packages.filePath(u"missing.zip"_s);
    const QString text = packages.filePath(u"text.zip"_s);
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a zip archive at all");
    }
    const QString empty = packages.filePath(u"empty.zip"_s);
    QFile(empty).open(QIODevice::WriteOnly);

    QStringList alone;
    for (const QString& zip : {good, missing, text, empty, workbook, other}) {
        Home to;
        const CommandRun r = runImport({zip}, to);
        ASSERT_EQ(r.lines.size(), 1) << zip.toStdString();
        alone << r.lines.first();
    }
    Home to;
    const CommandRun run = runImport({good, missing, text, empty, workbook, other}, to);
    EXPECT_EQ(run.lines, alone);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(storedName(to), u"粮库甲"_s);
    EXPECT_EQ(storedName(to, kOther), u"粮库乙"_s);
    EXPECT_EQ(storedName(to, u"000999999"_s), u"粮库丙"_s);
    EXPECT_TRUE(QDir(to.file(u"temp"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}
