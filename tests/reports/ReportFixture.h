#pragma once
// A small survey written straight into a fresh program folder, past the
// store (its totals and blanks are the point) for the
// summary table tests: a few hundred enterprises over counties chosen to
// catch wrong matches (鼓楼区 in 南京, 徐州, 福州 and 开封; a directly
// administered county; unknown and malformed county codes), capacities on
// and beside every band bound, 0 / NULL / '' in numeric columns, years 0,
// 1980, 1981, 2010, 2011, unknown codes, a duplicated enterprise, both
// corps with known and unknown branches, and facilities of no enterprise.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>

#include "db/Connection.h"
#include "support/SampleEnterprise.h"

// Readable failure messages for cells and rows.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace reporttest {

class Picker {
  public:
    explicit Picker(unsigned seed) : state_(seed) {}
    unsigned next() {
        state_ = state_ * 1103515245u + 12345u;
        return (state_ >> 8) & 0xffffff;
    }
    QVariant from(const QVariantList& values) { return values.at(static_cast<int>(next() % values.size())); }

  private:
    unsigned state_;
};

inline const QVariant kNull;
inline const QVariant kBlank = QStringLiteral("");  // an empty workbook cell, stored as text

inline QStringList split(const char* list) { return QString::fromLatin1(list).split(QLatin1Char(',')); }

// Fills the survey tables of `c`; returns the number of enterprise rows.
inline int writeSurvey(db::Connection& c, int enterprises = 260) {
    Picker p(7);
    const QVariantList counties = {"320106", "320302", "350102", "410204", "320102", "429004", "429005", "110101",
                                   "650102", "230102", "420102", "999999", "32010",  "",       kNull};
    const QVariantList capacities = {0,     25000,  50000, 100000, 24999, 25001,  49999, 50001,
                                     99999, 100001, 1234,  70000,  kNull, kBlank, -5};
    const QVariantList oilCapacities = {0, 3000, 25000, 50000, 2999, 3001, 60000, 12345, kNull, kBlank};
    const QVariantList flags = {0, 1, 1, kNull, 2, kBlank};
    const QVariantList years = {0, kNull, kBlank, 1979, 1980, 1981, 1990, 1991, 2000, 2001, 2010, 2011, 2014};
    const QVariantList amounts = {0, 7, 120, 3456, 80000, kNull, kBlank};
    const QVariantList groups = {"中国储备粮管理总公司",
                                 "中粮集团有限责任公司",
                                 "中国中纺集团公司",
                                 "新疆生产建设兵团",
                                 "黑龙江省农垦总局",
                                 "新疆生产建设兵团",
                                 "黑龙江省农垦总局",
                                 "",
                                 kNull};
    const QVariantList branches = {"第一师", "第二师", "宝泉岭分局", "红兴隆分局", "第九十九师", kNull};
    const QStringList qiyeColumns = split(
        "qymc,qyzzjgdm,xzqhdm,sheng,shi,xian,qyxzbh,lsgx,jyywlxbh,yqmc,fgs,gnsx_wljd,gnsx_zxlk,gnsx_qt,cfzcr,ygzcr,"
        "cyry,bgy,czlybgy,jhyy,czlyzljyy,tlzyx,yxcd,zymt,hgsbsl,hgnl,gwlqj,dp,js_tl,js_gl,js_sl,js_qt,fs_tl,fs_gl,"
        "fs_sl,fs_qt,ywglxt_y,ccbgxt_y,zdhzyxt_y,ycjgxt_y,qtxt_y");
    const QStringList cangfangColumns =
        split("qyzzjgdm,kdbm,cfbm,cflxbh,szbj,cfsyqkbh,cfztbh,hlxz,jxtf,jsjcw,dwcl,qtcl,qtjs,jsnd,zyywbh,shjcr");
    const QStringList youguanColumns =
        split("qyzzjgdm,kdbm,ygbm,ygggbh,shjgr,jsnd,ygsyqkbh,ygztbh,jrzz,cwzz,ywzz,qtzz,zyywbh");

    db::Connection::Transaction t(c);
    int rows = 0;
    for (int e = 0; e < enterprises; ++e) {
        const QString code = QStringLiteral("T%1").arg(e + 1, 8, 10, QLatin1Char('0'));
        const QVariant county = counties.at(e % counties.size());
        // Region names as an enterprise may have typed them: right for most,
        // the other city's 鼓楼区 for some, so only the code can be trusted.
        const QList<db::Row> names =
            c.query(QStringLiteral("SELECT 省, 市, 名称 FROM county WHERE 代码 = ?"), {county});
        QVariantList region =
            names.isEmpty() ? QVariantList{QStringLiteral("江苏省"), QStringLiteral("南京市"), QStringLiteral("鼓楼区")}
                            : QVariantList{names[0].text(0), names[0].text(1), names[0].text(2)};
        if (e % 7 == 3)
            region[1] = QStringLiteral("南京市");
        const QVariant group = groups.at(e % groups.size());
        QVariantList values = {QStringLiteral("企业%1").arg(e % 40, 2, 10, QLatin1Char('0')), code, county};
        values += region;
        values << p.from({"01", "02", "03", "04", "05", "99", "42", kNull})
               << p.from({"中央企业", "地方企业", "其他", "", kNull})
               << p.from({"01", "02", "03", "04", "05", "09", kNull}) << group << p.from(branches) << p.from(flags)
               << p.from(flags) << p.from(flags) << capacities.at(e % capacities.size())
               << oilCapacities.at(e % oilCapacities.size());
        for (int i = 0; i < 20; ++i)
            values << p.from(amounts);
        values << p.from(flags) << p.from(flags) << p.from(flags) << p.from(flags) << p.from(flags);
        testsupport::SampleEnterprise::plantRawRow(c, QStringLiteral("tz_qiye"), qiyeColumns, values);
        ++rows;

        const int warehouses = static_cast<int>(p.next() % 5);
        for (int w = 0; w < warehouses; ++w)
            testsupport::SampleEnterprise::plantRawRow(c, QStringLiteral("tz_cangfang"), cangfangColumns,
                   {code, "001", QStringLiteral("%1").arg(w + 1, 3, 10, QLatin1Char('0')),
                    p.from({"01", "02", "03", "04", "05", "06", "07", "08", "09", "99", "77", kNull}),
                    p.from({0, 1, kNull, kBlank}), p.from({"01", "02", "03", "04", kNull}),
                    p.from({"01", "02", "03", "04", "05", "06", "00", kNull}), p.from(flags), p.from(flags),
                    p.from(flags), p.from(flags), p.from(flags), p.from(flags), p.from(years),
                    p.from({"01", "02", "03", "04", "05", "06", kNull}),
                    p.from({0, 500, 1000, 2500, 12000, 30000, kNull, kBlank})});
        const int tanks = static_cast<int>(p.next() % 4);
        for (int k = 0; k < tanks; ++k)
            testsupport::SampleEnterprise::plantRawRow(
                c, QStringLiteral("tz_youguan"), youguanColumns,
                {code, "001", QStringLiteral("%1").arg(k + 1, 3, 10, QLatin1Char('0')),
                 p.from({"01", "02", "03", "04", "05", kNull}), p.from({0, 300, 800, 4500, 9000, 15000, kNull, kBlank}),
                 p.from(years), p.from({"01", "02", "03", "04", kNull}),
                 p.from({"01", "02", "03", "04", "05", "06", kNull}), p.from(flags), p.from(flags), p.from(flags),
                 p.from(flags), p.from({"01", "02", "03", "04", "05", "06", kNull})});
    }
    // The same enterprise recorded twice, the second time elsewhere and
    // bigger: it counts once, as first recorded.
    testsupport::SampleEnterprise::plantRawRow(c, QStringLiteral("tz_qiye"), split("qymc,qyzzjgdm,xzqhdm,sheng,shi,xian,qyxzbh,cfzcr,ygzcr,cyry"),
           {"企业重复", "T00000001", "320302", "江苏省", "徐州市", "鼓楼区", "01", 90000, 9000, 55});
    ++rows;
    // Facilities of an enterprise that was never recorded.
    testsupport::SampleEnterprise::plantRawRow(c, QStringLiteral("tz_cangfang"), cangfangColumns,
           {"ORPHAN001", "001", "001", "01", 0, "01", "01", 1, 1, 1, 1, 1, 1, 1999, "01", 7777});
    testsupport::SampleEnterprise::plantRawRow(c, QStringLiteral("tz_youguan"), youguanColumns,
           {"ORPHAN001", "001", "001", "01", 777, 1999, "01", "01", 1, 1, 1, 1, "01"});
    t.commit();
    return rows;
}

}  // namespace reporttest
