/*
 * Describes the six survey tables once, as Column lists built with a chainable Def builder, and
 * answers name lookups on them. Indicators shared by enterprise and storage area come from one
 * base map. enterpriseTotal, storageAreaIndicator, computedTotal and rolledUpTotal each copy an
 * entry and change its kind, reset text, key class or source. tables() builds the list once on
 * first use and hands out references into it. table(), Table::column and column() match names
 * case-insensitively and throw UnknownName when nothing matches, while ancestors and descendants
 * follow each table's parent name.
 */
#include "survey/Tables.h"

#include <QHash>

namespace survey {

namespace {

// Title for warning notices in the table descriptions, the same text the check lists use.
const QString kAsk = QStringLiteral("操作提示");

// info carries only a message; warn adds the shared title and a Warning icon.
Notice info(const char* text) { return {QString::fromUtf8(text)}; }
Notice warn(const char* text) { return {QString::fromUtf8(text), kAsk, Icon::Warning}; }

// Describes one column in a line: the kind first, then what sets it apart.
struct Def : Column {
    // Needed because QHash requires a default-constructible value type for the indicator map.
    Def() = default;
    // Every named Def starts as an EmptyText column. count, decimal, total and rowId switch it to
    // Null, and flag and hasOrNot switch it to Zero; the other kinds keep it.
    explicit Def(const char* n) {
        name = QString::fromLatin1(n);
        empty = Empty::EmptyText;
    }

    // Builder calls assign rather than merge, so the later call wins. Def("kdbm").text().key(1, 3)
    // ends with limit 3 from key(), and a plain text() stores the default 0 as it stands.
    Def& text(int maxLength = 0) {
        kind = Kind::Text;
        type = SqlType::Text;
        limit = maxLength;
        return *this;
    }
    // Sets the Digits key class; a later keysOf(KeyClass::Any), as the staff counts use, replaces
    // it. The SQL type defaults to Integer, and count(R) gives Real.
    Def& count(SqlType t = SqlType::Integer) {
        kind = Kind::Count;
        type = t;
        keys = KeyClass::Digits;
        empty = Empty::Null;
        return *this;
    }
    // Leaves the key class alone, so indicators and coordinates add keysOf(KeyClass::Decimal)
    // after it.
    Def& decimal(int decimals = 0) {
        kind = Kind::Decimal;
        type = SqlType::Real;
        places = decimals;
        empty = Empty::Null;
        return *this;
    }
    // A flag is stored as Integer, reads a blank as zero and resets to "0".
    Def& flag() {
        kind = Kind::Flag;
        type = SqlType::Integer;
        empty = Empty::Zero;
        reset = QStringLiteral("0");
        return *this;
    }
    // Reset text "无" and unit "有/无"; a later cap with one argument keeps this unit.
    Def& hasOrNot() {
        kind = Kind::HasOrNot;
        type = SqlType::Integer;
        empty = Empty::Zero;
        reset = QStringLiteral("无");
        unit = QStringLiteral("有/无");
        return *this;
    }
    // A code column names its name-column partner in the same dm_ table, and codeName names the
    // code column back, for example qyxzbh and qyxzmc over dm_qyxz.
    Def& code(const char* table, const char* nameCol) {
        kind = Kind::Code;
        codeTable = QString::fromLatin1(table);
        nameColumn = QString::fromLatin1(nameCol);
        return *this;
    }
    Def& codeName(const char* table, const char* codeCol) {
        kind = Kind::CodeName;
        codeTable = QString::fromLatin1(table);
        codeColumn = QString::fromLatin1(codeCol);
        return *this;
    }
    Def& region() {
        kind = Kind::Region;
        return *this;
    }
    Def& dateTime() {
        kind = Kind::DateTime;
        return *this;
    }
    Def& photo(const char* slot) {
        kind = Kind::Photo;
        photoSlot = QString::fromLatin1(slot);
        return *this;
    }
    // Leaves the SQL type as set before, so cfjd and ygjd stay Text while taking Decimal keys and
    // six places.
    Def& cipher(const char* key) {
        kind = Kind::Cipher;
        cipherKey = QString::fromLatin1(key);
        places = 6;
        keys = KeyClass::Decimal;
        return *this;
    }
    // The type defaults to Real. The key class is left untouched, so callers that want free typing
    // set KeyClass::Any afterwards.
    Def& total(SqlType t = SqlType::Real) {
        kind = Kind::Total;
        type = t;
        empty = Empty::Null;
        reset = QStringLiteral("0");
        return *this;
    }
    // Turning travels off keeps ID out of packageColumns.
    Def& rowId() {
        kind = Kind::RowId;
        type = SqlType::Integer;
        travels = false;
        empty = Empty::Null;
        return *this;
    }
    // limit and exactLength both become the length, and digitsOnly is assigned, so a non-Digits
    // class clears an earlier digits(). For example, key(0, 9, KeyClass::Code) gives part 0, limit
    // 9, exact length 9 and digitsOnly false.
    Def& key(int part, int length, KeyClass k = KeyClass::Digits) {
        keyPart = part;
        exactLength = length;
        limit = length;
        keys = k;
        digitsOnly = k == KeyClass::Digits;
        return *this;
    }

    // The unit is replaced only when one is given.
    Def& cap(const char* c, const char* u = nullptr) {
        caption = QString::fromUtf8(c);
        if (u)
            unit = QString::fromUtf8(u);
        return *this;
    }
    Def& in(const char* g) {
        group = QString::fromUtf8(g);
        return *this;
    }
    Def& standalone(const char* c) {
        longCaption = QString::fromUtf8(c);
        return *this;
    }
    Def& limitTo(int maxLength) {
        limit = maxLength;
        return *this;
    }
    Def& digits() {
        digitsOnly = true;
        return *this;
    }
    // With no notice passed, the wrong-length notice stays empty.
    Def& exact(int length, Notice n = {}) {
        exactLength = length;
        wrongLength = std::move(n);
        return *this;
    }
    Def& keysOf(KeyClass k) {
        keys = k;
        return *this;
    }
    Def& req(Notice n) {
        required = std::move(n);
        return *this;
    }
    Def& bad(Notice n) {
        invalid = std::move(n);
        return *this;
    }
    // Called after decimal(), it turns that Null empty rule into Zero, as dimension() does.
    Def& zeroWhenEmpty() {
        empty = Empty::Zero;
        return *this;
    }
    Def& resetTo(const char* t) {
        reset = QString::fromUtf8(t);
        return *this;
    }
    Def& local() {
        travels = false;
        return *this;
    }
    // Also makes "0" the reset text, so the form and the stored default agree.
    Def& defaultZero() {
        storedDefaultZero = true;
        reset = QStringLiteral("0");
        return *this;
    }
    // Records where the value is summed from; computedTotal leaves these unset.
    Def& sumOf(const char* table, const char* column) {
        fromTable = QString::fromLatin1(table);
        fromColumn = QString::fromLatin1(column);
        return *this;
    }
};

// The indicators that a storage area records and an enterprise totals:
// same names, captions and units in both tables; the kinds differ.
Def indicator(const char* name) {
    // Built once on first call as a function-local static and never changed afterwards. Each call
    // returns a copy, so callers reshape the result without touching the map.
    static const QHash<QString, Def> base = [] {
        QHash<QString, Def> h;
        // Keyed by column name; a repeated name would replace the earlier entry.
        auto add = [&h](Def d) { h.insert(d.name, d); };
        const SqlType R = SqlType::Real;
        add(Def("zdmj").count(R).cap("占地面积", "平方米"));
        add(Def("tdxz_hb").count(R).cap("划拨", "平方米").in("土地性质"));
        add(Def("tdxz_cr").count(R).cap("出（转）让", "平方米").in("土地性质"));
        add(Def("tdxz_qt").count(R).cap("其他", "平方米").in("土地性质"));
        add(Def("tdjz").decimal().keysOf(KeyClass::Decimal).cap("土地出让价值", "万元"));
        add(Def("kdmj").count(R).cap("闲置空地面积", "平方米"));
        add(Def("ccssyz").decimal().keysOf(KeyClass::Decimal).cap("仓储设施原值", "万元"));
        add(Def("dp").count(R).cap("地坪", "平方米"));
        add(Def("tlzyx").count(R).cap("铁路专用线", "米"));
        add(Def("yxcd").count(R).cap("其中：有效长度", "米").standalone("铁路专用线有效长度"));
        add(Def("zymt").count(R).cap("专用码头", "个"));
        add(Def("jsnl").count(R).cap("接收能力", "吨/小时"));
        add(Def("js_tl").count(R).cap("其中：铁路", "吨/小时").standalone("接收能力_铁路"));
        add(Def("js_gl").count(R).cap("公路", "吨/小时").standalone("接收能力_公路"));
        add(Def("js_sl").count(R).cap("水路", "吨/小时").standalone("接收能力_水路"));
        add(Def("js_qt").count(R).cap("其他", "吨/小时").standalone("接收能力_其他"));
        add(Def("kqh").count(R).cap("库区数", "个"));
        add(Def("cfzcr").count(R).cap("其中：仓房总仓容", "吨").standalone("仓房总仓容"));
        add(Def("ygzcr").count(R).cap("油罐总罐容", "吨"));
        add(Def("fsnl").count(R).cap("发放能力", "吨/小时"));
        add(Def("fs_tl").count(R).cap("其中：铁路", "吨/小时").standalone("发放能力_铁路"));
        add(Def("fs_gl").count(R).cap("公路", "吨/小时").standalone("发放能力_公路"));
        add(Def("fs_sl").count(R).cap("水路", "吨/小时").standalone("发放能力_水路"));
        add(Def("fs_qt").count(R).cap("其他", "吨/小时").standalone("发放能力_其他"));
        add(Def("hgsbsl").count(R).cap("数量", "台/套").in("烘干机").standalone("烘干机数量"));
        add(Def("hgnl").count(R).cap("烘干能力", "吨/小时"));
        add(Def("synx").count(R).cap("已使用年限", "年"));
        add(Def("gwlqj").count(R).cap("谷物冷却机", "台"));
        add(Def("ywglxt_y").hasOrNot().cap("业务管理系统").in("信息化建设情况"));
        add(Def("ccbgxt_y").hasOrNot().cap("仓储保管系统").in("信息化建设情况"));
        add(Def("zdhzyxt_y").hasOrNot().cap("自动化作业系统").in("信息化建设情况"));
        add(Def("ycjgxt_y").hasOrNot().cap("远程监管系统").in("信息化建设情况"));
        add(Def("qtxt_y").hasOrNot().cap("其他管理系统").in("信息化建设情况"));
        add(Def("jsjcw").total().cap("计算机测温", "仓数（个）").in("保粮技术应用情况"));
        add(Def("jxtf").total().cap("机械通风", "仓数（个）").in("保粮技术应用情况"));
        add(Def("hlxz").total().cap("环流熏蒸", "仓数（个）").in("保粮技术应用情况"));
        add(Def("dwcl").total().cap("低温储粮", "仓数（个）").in("保粮技术应用情况"));
        add(Def("qtcl").total().cap("气调储粮", "仓数（个）").in("保粮技术应用情况"));
        add(Def("qt").total().cap("其他", "仓数（个）").in("保粮技术应用情况"));
        return h;
    }();
    // An unknown name throws instead of returning a blank Def.
    const auto it = base.constFind(QString::fromLatin1(name));
    if (it == base.constEnd())
        throw UnknownName(QStringLiteral("no indicator %1").arg(QString::fromLatin1(name)));
    return *it;
}

// An enterprise indicator: the stored total over its storage areas, never typed.
Def enterpriseTotal(const char* name) {
    Def d = indicator(name);
    // HasOrNot indicators become counts of "个", so ywglxt_y trades "有/无" for "个"; every other
    // indicator keeps its unit.
    const QString unit = d.kind == Kind::HasOrNot ? QStringLiteral("个") : d.unit;
    // The type is passed through because total()'s Real default would turn an Integer hasOrNot
    // into Real.
    const SqlType type = d.type;
    // total() also replaces a hasOrNot's Zero empty rule and "无" reset with Null and "0".
    d.total(type);
    d.unit = unit;
    d.keys = KeyClass::Any;
    // Each enterprise total sums the same-named tz_kudian column.
    d.sumOf("tz_kudian", name);
    // The enterprise has been in use as long as its oldest storage area.
    d.largest = d.name == QLatin1String("synx");
    return d;
}

// A storage-area indicator: typed (digits or decimals), computed from its
// parts, or rolled up from the warehouses and tanks.
Def storageAreaIndicator(const char* name) {
    // Typed counts and decimals reset to "0". HasOrNot indicators keep "无", and the total kinds
    // keep what total() set.
    Def d = indicator(name);
    if (d.kind == Kind::Count || d.kind == Kind::Decimal)
        d.resetTo("0");
    return d;
}

// A total with the indicator's own type and free keys, but no source table.
Def computedTotal(const char* name) {
    Def d = indicator(name);
    d.total(d.type);
    d.keys = KeyClass::Any;
    return d;
}

// A storage-area total of its warehouses or tanks.
Def rolledUpTotal(const char* name, const char* table, const char* column) {
    // For example, cfzcr sums tz_cangfang.shjcr and ygzcr sums tz_youguan.shjgr.
    return computedTotal(name).sumOf(table, column);
}

// Kept out of packageColumns by local().
Def sbbs() { return Def("sbbs").text().cap("上报标识").local(); }
Def xgsj() {
    Def d = Def("xgsj").dateTime().cap("修改时间");
    // changeTimeColumn() returns the first column with this flag, and each table adds exactly one
    // xgsj.
    d.changeTime = true;
    return d;
}
Def tbsj() { return Def("tbsj").dateTime().cap("填报日期"); }

Table qiye() {
    // The sixth field is the parent table name. It is empty here, so ancestors() stops at tz_qiye.
    Table t{QStringLiteral("tz_qiye"), QStringLiteral("企业"), {}, false, true, {}, {}};
    QList<Column>& c = t.columns;
    c << Def("qymc").text(127).cap("企业名称").req(info("请输入企业名称"))
      << Def("qyzzjgdm")
             .text()
             .key(0, 9, KeyClass::Code)
             .cap("组织机构代码")
             .req(info("请输入正确的组织机构代码"))
             .exact(9, warn("单位组织机构代码长度应为九位！"))
      << Def("xzqhdm").text().exact(6, warn("省市县填写有误！")).cap("行政区划代码")
      << Def("sheng").region().cap("省").in("企业地址").req(info("请输入企业所在省   "))
      << Def("shi").region().cap("市").in("企业地址").req(info("请输入企业所在市   "))
      << Def("xian").region().cap("县").in("企业地址").req(info("请输入企业所在县   "))
      << Def("yzbm")
             .text(6)
             .digits()
             .exact(6, warn("邮政编码填写有误！"))
             .cap("邮政编码")
             .req(info("请输入邮政编码"))
             .bad(warn("邮政编码填写有误！"))
      << Def("xxdz").text(127).cap("详细地址").req(info("请输入详细地址"))
      << Def("qyxzbh").code("dm_qyxz", "qyxzmc").cap("单位性质代码")
      << Def("qyxzmc").codeName("dm_qyxz", "qyxzbh").cap("单位性质").req(info("请输入企业性质 "))
      << Def("jyywlxbh").code("dm_jyywlx", "jyywlxmc").cap("经营业务类型代码")
      << Def("jyywlxmc").codeName("dm_jyywlx", "jyywlxbh").cap("经营业务类型").req(info("请输入经营范围"))
      << Def("lsgx").text().cap("隶属关系").resetTo("中央企业") << Def("yqmc").text().cap("所属公司")
      << Def("fgs").text().cap("分公司") << Def("gnsx_wljd").flag().cap("物流节点").in("功能定位")
      << Def("gnsx_zxlk").flag().cap("中心粮库").in("功能定位") << Def("gnsx_qt").flag().cap("其他").in("功能定位")
      << Def("fddbr").text(25).cap("法定代表人").req(info("请输入法人代表  ")) << Def("lxdh").text(50).cap("联系电话")
      << Def("fax").text(50).cap("传真") << Def("qyyx").text(50).cap("邮箱").bad(info("请输入正确的邮箱地址"))
      << Def("tbr").text(25).cap("填报人").req(info("请输入填表人"))
      << Def("shr").text(25).cap("审核人").req(info("请输入审核人")) << tbsj() << xgsj()
      << Def("remark").text(127).cap("备注");
    // Totals are interleaved with typed columns; columnNames() and packageColumns() keep this list
    // order.
    for (const char* n : {"zdmj", "tdxz_hb", "tdxz_cr", "tdxz_qt", "kdmj", "tdjz", "ccssyz", "kqh", "cfzcr", "ygzcr"})
        c << enterpriseTotal(n);
    // Staff counts are typed by hand, not summed: Any keys, a stored default of zero and an
    // invalid-value notice each.
    c << Def("cyry").count().keysOf(KeyClass::Any).defaultZero().cap("从业人员").bad(info("请输入正确的从业人员数"))
      << Def("bgy")
             .count()
             .keysOf(KeyClass::Any)
             .defaultZero()
             .cap("粮油保管员")
             .bad(info("请输入正确的粮油保管员人数"))
      << Def("czlybgy")
             .count()
             .keysOf(KeyClass::Any)
             .defaultZero()
             .cap("持证粮油保管员")
             .bad(info("请输入正确的持证粮油保管员人数"))
      << Def("jhyy")
             .count()
             .keysOf(KeyClass::Any)
             .defaultZero()
             .cap("粮油质量检验员")
             .bad(info("请输入正确的粮油质量检验员人数"))
      << Def("czlyzljyy")
             .count()
             .keysOf(KeyClass::Any)
             .defaultZero()
             .cap("持证质量检验员")
             .bad(info("请输入正确的持证质量检验员人数"));
    for (const char* n : {"tlzyx", "yxcd",  "zymt",     "dp",       "hgsbsl",    "hgnl",     "synx",  "jsnl",
                          "js_tl", "js_gl", "js_sl",    "js_qt",    "fsnl",      "fs_tl",    "fs_gl", "fs_sl",
                          "fs_qt", "gwlqj", "ywglxt_y", "ccbgxt_y", "zdhzyxt_y", "ycjgxt_y", "qtxt_y"})
        c << enterpriseTotal(n);
    // Subsidy levels are plain 0/1 flags grouped under one heading.
    c << Def("bzzj_gj").flag().cap("国家级").in("政府性补助资金")
      << Def("bzzj_sheng").flag().cap("省级").in("政府性补助资金")
      << Def("bzzj_shi").flag().cap("市级").in("政府性补助资金")
      << Def("bzzj_xian").flag().cap("县级").in("政府性补助资金")
      << Def("bzzj_fou").flag().cap("无补助资金").in("政府性补助资金");
    for (const char* n : {"jsjcw", "jxtf", "hlxz", "dwcl", "qtcl", "qt"})
        c << enterpriseTotal(n);
    c << Def("sjdw").text(50).cap("上级单位") << sbbs();
    return t;
}

Table kudian() {
    // Parent tz_qiye, so ancestors("tz_kudian") yields just the enterprise table.
    Table t{QStringLiteral("tz_kudian"), QStringLiteral("库区"), {}, false, true, QStringLiteral("tz_qiye"), {}};
    QList<Column>& c = t.columns;
    // Each of these notices is shared by the required, exact-length and (for postcode) invalid
    // slots of its column.
    const Notice postcode = info("请输入正确的邮政编码");
    const Notice code = info("请输入3位库区编码");
    // qyzzjgdm takes key part 0 and kdbm part 1, so keyColumns() here gives {qyzzjgdm, kdbm}.
    c << Def("kdmc").text(127).cap("库区名称").req(info("请输入库区名称"))
      << Def("qyzzjgdm")
             .text()
             .key(0, 9, KeyClass::Code)
             .cap("组织机构代码")
             .req(warn("请将信息填写完整！"))
             .exact(9, warn("单位组织机构代码长度应为九位！"))
      << Def("kdbm").text().key(1, 3).cap("库区编号").req(code).exact(3, code)
      << Def("kdysbm").text(50).cap("原有库区编号")
      << Def("xzqhdm").text().exact(6, warn("省市县填写有误！")).cap("行政区划代码")
      << Def("sheng").region().cap("省").in("库区所在地").req(info("请输入企业所在省   "))
      << Def("shi").region().cap("市").in("库区所在地").req(info("请输入企业所在市   "))
      << Def("xian").region().cap("县").in("库区所在地").req(info("请输入企业所在县   "))
      << Def("yzbm").text(6).digits().exact(6, postcode).cap("邮政编码").req(postcode).bad(postcode)
      << Def("xxdz").text(127).cap("详细地址").req(info("请输入详细地址"))
      << Def("qyjd").decimal(4).keysOf(KeyClass::Decimal).cap("经度").bad(info("请输入正确的经度，小数点后保留4位！"))
      << Def("qywd").decimal(4).keysOf(KeyClass::Decimal).cap("纬度").bad(info("请输入正确的纬度，小数点后保留4位！"))
      << xgsj() << Def("tbr").text(25).cap("填报人") << Def("shr").text(25).cap("审核人") << tbsj()
      << Def("remark").text(40).cap("备注") << computedTotal("zdmj");
    for (const char* n : {"tdxz_hb", "tdxz_cr", "tdxz_qt", "kdmj", "tdjz", "ccssyz"})
        c << storageAreaIndicator(n);
    // kqh is copied so its reset text can be "1" instead of total()'s "0"; the two capacities roll
    // up from warehouses and tanks.
    c << Def(computedTotal("kqh")).resetTo("1") << rolledUpTotal("cfzcr", "tz_cangfang", "shjcr")
      << rolledUpTotal("ygzcr", "tz_youguan", "shjgr");
    c << storageAreaIndicator("tlzyx").bad(info("请输入正确的铁路专用线长度"))
      << storageAreaIndicator("yxcd").req(info("请输入正确的铁路专用线有效长度")) << storageAreaIndicator("zymt")
      << storageAreaIndicator("dp") << storageAreaIndicator("hgsbsl").bad(info("请输入正确的烘干机数量"))
      << storageAreaIndicator("hgnl").req(info("请输入正确的烘干能力")) << storageAreaIndicator("synx")
      << computedTotal("jsnl");
    for (const char* n : {"js_tl", "js_gl", "js_sl", "js_qt"})
        c << storageAreaIndicator(n);
    c << computedTotal("fsnl");
    for (const char* n :
         {"fs_tl", "fs_gl", "fs_sl", "fs_qt", "gwlqj", "ywglxt_y", "ccbgxt_y", "zdhzyxt_y", "ycjgxt_y", "qtxt_y"})
        c << storageAreaIndicator(n);
    // Each photo column carries its own slot text.
    c << Def("kdsypath").text().photo("_p").cap("库区平面示意图")
      << Def("kdqmpath").text().photo("_n").cap("主要入口照片");
    for (const char* n : {"jsjcw", "jxtf", "hlxz", "dwcl", "qtcl"})
        c << rolledUpTotal(n, "tz_cangfang", n);
    // The last technique rolls up from a column with a different name, qtjs, unlike the five
    // above.
    c << rolledUpTotal("qt", "tz_cangfang", "qtjs");
    c << Def("tdxz").text().cap("土地性质") << sbbs();
    return t;
}

// The owner's key parts of a facility below a storage area.
QList<Column> storageAreaKey() {
    // The first two key parts shared by warehouses, sections and slots; tanks declare their own
    // versions with length notices.
    return {Def("qyzzjgdm").text().key(0, 9, KeyClass::Code).cap("组织机构代码"),
            Def("kdbm").text().key(1, 3).cap("库区编号")};
}

Def dimension(const char* name, const char* caption) {
    // Blank reads as zero, one decimal of key input, in metres.
    return Def(name).decimal().keysOf(KeyClass::OneDecimal).zeroWhenEmpty().cap(caption, "米");
}

Table cangfang() {
    // Parent tz_kudian; with cfbm as part 2, keyColumns() gives {qyzzjgdm, kdbm, cfbm}.
    Table t{QStringLiteral("tz_cangfang"), QStringLiteral("仓房"), {}, true, true, QStringLiteral("tz_kudian"), {}};
    QList<Column>& c = t.columns;
    c << Def("ID").rowId() << storageAreaKey()
      << Def("cfbm").text().key(2, 3).cap("仓房编号").req(info("请输入仓房编号")).exact(3, warn("仓房编号长度应为3位"))
      << Def("cfmc").text(50).cap("仓房名称").req(info("请输入仓房名称"))
      << Def("cflxbh").code("dm_cflx", "cflxmc").cap("仓房类型代码")
      << Def("cflxmc").codeName("dm_cflx", "cflxbh").cap("仓房类型").req(info("请输入仓房类型 "))
      << Def("szbj").flag().cap("储粮方式") << Def("cfjgbh_wd").code("dm_cfjg", "cfjgmc_wd").cap("仓房结构_屋面代码")
      << Def("cfjgmc_wd").codeName("dm_cfjg", "cfjgbh_wd").cap("仓房结构_屋面").req(info("请输入仓房屋顶结构"))
      << Def("cfjgbh_qt").code("dm_cfjg", "cfjgmc_qt").cap("仓房结构_墙体代码")
      << Def("cfjgmc_qt").codeName("dm_cfjg", "cfjgbh_qt").cap("仓房结构_墙体").req(info("请输入仓房墙体结构"))
      << Def("cfjgbh_dm").code("dm_cfjg", "cfjgmc_dm").cap("仓房结构_地面代码")
      << Def("cfjgmc_dm").codeName("dm_cfjg", "cfjgbh_dm").cap("仓房结构_地面").req(info("请输入仓房地面结构"))
      << Def("cfsyqkbh").code("dm_cfsyqk", "cfsyqkmc").cap("使用情况代码")
      << Def("cfsyqkmc").codeName("dm_cfsyqk", "cfsyqkbh").cap("使用情况").req(info("请输入仓房使用情况"))
      << Def("cfztbh").code("dm_cfzt", "cfztmc").cap("仓房状态代码")
      << Def("cfztmc").codeName("dm_cfzt", "cfztbh").cap("仓房状态").req(info("请输入仓房状态"))
      << Def("hlxz").flag().cap("环流熏蒸").in("保粮技术应用情况")
      << Def("jxtf").flag().cap("机械通风").in("保粮技术应用情况")
      << Def("jsjcw").flag().cap("计算机测温").in("保粮技术应用情况")
      << Def("dwcl").flag().cap("低温储粮").in("保粮技术应用情况")
      << Def("qtcl").flag().cap("气调储粮").in("保粮技术应用情况")
      << Def("qtjs").flag().cap("其他").in("保粮技术应用情况") << Def("remark").text(40).cap("备注") << xgsj()
      << Def("jsnd")
             .count()
             .key(-1, 4)
             .cap("建设年份")
             .req(warn("请输入建设年份"))
             .exact(4, warn("建设年份长度应为4位"))
             .bad(warn("建设年份无效"))
      << Def("cfzppath").text().photo("_f").cap("仓房照片")
      << Def("cfjd").text().cipher("cfjd").cap("经度").bad(info("请输入正确的经度，小数点后保留6位！"))
      << Def("cfwd").text().cipher("cfwd").cap("纬度").bad(info("请输入正确的纬度，小数点后保留6位！"))
      << Def("zyywbh").code("dm_zyyw", "zyywmc").cap("主要业务代码")
      << Def("zyywmc").codeName("dm_zyyw", "zyywbh").cap("主要业务").req(info("请输入主要业务"))
      << Def("sjcr").count(SqlType::Real).zeroWhenEmpty().cap("设计仓容", "吨")
      << Def("shjcr").count(SqlType::Real).cap("实际仓容", "吨").req(info("请输入实际仓容"))
      << dimension("cncd", "仓内长度") << dimension("cnkd", "仓内宽度") << dimension("ykgd", "檐口高度")
      << dimension("cnzj", "仓内直径")
      << dimension("zlxgd", "装粮线高度")
      // Capacities by warehouse kind: filled by the workbook import only.
      << Def("pf_cr").decimal().cap("平房仓仓容", "吨").local()
      << Def("lt_cr").decimal().cap("立筒仓仓容", "吨").local()
      << Def("qtcr").decimal().cap("其他仓型仓容", "吨").local() << sbbs();
    // Data for two follow-on tables: tz_aojian with ajbh "001" and tz_huowei with ajbh "001" and
    // hwbh "01". Each is paired with its own name column and this table's cfmc.
    t.firstChildren = {
        {QStringLiteral("tz_aojian"), {{QStringLiteral("ajbh"), QStringLiteral("001")}}, QStringLiteral("ajmc"),
         QStringLiteral("cfmc")},
        {QStringLiteral("tz_huowei"),
         {{QStringLiteral("ajbh"), QStringLiteral("001")}, {QStringLiteral("hwbh"), QStringLiteral("01")}},
         QStringLiteral("hwmc"), QStringLiteral("cfmc")}};
    return t;
}

Table aojian() {
    Table t{QStringLiteral("tz_aojian"), QStringLiteral("廒间"), {}, true, true, QStringLiteral("tz_cangfang"), {}};
    QList<Column>& c = t.columns;
    // cfbm is repeated as key part 2 without notices, and ajbh adds part 3.
    c << Def("ID").rowId() << storageAreaKey() << Def("cfbm").text().key(2, 3).cap("仓房编号")
      << Def("ajbh").text().key(3, 3).cap("廒间编号").req(info("请输入廒间编号")).exact(3, info("廒间编号应为三位"))
      << Def("ajmc").text(50).cap("廒间名称").req(info("请输入廒间名称")) << Def("remark").text(255).cap("备注")
      << xgsj() << sbbs();
    // One follow-on tz_huowei row with hwbh "01", named from this table's ajmc.
    t.firstChildren = {
        {QStringLiteral("tz_huowei"), {{QStringLiteral("hwbh"), QStringLiteral("01")}}, QStringLiteral("hwmc"),
         QStringLiteral("ajmc")}};
    return t;
}

Table huowei() {
    Table t{QStringLiteral("tz_huowei"), QStringLiteral("货位"), {}, true, true, QStringLiteral("tz_aojian"), {}};
    QList<Column>& c = t.columns;
    // Key parts 0 to 4 give keyColumns() {qyzzjgdm, kdbm, cfbm, ajbh, hwbh}.
    c << Def("ID").rowId() << storageAreaKey() << Def("cfbm").text().key(2, 3).cap("仓房编号")
      << Def("ajbh").text().key(3, 3).cap("廒间编号")
      << Def("hwbh").text().key(4, 2).cap("货位编号").req(info("请输入货位编号")).exact(2, info("货位编号应为二位"))
      << Def("hwmc").text().cap("货位名称").req(info("请输入货位名称")) << Def("remark").text().cap("备注") << xgsj()
      << sbbs();
    return t;
}

Table youguan() {
    // Parent tz_kudian, so tanks sit beside warehouses, and descendants of tz_kudian include them.
    Table t{QStringLiteral("tz_youguan"), QStringLiteral("油罐"), {}, true, false, QStringLiteral("tz_kudian"), {}};
    QList<Column>& c = t.columns;
    // Defines its own key columns, with exact-length notices, instead of using storageAreaKey();
    // ygbm is part 2.
    c << Def("ID").rowId()
      << Def("qyzzjgdm")
             .text()
             .key(0, 9, KeyClass::Code)
             .cap("组织机构代码")
             .exact(9, info("组织机构代码长度应为9位！"))
      << Def("kdbm").text().key(1, 3).cap("库区编号").exact(3, info("库区编号长度应为3位！"))
      << Def("ygbm")
             .text()
             .key(2, 3)
             .cap("油罐编号")
             .req(info("请输入油罐编号"))
             .exact(3, info("油管编号长度应为3位！"))
      << Def("ygmc").text(50).cap("油罐名称").req(info("请输入油罐名称"))
      << Def("ygggbh").code("dm_yggg", "ygggmc").cap("油罐规格代码")
      << Def("ygggmc").codeName("dm_yggg", "ygggbh").cap("油罐规格").req(info("请输入油罐规格"))
      << Def("sjgr").count(SqlType::Real).zeroWhenEmpty().cap("设计罐容", "吨")
      << Def("shjgr").count(SqlType::Real).cap("实际罐容", "吨").req(info("请输入实际罐容"))
      << Def("zj").decimal().keysOf(KeyClass::OneDecimal).zeroWhenEmpty().cap("直径", "米")
      << Def("zygd").decimal().keysOf(KeyClass::OneDecimal).zeroWhenEmpty().cap("装油线高度", "米")
      << Def("zgd").decimal().keysOf(KeyClass::OneDecimal).zeroWhenEmpty().cap("高度", "米")
      << Def("jsnd")
             .count()
             .key(-1, 4)
             .cap("建设年份")
             .req(info("请输入建设年份"))
             .exact(4, info("建筑年份长度应为4位！"))
             .bad(info("建筑年份无效！"))
      << Def("ygsyqkbh").code("dm_ygsyqk", "ygsyqkmc").cap("使用情况代码")
      << Def("ygsyqkmc").codeName("dm_ygsyqk", "ygsyqkbh").cap("使用情况").req(info("请输入使用情况 "))
      << Def("ygztbh").code("dm_ygzt", "ygztmc").cap("油罐状态代码")
      << Def("ygztmc").codeName("dm_ygzt", "ygztbh").cap("油罐状态").req(info("请输入油罐状态"))
      << Def("jrzz").flag().cap("加热设备").in("装备情况") << Def("cwzz").flag().cap("测温设备").in("装备情况")
      << Def("ywzz").flag().cap("液位设备").in("装备情况") << Def("qtzz").flag().cap("其他").in("装备情况")
      << Def("remark").text(40).cap("备注") << xgsj() << Def("ygzppath").text().photo("_y").cap("油罐照片")
      << Def("ygjd").text().cipher("ygjd").cap("经度").bad(info("请输入正确的经度，小数点后保留6位！"))
      << Def("ygwd").text().cipher("ygwd").cap("纬度").bad(info("请输入正确的纬度，小数点后保留6位！"))
      << Def("zyywbh").code("dm_zyyw", "zyywmc").cap("主要业务代码")
      << Def("zyywmc").codeName("dm_zyyw", "zyywbh").cap("主要业务").req(info("请输入主要业务 "));
    return t;
}

}  // namespace

// A linear scan that returns the first case-insensitive match, so "KDBM" finds kdbm.
const Column& Table::column(const QString& n) const {
    for (const Column& c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return c;
    throw UnknownName(QStringLiteral("%1 has no column %2").arg(name, n));
}

// Same match as column(), but answers false instead of throwing.
bool Table::has(const QString& n) const {
    for (const Column& c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList Table::keyColumns() const {
    QStringList keys;
    for (const Column& c : columns)
        if (c.isKey()) {
            // Pads with empty names up to keyPart, so parts land at their index whatever order the
            // columns come in. If only part 1 existed, index 0 would stay an empty string.
            while (keys.size() <= c.keyPart)
                keys << QString();
            keys[c.keyPart] = c.name;
        }
    return keys;
}

// Only columns with travels set; rowId, sbbs, the local capacities and other local() columns are
// left out.
QStringList Table::packageColumns() const {
    QStringList out;
    for (const Column& c : columns)
        if (c.travels)
            out << c.name;
    return out;
}

QStringList Table::columnNames() const {
    QStringList out;
    for (const Column& c : columns)
        out << c.name;
    return out;
}

// Returns copies of the matching columns, in column order.
QList<Column> Table::rolledUpColumns() const {
    QList<Column> out;
    for (const Column& c : columns)
        if (c.isRolledUp())
            out << c;
    return out;
}

QStringList Table::photoColumns() const {
    QStringList out;
    for (const Column& c : columns)
        if (c.kind == Kind::Photo)
            out << c.name;
    return out;
}

// Returns an empty string for a table with no change-time column.
QString Table::changeTimeColumn() const {
    for (const Column& c : columns)
        if (c.changeTime)
            return c.name;
    return {};
}

// Excludes the starting table and lists nearest first: tz_huowei gives aojian, cangfang, kudian,
// qiye. Each step calls table(), which throws if a parent name is not described.
QList<const Table*> ancestors(const QString& name) {
    QList<const Table*> out;
    for (const Table* t = &table(name); !t->parent.isEmpty();) {
        t = &table(t->parent);
        out << t;
    }
    return out;
}

QList<const Table*> descendants(const QString& name) {
    // Canonicalises the name first, because table() matches any case while the comparison below is
    // exact.
    const QString owner = table(name).name;
    QList<const Table*> out;
    // Lists every table whose chain contains the owner, in tables() order, never the owner itself.
    // tz_kudian gives cangfang, aojian, huowei and youguan.
    for (const Table& t : tables())
        for (const Table* a : ancestors(t.name))
            if (a->name == owner) {
                out << &t;
                break;
            }
    return out;
}

const QList<Table>& tables() {
    // Built once and never changed, so references from table() and column() stay valid for the
    // whole run.
    static const QList<Table> all = {qiye(), kudian(), cangfang(), aojian(), huowei(), youguan()};
    return all;
}

// Case-insensitive match; throws UnknownName rather than returning a placeholder.
const Table& table(const QString& name) {
    for (const Table& t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    throw UnknownName(QStringLiteral("no survey table %1").arg(name));
}

// Throws from either lookup, whichever name is unknown.
const Column& column(const QString& t, const QString& c) { return table(t).column(c); }

}  // namespace survey
