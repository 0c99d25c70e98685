#include "survey/BayCargoChecks.h"

#include "survey/Tables.h"

namespace survey {

namespace {

QString col(const char* name) { return QString::fromLatin1(name); }

// A code made of zeros only ("000", "00") is the right length but names no
// bay or cargo position: numbering starts at one.
Check zeroCode(const Table& t, const char* column, const char* message, const char* why) {
    const Column& c = t.column(col(column));
    return {c.name + QStringLiteral(".zero"),
            [name = c.name, zeros = QString(c.exactLength, QLatin1Char('0'))](const Values& v) {
                return trimmed(v, name) == zeros;
            },
            {QString::fromUtf8(message)},
            c.name,
            QString::fromUtf8(why)};
}

}  // namespace

CheckList bayChecks() {
    const Table& t = table(col("tz_aojian"));
    return {
        required(t, col("ajmc")),
        required(t, col("ajbh")),
        exactLength(t, col("ajbh")),
        zeroCode(t, "ajbh", "廒间编号无效，廒间编号从001开始", "廒间从001开始编号，000不是廒间编号。"),
    };
}

CheckList cargoPositionChecks() {
    const Table& t = table(col("tz_huowei"));
    return {
        // The bay comes from the list, not from a box: nothing takes the focus.
        {col("ajbh.chosen"),
         [](const Values& v) { return trimmed(v, col("ajbh")).isEmpty(); },
         {QStringLiteral("请选择廒间")},
         QString(),
         QStringLiteral("货位属于一个廒间：先在廒间列表中选定廒间，再保存它的货位。")},
        required(t, col("hwmc")),
        required(t, col("hwbh")),
        exactLength(t, col("hwbh")),
        zeroCode(t, "hwbh", "货位编号无效，货位编号从01开始", "货位从01开始编号，00不是货位编号。"),
    };
}

}  // namespace survey
