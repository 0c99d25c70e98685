#include "db/Schema.h"

#include <QHash>

#include "db/Connection.h"

namespace db {

namespace {

// Columns of the import statements, the authority for the survey tables.
const char* kQiye =
    "qymc, qyzzjgdm, xzqhdm, sheng, shi, xian, yzbm, xxdz, qyxzbh, qyxzmc, jyywlxbh, jyywlxmc, lsgx, yqmc, fgs, "
    "gnsx_wljd, gnsx_zxlk, gnsx_qt, fddbr, lxdh, fax, qyyx, tbr, shr, tbsj, xgsj, remark, zdmj, tdxz_hb, tdxz_cr, "
    "tdxz_qt, kdmj, tdjz, ccssyz, kqh, cfzcr, ygzcr, cyry, bgy, czlybgy, jhyy, czlyzljyy, tlzyx, yxcd, zymt, dp, "
    "hgsbsl, hgnl, synx, jsnl, js_tl, js_gl, js_sl, js_qt, fsnl, fs_tl, fs_gl, fs_sl, fs_qt, gwlqj, ywglxt_y, "
    "ccbgxt_y, zdhzyxt_y, ycjgxt_y, qtxt_y, bzzj_gj, bzzj_sheng, bzzj_shi, bzzj_xian, bzzj_fou, jsjcw, jxtf, hlxz, "
    "dwcl, qtcl, qt, sjdw";
const char* kKudian =
    "kdmc, qyzzjgdm, kdbm, kdysbm, xzqhdm, sheng, shi, xian, yzbm, xxdz, qyjd, qywd, xgsj, tbr, shr, tbsj, remark, "
    "zdmj, tdxz_hb, tdxz_cr, tdxz_qt, kdmj, tdjz, ccssyz, kqh, cfzcr, ygzcr, tlzyx, yxcd, zymt, dp, hgsbsl, hgnl, "
    "synx, jsnl, js_tl, js_gl, js_sl, js_qt, fsnl, fs_tl, fs_gl, fs_sl, fs_qt, gwlqj, ywglxt_y, ccbgxt_y, "
    "zdhzyxt_y, ycjgxt_y, qtxt_y, kdsypath, kdqmpath, jsjcw, jxtf, hlxz, dwcl, qtcl, qt, tdxz";
const char* kCangfang =
    "qyzzjgdm, kdbm, cfbm, cfmc, cflxbh, cflxmc, szbj, cfjgbh_wd, cfjgmc_wd, cfjgbh_qt, cfjgmc_qt, cfjgbh_dm, "
    "cfjgmc_dm, cfsyqkbh, cfsyqkmc, cfztbh, cfztmc, hlxz, jxtf, jsjcw, dwcl, qtcl, qtjs, remark, xgsj, jsnd, "
    "cfzppath, cfjd, cfwd, zyywbh, zyywmc, sjcr, shjcr, cncd, cnkd, ykgd, cnzj, zlxgd";
const char* kYouguan =
    "qyzzjgdm, kdbm, ygbm, ygmc, ygggbh, ygggmc, sjgr, shjgr, zj, zygd, zgd, jsnd, ygsyqkbh, ygsyqkmc, ygztbh, "
    "ygztmc, jrzz, cwzz, ywzz, qtzz, remark, xgsj, ygzppath, ygjd, ygwd, zyywbh, zyywmc";
const char* kAojian = "qyzzjgdm, kdbm, cfbm, ajbh, ajmc, remark, xgsj";
const char* kHuowei = "qyzzjgdm, kdbm, cfbm, ajbh, hwbh, hwmc, remark, xgsj";

QStringList split(const char* list) {
    QStringList out;
    for (const QString& s : QString::fromLatin1(list).split(QLatin1Char(',')))
        out << s.trimmed();
    return out;
}

// Texts: codes, names, addresses, paths, date-time texts, cipher texts.
const QStringList& textColumns() {
    static const QStringList cols = split(
        "qymc, qyzzjgdm, xzqhdm, sheng, shi, xian, yzbm, xxdz, qyxzbh, qyxzmc, jyywlxbh, jyywlxmc, lsgx, yqmc, fgs, "
        "fddbr, lxdh, fax, qyyx, tbr, shr, tbsj, xgsj, remark, sjdw, sbbs, kdmc, kdbm, kdysbm, kdsypath, kdqmpath, "
        "tdxz, cfbm, cfmc, cflxbh, cflxmc, cfjgbh_wd, cfjgmc_wd, cfjgbh_qt, cfjgmc_qt, cfjgbh_dm, cfjgmc_dm, "
        "cfsyqkbh, cfsyqkmc, cfztbh, cfztmc, cfzppath, cfjd, cfwd, zyywbh, zyywmc, ygbm, ygmc, ygggbh, ygggmc, "
        "ygsyqkbh, ygsyqkmc, ygztbh, ygztmc, ygzppath, ygjd, ygwd, ajbh, ajmc, hwbh, hwmc");
    return cols;
}

// Whole numbers: flags, head counts, years.
const QStringList& integerColumns() {
    static const QStringList cols = split(
        "gnsx_wljd, gnsx_zxlk, gnsx_qt, bzzj_gj, bzzj_sheng, bzzj_shi, bzzj_xian, bzzj_fou, ywglxt_y, ccbgxt_y, "
        "zdhzyxt_y, ycjgxt_y, qtxt_y, cyry, bgy, czlybgy, jhyy, czlyzljyy, szbj, qtjs, jrzz, cwzz, ywzz, qtzz, jsnd");
    return cols;
}

QString columnType(const QString& table, const QString& column) {
    if (textColumns().contains(column))
        return QStringLiteral("TEXT");
    // The warehouse's technique columns are flags; the same names on the
    // storage area and enterprise are counts of warehouses (still whole).
    static const QStringList techniques = split("jsjcw, jxtf, hlxz, dwcl, qtcl");
    if (integerColumns().contains(column) || (table == QLatin1String("tz_cangfang") && techniques.contains(column)))
        return QStringLiteral("INTEGER");
    return QStringLiteral("REAL");
}

QString defaultClause(const QString& column) {
    static const QStringList zeroByDefault = split("cyry, bgy, czlybgy, jhyy, czlyzljyy");
    return zeroByDefault.contains(column) ? QStringLiteral(" DEFAULT 0") : QString();
}

// Columns that live in the survey database but do not travel in a package:
// the capacities by warehouse kind, written only by the workbook import.
QStringList localColumns(const QString& table) {
    if (table == QLatin1String("tz_cangfang"))
        return {QStringLiteral("pf_cr"), QStringLiteral("lt_cr"), QStringLiteral("qtcr")};
    return {};
}

QString createSurveyTable(const QString& table, bool withId, bool withSbbs) {
    QStringList defs;
    if (withId)
        defs << QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT");
    for (const QString& col : packageColumns(table) + localColumns(table))
        defs << col + QLatin1Char(' ') + columnType(table, col) + defaultClause(col);
    if (withSbbs)
        defs << QStringLiteral("sbbs TEXT");
    return QStringLiteral("CREATE TABLE %1 (%2);\n").arg(table, defs.join(QStringLiteral(", ")));
}

const char* kReferenceTables = R"sql(
CREATE TABLE dm_qyxz (bh TEXT, mc TEXT);
CREATE TABLE dm_jyywlx (bh TEXT, mc TEXT);
CREATE TABLE dm_cflx (bh TEXT, mc TEXT, TAB INTEGER);
CREATE TABLE dm_cfjg (bh TEXT, mc TEXT);
CREATE TABLE dm_cfsyqk (bh TEXT, mc TEXT);
CREATE TABLE dm_cfzt (bh TEXT, mc TEXT);
CREATE TABLE dm_zyyw (bh TEXT, mc TEXT);
CREATE TABLE dm_yggg (bh TEXT, mc TEXT);
CREATE TABLE dm_ygsyqk (bh TEXT, mc TEXT);
CREATE TABLE dm_ygzt (bh TEXT, mc TEXT);
CREATE TABLE province (代码 TEXT, 名称 TEXT);
CREATE TABLE city (代码 TEXT, 名称 TEXT, 省 TEXT);
CREATE TABLE county (代码 TEXT, 省直管县标识 INTEGER, 省 TEXT, 市 TEXT, 名称 TEXT);
CREATE TABLE 分公司 (公司 TEXT, 分公司 TEXT);
CREATE TABLE 汇总级别 (序号 INTEGER, 汇总级别 TEXT);
CREATE TABLE userinfo (f2 TEXT, passwd TEXT, hzjb TEXT, hzxzqh TEXT, sheng TEXT, shi TEXT, xian TEXT);
)sql";

// Lookups by key stay fast with millions of rows; none is unique, as
// uniqueness is the editors' job.
const char* kIndexes = R"sql(
CREATE INDEX ix_qiye_key ON tz_qiye (qyzzjgdm);
CREATE INDEX ix_qiye_region ON tz_qiye (xzqhdm);
CREATE INDEX ix_kudian_key ON tz_kudian (qyzzjgdm, kdbm);
CREATE INDEX ix_cangfang_key ON tz_cangfang (qyzzjgdm, kdbm, cfbm);
CREATE INDEX ix_aojian_key ON tz_aojian (qyzzjgdm, kdbm, cfbm, ajbh);
CREATE INDEX ix_huowei_key ON tz_huowei (qyzzjgdm, kdbm, cfbm, ajbh, hwbh);
CREATE INDEX ix_youguan_key ON tz_youguan (qyzzjgdm, kdbm, ygbm);
CREATE INDEX ix_province_code ON province (代码);
CREATE INDEX ix_city_code ON city (代码);
CREATE INDEX ix_county_code ON county (代码);
CREATE INDEX ix_branch_company ON 分公司 (公司);
)sql";

}  // namespace

const QStringList& surveyTables() {
    static const QStringList tables = {QStringLiteral("tz_qiye"),    QStringLiteral("tz_kudian"),
                                       QStringLiteral("tz_cangfang"), QStringLiteral("tz_aojian"),
                                       QStringLiteral("tz_huowei"),  QStringLiteral("tz_youguan")};
    return tables;
}

QStringList packageColumns(const QString& table) {
    static const QHash<QString, QStringList> lists = {
        {QStringLiteral("tz_qiye"), split(kQiye)},         {QStringLiteral("tz_kudian"), split(kKudian)},
        {QStringLiteral("tz_cangfang"), split(kCangfang)}, {QStringLiteral("tz_youguan"), split(kYouguan)},
        {QStringLiteral("tz_aojian"), split(kAojian)},     {QStringLiteral("tz_huowei"), split(kHuowei)},
    };
    return lists.value(table.toLower());
}

void createSchema(Connection& c) {
    QString sql;
    sql += createSurveyTable(QStringLiteral("tz_qiye"), false, true);
    sql += createSurveyTable(QStringLiteral("tz_kudian"), false, true);
    sql += createSurveyTable(QStringLiteral("tz_cangfang"), true, true);
    sql += createSurveyTable(QStringLiteral("tz_aojian"), true, true);
    sql += createSurveyTable(QStringLiteral("tz_huowei"), true, true);
    sql += createSurveyTable(QStringLiteral("tz_youguan"), true, false);
    sql += QString::fromUtf8(kReferenceTables);
    sql += QString::fromUtf8(kIndexes);
    Connection::Transaction t(c);
    c.execScript(sql);
    t.commit();
}

QString quoteIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QStringList columnNames(Connection& c, const QString& table) {
    QStringList names;
    Statement s = c.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table)));
    while (s.next())
        names << s.text(1);
    return names;
}

bool hasColumn(Connection& c, const QString& table, const QString& column) {
    return columnNames(c, table).contains(column, Qt::CaseInsensitive);
}

}  // namespace db
