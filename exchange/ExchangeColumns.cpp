#include "exchange/ExchangeColumns.h"

#include <QHash>

#include <cstring>

#include "db/Connection.h"
#include "db/Schema.h"

namespace exchange {

namespace {

// The declared type of every column, read from a schema built in memory: the
// tables' own definition decides whether a cell becomes a number or a text.
// A raw key spares the in-memory database the key derivation of a real one.
QHash<QString, QHash<QString, QString>> declaredTypes() {
    db::Connection c(db::Settings{QStringLiteral(":memory:"), QStringLiteral("x'%1'").arg(QString(64, u'0')), true});
    db::createSchema(c);
    QHash<QString, QHash<QString, QString>> types;
    for (const QString& table : exchangeTables()) {
        db::Statement s = c.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(db::quoteIdentifier(table)));
        while (s.next())
            types[table].insert(s.text(1).toLower(), s.text(2).toUpper());
    }
    return types;
}

ValueKind kindOf(const QString& declared) {
    if (declared.contains(QLatin1String("INT")))
        return ValueKind::Integer;
    if (declared.contains(QLatin1String("REAL")) || declared.contains(QLatin1String("NUM")) ||
        declared.contains(QLatin1String("DOUB")) || declared.contains(QLatin1String("FLOA")))
        return ValueKind::Decimal;
    return ValueKind::Text;
}

QHash<QString, QList<ExchangeColumn>> buildColumns() {
    QHash<QString, QList<ExchangeColumn>> all;
    const QHash<QString, QHash<QString, QString>> declared = declaredTypes();
    for (const QString& table : exchangeTables()) {
        const QHash<QString, QString> types = declared.value(table);
        QList<ExchangeColumn>& list = all[table];
        for (const QString& name : db::packageColumns(table))
            list.append({name, kindOf(types.value(name.toLower()))});
    }
    return all;
}

struct Caption {
    const char* column;
    const char* text;
};

struct TableCaptions {
    const char* table;
    std::initializer_list<Caption> captions;
};

// Headings as the editors label the fields; a column without one is headed
// by its own name.
const TableCaptions kCaptions[] = {
    {"tz_qiye", {
        {"qymc", "企业名称"},
        {"qyzzjgdm", "组织机构代码"},
        {"sheng", "企业地址"},
        {"shi", "企业地址"},
        {"xian", "企业地址"},
        {"yzbm", "邮政编码"},
        {"xxdz", "详细地址"},
        {"qyxzbh", "单位性质"},
        {"qyxzmc", "单位性质"},
        {"jyywlxbh", "经营业务类型"},
        {"jyywlxmc", "经营业务类型"},
        {"lsgx", "隶属关系"},
        {"yqmc", "所属公司"},
        {"fgs", "分公司"},
        {"sjdw", "上级单位"},
        {"gnsx_wljd", "功能定位"},
        {"gnsx_zxlk", "功能定位"},
        {"gnsx_qt", "功能定位"},
        {"bzzj_gj", "政府性补助资金"},
        {"bzzj_sheng", "政府性补助资金"},
        {"bzzj_shi", "政府性补助资金"},
        {"bzzj_xian", "政府性补助资金"},
        {"fddbr", "法定代表人"},
        {"lxdh", "联系电话"},
        {"fax", "传真"},
        {"qyyx", "邮箱"},
        {"tbr", "填报人"},
        {"shr", "审核人"},
        {"remark", "备注"},
        {"cyry", "从业人员"},
        {"bgy", "粮油保管员"},
        {"czlybgy", "持证粮油保管员"},
        {"jhyy", "粮油质量检验员"},
        {"czlyzljyy", "持证质量检验员"},
    }},
    {"tz_kudian", {
        {"kdmc", "库区名称"},
        {"kdbm", "库区编号"},
        {"kdysbm", "原有库区编号"},
        {"xzqhdm", "库区所在地"},
        {"sheng", "库区所在地"},
        {"shi", "库区所在地"},
        {"xian", "库区所在地"},
        {"qyjd", "经度"},
        {"qywd", "纬度"},
        {"remark", "备注"},
        {"zdmj", "占地面积"},
        {"tdxz_hb", "土地性质"},
        {"tdxz_cr", "土地性质"},
        {"tdxz_qt", "土地性质"},
        {"tdjz", "土地出让价值"},
        {"kdmj", "闲置空地面积"},
        {"ccssyz", "仓储设施原值"},
        {"dp", "地坪"},
        {"tlzyx", "铁路专用线"},
        {"yxcd", "其中：有效长度"},
        {"zymt", "专用码头"},
        {"jsnl", "接收能力"},
        {"js_tl", "接收能力"},
        {"js_gl", "接收能力"},
        {"js_sl", "接收能力"},
        {"js_qt", "接收能力"},
        {"fsnl", "发放能力"},
        {"fs_tl", "发放能力"},
        {"fs_gl", "发放能力"},
        {"fs_sl", "发放能力"},
        {"fs_qt", "发放能力"},
        {"hgsbsl", "烘干机"},
        {"hgnl", "烘干机"},
        {"synx", "已使用年限"},
        {"gwlqj", "谷物冷却机"},
        {"ywglxt_y", "信息化建设情况"},
        {"ccbgxt_y", "信息化建设情况"},
        {"zdhzyxt_y", "信息化建设情况"},
        {"ycjgxt_y", "信息化建设情况"},
        {"qtxt_y", "信息化建设情况"},
        {"jsjcw", "保粮技术应用情况"},
        {"jxtf", "保粮技术应用情况"},
        {"hlxz", "保粮技术应用情况"},
        {"dwcl", "保粮技术应用情况"},
        {"qtcl", "保粮技术应用情况"},
        {"qt", "保粮技术应用情况"},
        {"kqh", "库区数"},
        {"cfzcr", "其中：仓房总仓容"},
        {"ygzcr", "油罐总罐容"},
        {"kdsypath", "库区平面示意图"},
        {"kdqmpath", "主要入口照片"},
    }},
    {"tz_cangfang", {
        {"cfbm", "仓房编号"},
        {"cfmc", "仓房名称"},
        {"cflxbh", "仓房类型"},
        {"cflxmc", "仓房类型"},
        {"szbj", "储粮方式"},
        {"cfjgbh_wd", "仓房结构_屋面"},
        {"cfjgmc_wd", "仓房结构_屋面"},
        {"cfjgbh_qt", "仓房结构_墙体"},
        {"cfjgmc_qt", "仓房结构_墙体"},
        {"cfjgbh_dm", "仓房结构_地面"},
        {"cfjgmc_dm", "仓房结构_地面"},
        {"cfsyqkbh", "使用情况"},
        {"cfsyqkmc", "使用情况"},
        {"cfztbh", "仓房状态"},
        {"cfztmc", "仓房状态"},
        {"zyywbh", "主要业务"},
        {"zyywmc", "主要业务"},
        {"hlxz", "保粮技术应用情况"},
        {"jxtf", "保粮技术应用情况"},
        {"jsjcw", "保粮技术应用情况"},
        {"dwcl", "保粮技术应用情况"},
        {"qtcl", "保粮技术应用情况"},
        {"qtjs", "保粮技术应用情况"},
        {"jsnd", "建设年份"},
        {"sjcr", "设计仓容(吨)"},
        {"shjcr", "实际仓容(吨)"},
        {"cncd", "仓内长度(米)"},
        {"cnkd", "仓内宽度(米)"},
        {"ykgd", "檐口高度(米)"},
        {"cnzj", "仓内直径(米)"},
        {"zlxgd", "装粮线高度(米)"},
        {"remark", "备注"},
        {"cfzppath", "仓房照片"},
    }},
    {"tz_youguan", {
        {"ygbm", "油罐编号"},
        {"ygmc", "油罐名称"},
        {"ygggbh", "油罐规格"},
        {"ygggmc", "油罐规格"},
        {"sjgr", "设计罐容(吨)"},
        {"shjgr", "实际罐容(吨)"},
        {"zj", "直径(米)"},
        {"zygd", "装油线高度(米)"},
        {"zgd", "高度(米)"},
        {"jsnd", "建设年份"},
        {"ygsyqkbh", "使用情况"},
        {"ygsyqkmc", "使用情况"},
        {"ygztbh", "油罐状态"},
        {"ygztmc", "油罐状态"},
        {"zyywbh", "主要业务"},
        {"zyywmc", "主要业务"},
        {"jrzz", "装备情况"},
        {"cwzz", "装备情况"},
        {"ywzz", "装备情况"},
        {"qtzz", "装备情况"},
        {"remark", "备注"},
        {"ygzppath", "油罐照片"},
    }},
};

}  // namespace

const QStringList& exchangeTables() {
    static const QStringList tables = {QStringLiteral("tz_qiye"),    QStringLiteral("tz_kudian"),
                                       QStringLiteral("tz_cangfang"), QStringLiteral("tz_youguan"),
                                       QStringLiteral("tz_aojian"),  QStringLiteral("tz_huowei")};
    return tables;
}

bool isExchangeTable(const QString& table) { return exchangeTables().contains(table); }

const QList<ExchangeColumn>& exchangeColumns(const QString& table) {
    static const QHash<QString, QList<ExchangeColumn>> all = buildColumns();
    static const QList<ExchangeColumn> none;
    const auto it = all.constFind(table);
    return it == all.constEnd() ? none : *it;
}

std::optional<ExchangeColumn> findExchangeColumn(const QString& table, const QString& name) {
    for (const ExchangeColumn& c : exchangeColumns(table))
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return std::nullopt;
}

QStringList keyColumns(const QString& table) {
    static const QStringList hierarchy = {QStringLiteral("qyzzjgdm"), QStringLiteral("kdbm"), QStringLiteral("cfbm"),
                                          QStringLiteral("ajbh"), QStringLiteral("hwbh")};
    QStringList keys;
    const QStringList columns = db::packageColumns(table);
    for (const QString& k : hierarchy)
        if (columns.contains(k))
            keys << k;
    if (table == QLatin1String("tz_youguan"))
        keys << QStringLiteral("ygbm");
    return keys;
}

QString columnCaption(const QString& table, const QString& column) {
    for (const TableCaptions& t : kCaptions) {
        if (table != QLatin1String(t.table))
            continue;
        for (const Caption& c : t.captions) {
            if (column != QLatin1String(c.column))
                continue;
            // Fields that share one label on the form (province, city,
            // county) need their column to tell them apart in a heading.
            int sharing = 0;
            for (const Caption& other : t.captions)
                sharing += std::strcmp(other.text, c.text) == 0;
            const QString text = QString::fromUtf8(c.text);
            return sharing > 1 ? QStringLiteral("%1(%2)").arg(text, column) : text;
        }
    }
    return column;
}

}  // namespace exchange
