#include "survey/Schema.h"

#include <QStringList>

#include "db/Connection.h"
#include "db/Schema.h"
#include "survey/Codes.h"
#include "survey/JournalSchema.h"
#include "survey/Tables.h"

namespace survey {

namespace {

QString sqlType(SqlType type) {
    switch (type) {
        case SqlType::Integer:
            return QStringLiteral("INTEGER");
        case SqlType::Real:
            return QStringLiteral("REAL");
        case SqlType::Text:
            break;
    }
    return QStringLiteral("TEXT");
}

QString columnDefinition(const Column& c) {
    if (c.kind == Kind::RowId)
        return c.name + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    QString def = c.name + QLatin1Char(' ') + sqlType(c.type);
    // Organisation codes hold letters; "12345678x" and "12345678X" are one
    // enterprise, so every key part compares without regard to case.
    if (c.isKey())
        def += QStringLiteral(" COLLATE NOCASE");
    if (c.storedDefaultZero)
        def += QStringLiteral(" DEFAULT 0");
    return def;
}

QString createTable(const Table& t) {
    QStringList defs;
    for (const Column& c : t.columns)
        defs << columnDefinition(c);
    return QStringLiteral("CREATE TABLE %1 (%2);\n").arg(t.name, defs.join(QStringLiteral(", ")));
}

// Lookups by key stay fast with millions of rows; none is unique, as
// uniqueness is the editors' job.
QString keyIndex(const Table& t) {
    return QStringLiteral("CREATE INDEX ix_%1_key ON %2 (%3);\n")
        .arg(t.name.mid(3), t.name, t.keyColumns().join(QStringLiteral(", ")));
}

QString codeTableSql() {
    QString sql;
    for (const CodeTable& t : codeTables())
        sql += QStringLiteral("CREATE TABLE %1 (bh TEXT, mc TEXT%2);\n")
                   .arg(t.name,
                        t.orderBy == QLatin1String("bh") ? QString() : QStringLiteral(", %1 INTEGER").arg(t.orderBy));
    return sql;
}

const char* kReferenceTables = R"sql(
CREATE TABLE province (代码 TEXT, 名称 TEXT);
CREATE TABLE city (代码 TEXT, 名称 TEXT, 省 TEXT);
CREATE TABLE county (代码 TEXT, 省直管县标识 INTEGER, 省 TEXT, 市 TEXT, 名称 TEXT);
CREATE TABLE 分公司 (公司 TEXT, 分公司 TEXT);
CREATE TABLE 汇总级别 (序号 INTEGER, 汇总级别 TEXT);
CREATE TABLE userinfo (f2 TEXT, passwd TEXT, hzjb TEXT, hzxzqh TEXT, sheng TEXT, shi TEXT, xian TEXT);
CREATE INDEX ix_qiye_region ON tz_qiye (xzqhdm);
CREATE INDEX ix_province_code ON province (代码);
CREATE INDEX ix_city_code ON city (代码);
CREATE INDEX ix_county_code ON county (代码);
CREATE INDEX ix_branch_company ON 分公司 (公司);
)sql";

QStringList split(const char* columns) { return QString::fromUtf8(columns).split(QStringLiteral(", ")); }

}  // namespace

QString LaterIndex::statement() const {
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)").arg(name, table, columns.join(QStringLiteral(", ")));
}

const QList<LaterIndex>& laterIndexes() {
    static const QList<LaterIndex> indexes = {
        // The enterprises of a region, found by county code, with what a row
        // key of the summary tables needs and without their wide rows.
        {QStringLiteral("ix_qiye_report"), QStringLiteral("tz_qiye"), split("xzqhdm, qyzzjgdm, yqmc, fgs")},
        // Every column a warehouse figure is classified by, the summed
        // capacity last (only read, never compared).
        {QStringLiteral("ix_cangfang_report"), QStringLiteral("tz_cangfang"),
         split("qyzzjgdm, cflxbh, cfztbh, cfsyqkbh, zyywbh, szbj, jsjcw, jxtf, hlxz, dwcl, qtcl, qtjs, jsnd, shjcr")},
        {QStringLiteral("ix_youguan_report"), QStringLiteral("tz_youguan"),
         split("qyzzjgdm, ygggbh, ygztbh, ygsyqkbh, zyywbh, jrzz, cwzz, ywzz, qtzz, jsnd, shjgr")},
        // The enterprise list: its order first, then every column it shows
        // or filters by.
        {QStringLiteral("ix_qiye_list"), QStringLiteral("tz_qiye"),
         split("xzqhdm, qyzzjgdm, qymc, xxdz, qyxzmc, jyywlxmc, lsgx, cfzcr, ygzcr, sheng")},
        // The enterprises of one name and address, as the audit compares
        // them (trimmed), so one enterprise's audit need not read them all.
        {QStringLiteral("ix_qiye_place"), QStringLiteral("tz_qiye"),
         {QStringLiteral("trim(ifnull(qymc, ''))"), QStringLiteral("trim(ifnull(xxdz, ''))")}},
    };
    return indexes;
}

const LaterIndex* laterIndex(const QString& name) {
    for (const LaterIndex& i : laterIndexes())
        if (i.name == name)
            return &i;
    return nullptr;
}

void createSchema(db::Connection& c) {
    QString sql;
    for (const Table& t : tables())
        sql += createTable(t) + keyIndex(t);
    sql += codeTableSql();
    sql += QString::fromUtf8(kReferenceTables);
    for (const LaterIndex& i : laterIndexes())
        sql += i.statement() + QStringLiteral(";\n");
    sql += journalTablesSql();
    db::Connection::Transaction t(c);
    c.execScript(sql);
    t.commit();
}

QStringList missingUpgradeStatements(db::Connection& c) {
    QStringList missing;
    for (const LaterIndex& i : laterIndexes())
        if (!db::hasIndex(c, i.name))
            missing << i.statement();
    return missing;
}

void upgradeSchema(db::Connection& c, const std::function<void(int done, int total)>& progress) {
    const QStringList missing = missingUpgradeStatements(c);
    const int total = int(missing.size());
    db::runLongStatements(c, missing, [&](int done) { progress(done, total); });
}

void upgradeSchemaIfWritable(db::Connection& c) {
    for (const QString& sql : missingUpgradeStatements(c)) {
        try {
            c.exec(sql);
        } catch (const db::Error&) {
            return;  // read only or busy: right without the index, only slower
        }
    }
}

}  // namespace survey
