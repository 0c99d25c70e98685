#pragma once
// The audit fixture as a whole: clean enterprises, one enterprise per rule
// with its planted fault, a few enterprises elsewhere for the scope tests,
// and a warehouse of no enterprise. `plantedPlaces()` is everything the audit
// of the whole database must find, and nothing more.
#include <QList>
#include <QSet>

#include "AuditFixture.h"
#include "audit/AuditSession.h"

namespace audittest {

inline constexpr int kThisYear = 2026;

// The session's options with the year fixed and photo files not looked for,
// so the findings do not depend on the day or on the test's folder.
inline audit::AuditOptions testOptions() {
    audit::AuditOptions o = audit::sessionOptions();
    o.photoFiles = false;
    o.currentYear = kThisYear;
    return o;
}

inline const QStringList kCleanCodes = {"C00000001", "C00000002", "C00000003"};

inline void writePlantedSurvey(db::Connection& c) {
    writeEnterprise(c, "C00000001", kJiangan);
    writeEnterprise(c, "C00000002", kXiantao);
    writeEnterprise(c, "C00000003", kGulou);

    writeEnterprise(c, "R01000001", kJiangan, {.enterprise = {{"xzqhdm", "429999"}}});
    writeEnterprise(c, "R02000001", kJiangan, {.storageArea = {{"shi", "汉口市"}}});
    writeEnterprise(c, "R03000001", kJiangan, {.enterprise = {{"yzbm", "4300"}}, .warehouse = {{"cfmc", QVariant()}}});
    writeEnterprise(c, "R04000001", kJiangan);
    c.exec("UPDATE tz_cangfang SET shjcr = 4000 WHERE qyzzjgdm = 'R04000001'");
    writeEnterprise(c, "R05000001", kJiangan);
    insert(c, "tz_cangfang", warehouseRow("R05000001", "002", "001", kJiangan));
    insert(c, "tz_aojian", {{"qyzzjgdm", "R05000001"}, {"kdbm", "001"}, {"cfbm", "009"}, {"ajbh", "001"}});
    writeEnterprise(c, "R06000001", kJiangan, {.warehouse = {{"jsnd", 2031}}, .tank = {{"jsnd", 1899}}});
    writeEnterprise(c, "R07000001", kJiangan, {.tank = {{"ygjd", enciphered("ygjd", 160)}}});
    writeEnterprise(c, "R08000001", kJiangan, {.warehouse = {{"shjcr", 7000}}});
    writeEnterprise(c, "R09000001", kJiangan, {.warehouse = {{"zlxgd", 3}}});
    writeEnterprise(c, "R10000001", kJiangan, {.tank = {{"zygd", 5}}});
    writeEnterprise(c, "R11000001", kJiangan, {.tank = {{"ygggbh", "02"}}});
    writeEnterprise(c, "R12000001", kJiangan, {.warehouse = {{"cfjd", enciphered("cfjd", kAreaLongitude + 0.3)}}});
    // The tank photo is missing without a reason; the plan is missing with
    // one, and a warehouse of type "03" needs none.
    writeEnterprise(c, "R13000001", kJiangan,
                    {.storageArea = {{"kdsypath", ""}, {"remark", "尚未拍摄"}}, .tank = {{"ygzppath", QVariant()}}});
    insert(c, "tz_cangfang",
           with(warehouseRow("R13000001", "001", "002", kJiangan),
                {{"cflxbh", "03"}, {"cflxmc", "立筒仓"}, {"cfzppath", ""}}));
    facilities::recomputeEnterprise(c, "R13000001");
    for (const char* code : {"R14000001", "R14000002"})
        writeEnterprise(c, QString::fromLatin1(code), kJiangan,
                        {.enterprise = {{"qymc", "同名粮库"}, {"xxdz", " 同一路1号"}}});
    // A storage area with a capacity but nothing in it; the enterprise's
    // total agrees with its areas.
    writeEnterprise(c, "R15000001", kJiangan);
    insert(c, "tz_kudian", with(storageAreaRow("R15000001", "002", kJiangan), {{"kqh", 0}}));
    facilities::recomputeEnterprise(c, "R15000001");
    c.exec("UPDATE tz_kudian SET cfzcr = 3000 WHERE qyzzjgdm = 'R15000001' AND kdbm = '002'");
    c.exec("UPDATE tz_qiye SET cfzcr = cfzcr + 3000 WHERE qyzzjgdm = 'R15000001'");

    // Elsewhere: another province, a directly administered county, a corps.
    writeEnterprise(c, "J00000001", kGulou, {.warehouse = {{"jsnd", 2031}}});
    writeEnterprise(c, "X00000001", kXiantao, {.warehouse = {{"jsnd", 2031}}});
    writeEnterprise(c, "B00000001", kGulou,
                    {.enterprise = {{"yqmc", "新疆生产建设兵团"}, {"fgs", "第一师"}}, .warehouse = {{"jsnd", 2031}}});
    // A warehouse whose enterprise has no record at all.
    insert(c, "tz_cangfang", warehouseRow("Z00000009", "001", "001", kJiangan));
}

inline QList<Place> plantedPlaces() {
    return {
        {"R01", "R01000001", "tz_qiye", "", "xzqhdm"},
        {"R02", "R02000001", "tz_kudian", "001", "shi"},
        {"R03", "R03000001", "tz_qiye", "", "yzbm"},
        {"R03", "R03000001", "tz_cangfang", "001/001", "cfmc"},
        {"R04", "R04000001", "tz_kudian", "001", "cfzcr"},
        {"R04", "R15000001", "tz_kudian", "002", "cfzcr"},
        {"R05", "R05000001", "tz_cangfang", "002/001", ""},
        {"R05", "R05000001", "tz_aojian", "001/009/001", ""},
        {"R05", "Z00000009", "tz_cangfang", "001/001", ""},
        {"R06", "R06000001", "tz_cangfang", "001/001", "jsnd"},
        {"R06", "R06000001", "tz_youguan", "001/001", "jsnd"},
        {"R06", "J00000001", "tz_cangfang", "001/001", "jsnd"},
        {"R06", "X00000001", "tz_cangfang", "001/001", "jsnd"},
        {"R06", "B00000001", "tz_cangfang", "001/001", "jsnd"},
        {"R07", "R07000001", "tz_youguan", "001/001", "ygjd"},
        {"R08", "R08000001", "tz_cangfang", "001/001", "shjcr"},
        {"R09", "R09000001", "tz_cangfang", "001/001", "shjcr"},
        {"R10", "R10000001", "tz_youguan", "001/001", "shjgr"},
        {"R11", "R11000001", "tz_youguan", "001/001", "sjgr"},
        {"R12", "R12000001", "tz_cangfang", "001/001", ""},
        {"R12", "R07000001", "tz_youguan", "001/001", ""},  // the tank placed in the sea is far from its area too
        {"R13", "R13000001", "tz_youguan", "001/001", "ygzppath"},
        {"R14", "R14000001", "tz_qiye", "", ""},
        {"R14", "R14000002", "tz_qiye", "", ""},
        {"R15", "R15000001", "tz_kudian", "002", "cfzcr"},
    };
}

}  // namespace audittest
