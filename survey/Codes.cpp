/*
 * Holds the fixed list of code tables and finds an entry by name, ignoring case, throwing
 * UnknownName when no entry matches.
 */
#include "survey/Codes.h"

#include "survey/Tables.h"

namespace survey {

const QList<CodeTable>& codeTables() {
    // Built once on the first call. Two entries share the caption "使用情况", so only `name` tells
    // entries apart.
    static const QList<CodeTable> all = {
        {QStringLiteral("dm_qyxz"), QStringLiteral("单位性质"), QStringLiteral("bh")},
        {QStringLiteral("dm_jyywlx"), QStringLiteral("经营业务类型"), QStringLiteral("bh")},
        {QStringLiteral("dm_cflx"), QStringLiteral("仓房类型"), QStringLiteral("TAB")},
        {QStringLiteral("dm_cfjg"), QStringLiteral("仓房结构"), QStringLiteral("bh")},
        {QStringLiteral("dm_cfsyqk"), QStringLiteral("使用情况"), QStringLiteral("bh")},
        {QStringLiteral("dm_cfzt"), QStringLiteral("仓房状态"), QStringLiteral("bh")},
        {QStringLiteral("dm_zyyw"), QStringLiteral("主要业务"), QStringLiteral("bh")},
        {QStringLiteral("dm_yggg"), QStringLiteral("油罐规格"), QStringLiteral("bh")},
        {QStringLiteral("dm_ygsyqk"), QStringLiteral("使用情况"), QStringLiteral("bh")},
        {QStringLiteral("dm_ygzt"), QStringLiteral("油罐状态"), QStringLiteral("bh")},
    };
    return all;
}

const CodeTable& codeTable(const QString& name) {
    // A linear scan that returns the first match, so "DM_QYXZ" finds dm_qyxz.
    for (const CodeTable& t : codeTables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    throw UnknownName(QStringLiteral("no code table %1").arg(name));
}

}  // namespace survey
