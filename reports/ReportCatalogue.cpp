/*
 * Builds the fixed list of 27 summary reports once and answers lookups into it by number. Each
 * ReportDefinition holds captions, a class name, a unit line and an ordered list of Figure
 * columns. Each Figure names its row source (enterprise, warehouse or tank), a column to sum or
 * none to count rows, a Condition that picks rows, a divisor for the unit and an optional group
 * heading. Small helpers build the conditions and figures, and buildCatalogue() strings them
 * together report by report.
 */
#include "reports/ReportCatalogue.h"

#include <initializer_list>
#include <utility>

namespace reports {

namespace {

using Pairs = std::initializer_list<std::pair<const char*, QVariant>>;

constexpr double kTonnes = 10000;  // stored tonnes shown as 万吨

// Turns this file's UTF-8 literals (captions, headings and units) into QString; plain Latin names
// use fromLatin1 or QStringLiteral instead.
QString u(const char* s) { return QString::fromUtf8(s); }

// Each condition builder sets only the fields its kind reads and leaves the rest at Condition's
// defaults.
Condition equals(const QString& column, const QVariant& value) {
    Condition c;
    c.kind = Condition::Kind::Equals;
    c.column = column;
    c.value = value;
    return c;
}

Condition atLeastOne(const QString& column) {
    Condition c;
    c.kind = Condition::Kind::AtLeastOne;
    c.column = column;
    return c;
}

// Each bound has its own inclusive flag, so neighbouring bands can share a bound without counting
// a row twice, as capacityBands() does with 25000.
Condition range(const QString& column, double low, bool lowInclusive, double high, bool highInclusive) {
    Condition c;
    c.kind = Condition::Kind::Range;
    c.column = column;
    c.low = low;
    c.lowInclusive = lowInclusive;
    c.high = high;
    c.highInclusive = highInclusive;
    return c;
}

// An empty sumColumn makes the figure count rows, and divisor 1 leaves that count as it is;
// isTotal stays unset.
Figure figure(const QString& heading, Source source, const QString& sumColumn, const Condition& condition,
              double divisor, const QString& group = {}) {
    Figure f;
    f.group = group;
    f.heading = heading;
    f.source = source;
    f.sumColumn = sumColumn;
    f.condition = condition;
    f.divisor = divisor;
    return f;
}

// A total has no condition of its own and is marked isTotal. Its heading defaults to 合计, but
// enterprisePairs() passes 企业数量 or 仓容数量 under the group 合计.
Figure total(Source source, const QString& sumColumn, double divisor, const QString& group = {},
             const QString& heading = QStringLiteral("合计")) {
    Figure f;
    f.group = group;
    f.heading = heading;
    f.source = source;
    f.sumColumn = sumColumn;
    f.divisor = divisor;
    f.isTotal = true;
    return f;
}

// Tables 1 to 5: under each heading the number of enterprises and their
// grain capacity; "合计" first when the headings exclude one another.
QList<Figure> enterprisePairs(const QString& column, Pairs headings, bool withTotal, bool flags = false) {
    const QString count = QStringLiteral("企业数量");
    const QString capacity = QStringLiteral("仓容数量");
    QList<Figure> out;
    if (withTotal) {
        // With a total, the pair of 合计 figures comes first, so report 1 has 2 + 6×2 = 14 figures.
        out << total(Source::Enterprise, {}, 1, QStringLiteral("合计"), count)
            << total(Source::Enterprise, QStringLiteral("cfzcr"), kTonnes, QStringLiteral("合计"), capacity);
    }
    for (const auto& [heading, value] : headings) {
        // In flag mode each pair's value is itself the column, tested for 1, and `column` is not
        // read (report 4 passes an empty one); otherwise `column` is compared with the value, e.g.
        // qyxzbh = "01".
        const Condition c = flags ? equals(value.toString(), 1) : equals(column, value);
        // The capacity figure sums cfzcr and divides by 10,000, so an enterprise of 35,000 t adds
        // 3.5.
        out << figure(count, Source::Enterprise, {}, c, 1, u(heading))
            << figure(capacity, Source::Enterprise, QStringLiteral("cfzcr"), c, kTonnes, u(heading));
    }
    return out;
}

// One figure per code of `column`, counting rows or summing `sumColumn`.
QList<Figure> byCode(Source source, const QString& column, const QString& sumColumn, double divisor, Pairs codes,
                     bool withTotal) {
    QList<Figure> out;
    // The total, headed 合计, comes before the codes, and the figures keep the order of `codes` as
    // written: in report 11, 地下仓 ("05") comes before 楼房仓 ("04").
    if (withTotal)
        out << total(source, sumColumn, divisor);
    for (const auto& [heading, value] : codes)
        out << figure(u(heading), source, sumColumn, equals(column, value), divisor);
    return out;
}

// One figure per flag column whose value is 1 (or above 0): a row counts
// under every flag it has.
QList<Figure> byFlag(Source source, const QString& sumColumn, Pairs flags, bool anyPositive = false) {
    QList<Figure> out;
    for (const auto& [heading, column] : flags) {
        const QString name = column.toString();
        // The divisor is fixed at 10,000, so every caller passes a capacity column to sum; when
        // anyPositive is set, as in report 24, atLeastOne replaces the test for 1.
        out << figure(u(heading), source, sumColumn, anyPositive ? atLeastOne(name) : equals(name, 1), kTonnes);
    }
    return out;
}

// Enterprises counted by capacity band. The bands do not overlap, so an
// enterprise of exactly a bound is counted once and "合计" equals the number
// of enterprises with a capacity; each bound still reads true under its
// heading ("≤2.5万吨" holds 25,000 t, "≥10万吨" holds 100,000 t).
QList<Figure> capacityBands(const QString& column, const char* const headings[4], double b1, double b2, double b3) {
    // Counts use divisor 1, and the bounds are in tonnes as stored. With 25000, 50000 and 100000
    // the bands are (0, 25000], (25000, 50000] and (50000, 100000), and the last one starts at
    // 100000 inclusive with 0 as its other bound. A capacity of 0 falls in no band because the
    // first lower bound is excluded.
    const Source e = Source::Enterprise;
    return {total(e, {}, 1), figure(u(headings[0]), e, {}, range(column, 0, false, b1, true), 1),
            figure(u(headings[1]), e, {}, range(column, b1, false, b2, true), 1),
            figure(u(headings[2]), e, {}, range(column, b2, false, b3, false), 1),
            figure(u(headings[3]), e, {}, range(column, b3, true, 0, false), 1)};
}

// Capacity by year built; a year of 0 or none belongs to no band.
QList<Figure> byYear(Source source, const QString& sumColumn) {
    const QString y = QStringLiteral("jsnd");
    // The bands meet without gaps from 1981 on: 1980 falls in the first and 1981 in the second.
    // The last band, like the top capacity band, passes 0 as its high bound.
    return {figure(QStringLiteral("1980年以前"), source, sumColumn, range(y, 0, false, 1980, true), kTonnes),
            figure(QStringLiteral("1981年至1990年"), source, sumColumn, range(y, 1981, true, 1990, true), kTonnes),
            figure(QStringLiteral("1991年至2000年"), source, sumColumn, range(y, 1991, true, 2000, true), kTonnes),
            figure(QStringLiteral("2001年至2010年"), source, sumColumn, range(y, 2001, true, 2010, true), kTonnes),
            figure(QStringLiteral("2011年至今"), source, sumColumn, range(y, 2011, true, 0, false), kTonnes)};
}

// Plain column sums under group headings; `divisor` converts each column to
// the unit the table's unit line names.
struct SumColumn {
    // An empty group, as in report 8, leaves the figure with no group text.
    const char* group;
    const char* heading;
    const char* column;
    double divisor;
    // Defaults to empty; reports 8 and 10 give none, while report 9 names one for each column.
    const char* unit = "";
};
QList<Figure> sums(std::initializer_list<SumColumn> columns) {
    QList<Figure> out;
    for (const SumColumn& c : columns) {
        Figure f =
            figure(u(c.heading), Source::Enterprise, QString::fromLatin1(c.column), Condition{}, c.divisor, u(c.group));
        f.condition.column.clear();  // every enterprise
        // The unit is set here because figure() takes no unit.
        f.unit = u(c.unit);
        out << f;
    }
    return out;
}

// Only the reports whose figures carry a group text (1 to 5, 9 and 10) pass twoHeadingRows as
// true; the others keep false.
ReportDefinition report(int number, const char* menuCaption, const char* title, const char* windowCaption,
                        const char* className, const char* unitText, QList<Figure> figures,
                        bool twoHeadingRows = false) {
    ReportDefinition d;
    d.number = number;
    d.menuCaption = u(menuCaption);
    d.title = u(title);
    d.windowCaption = u(windowCaption);
    // The class name is plain ASCII; it becomes the dialog's object name and the source of
    // templateName().
    d.className = QString::fromLatin1(className);
    d.unitText = u(unitText);
    d.figures = std::move(figures);
    d.twoHeadingRows = twoHeadingRows;
    return d;
}

QList<ReportDefinition> buildCatalogue() {
    // Short names for the three row sources the reports below use.
    const Source E = Source::Enterprise, W = Source::Warehouse, T = Source::Tank;
    const QString shjcr = QStringLiteral("shjcr"), shjgr = QStringLiteral("shjgr");
    // Code lists used by more than one report are declared once: warehouse states serve reports 14
    // and 15, tank states 16 and 17, tank sizes 12 and 13, and businesses 20 and 21.
    const Pairs warehouseStates = {{"完好可用", "01"}, {"需大修", "02"}, {"待报废", "03"},
                                   {"待拆除", "04"},   {"死角仓", "05"}, {"其他", "06"}};
    const Pairs tankStates = {{"完好可用", "01"}, {"需大修", "02"}, {"待报废", "03"},
                              {"待拆除", "04"},   {"死角罐", "05"}, {"其他", "06"}};
    const Pairs tankSizes = {{"小于500吨", "01"},
                             {"500-1000吨", "02"},
                             {"1000-5000吨", "03"},
                             {"5000-10000吨", "04"},
                             {"10000吨以上", "05"}};
    const Pairs businesses = {{"储备", "01"}, {"收纳", "02"}, {"中转", "03"},
                              {"加工", "04"}, {"特殊", "05"}, {"其他", "06"}};
    // Four headings per band list, in the order capacityBands() fills its bands.
    const char* const grainBands[4] = {"≤2.5万吨", "2.5-5万吨", "5-10万吨", "≥10万吨"};
    const char* const oilBands[4] = {"≤0.3万吨", "0.3-2.5万吨", "2.5-5万吨", "≥5万吨"};

    QList<ReportDefinition> c;
    c << report(1, "1.单位性质情况表", "Skelvar汇总表---单位性质情况表", "单位性质情况表", "THzForm6_1",
                "单位:户、万吨",
                enterprisePairs(QStringLiteral("qyxzbh"),
                                {{"国有企业", "01"},
                                 {"民营企业", "02"},
                                 {"其他内资企业", "03"},
                                 {"港澳台商投资企业", "04"},
                                 {"外商投资企业", "05"},
                                 {"事业单位", "99"}},
                                true),
                true);
    // Here the values compared are full Chinese names held in lsgx, not codes.
    c << report(2, "2.隶属关系情况表", "Skelvar汇总表---隶属关系情况表", "隶属关系情况表", "THzForm6_2",
                "单位:户、万吨",
                enterprisePairs(QStringLiteral("lsgx"),
                                {{"中央企业", u("中央企业")}, {"地方企业", u("地方企业")}, {"其他", u("其他")}}, true),
                true);
    c << report(
        3, "3.业务类型情况表", "Skelvar汇总表---业务类型情况表", "业务类型情况表", "THzForm6_3", "单位:户、万吨",
        enterprisePairs(QStringLiteral("jyywlxbh"),
                        {{"收储", "01"}, {"加工", "02"}, {"物流中转", "03"}, {"特殊", "04"}, {"其他", "05"}}, true),
        true);
    c << report(
        4, "4.功能定位情况表", "Skelvar汇总表---功能定位情况表", "功能定位情况表 ", "THzForm6_4", "单位:户、万吨",
        enterprisePairs({}, {{"物流节点", "gnsx_wljd"}, {"中心粮库", "gnsx_zxlk"}, {"其他", "gnsx_qt"}}, false, true),
        true);
    // The headings are short names, but each compares yqmc with the full name, e.g. 中储粮公司 matches
    // 中国储备粮管理总公司.
    c << report(5, "5.中央企业情况表", "Skelvar汇总表---中央企业情况表", "中央企业情况表", "THzForm6_5",
                "单位:户、万吨",
                enterprisePairs(QStringLiteral("yqmc"),
                                {{"中储粮公司", u("中国储备粮管理总公司")},
                                 {"中粮集团", u("中粮集团有限责任公司")},
                                 {"中纺集团", u("中国中纺集团公司")},
                                 {"新疆生产建设兵团", u("新疆生产建设兵团")},
                                 {"黑龙江省农垦总局", u("黑龙江省农垦总局")}},
                                true),
                true);
    // The bounds are in tonnes: 25000 t is the 2.5万吨 of the first heading.
    c << report(6, "6.粮食类规模情况表", "Skelvar汇总表--粮食类规模情况表", "粮食类规模情况表", "THzForm6_6", "单位:户",
                capacityBands(QStringLiteral("cfzcr"), grainBands, 25000, 50000, 100000));
    c << report(7, "7.油脂类规模情况表", "Skelvar汇总表--油脂类规模情况表", "油脂类规模情况表", "THzForm6_7", "单位:户",
                capacityBands(QStringLiteral("ygzcr"), oilBands, 3000, 25000, 50000));
    c << report(8, "8.从业人员情况表", "Skelvar汇总表---从业人员情况表", "从业人员情况表", "THzForm6_8", "单位：人",
                sums({{"", "从业人员", "cyry", 1},
                      {"", "粮油保管员", "bgy", 1},
                      {"", "其中：持证粮油保管员", "czlybgy", 1},
                      {"", "粮油质量检验员", "jhyy", 1},
                      {"", "其中：持证粮油质量检验员", "czlyzljyy", 1}}));
    // Each column in the unit its heading names: metres to 千米, t/h to
    // 万吨/小时, m² to 万平方米, numbers of machines as stored.
    c << report(9, "9.设备情况表", "Skelvar汇总表--设备情况表", "设备情况表", "THzForm6_9",
                "单位:千米、万吨/小时、台/套、万平方米",
                sums({{"物流设施", "铁路专用线", "tlzyx", 1000, "千米"},
                      {"物流设施", "其中：有效长度", "yxcd", 1000, "千米"},
                      {"物流设施", "专用码头数量", "zymt", 1, "个"},
                      {"烘干设备", "烘干机数量", "hgsbsl", 1, "台/套"},
                      {"烘干设备", "烘干能力", "hgnl", kTonnes, "万吨/小时"},
                      {"冷却设备", "谷物冷却机数量", "gwlqj", 1, "台/套"},
                      {"附属设施", "地坪", "dp", kTonnes, "万平方米"}}),
                true);
    c << report(10, "10.接收发放能力情况表", "Skelvar汇总表--接收发放能力情况表", "接收发放能力情况表", "THzForm6_10",
                "单位:万吨/小时",
                sums({{"接收能力", "铁路", "js_tl", kTonnes},
                      {"接收能力", "公路", "js_gl", kTonnes},
                      {"接收能力", "水路", "js_sl", kTonnes},
                      {"接收能力", "其他", "js_qt", kTonnes},
                      {"发放能力", "铁路", "fs_tl", kTonnes},
                      {"发放能力", "公路", "fs_gl", kTonnes},
                      {"发放能力", "水路", "fs_sl", kTonnes},
                      {"发放能力", "其他", "fs_qt", kTonnes}}),
                true);
    // From here on the class names no longer follow the report numbers, and templateName() follows
    // the class name, so report 11 uses template "6-12".
    c << report(11, "11.按仓房类型分仓房容量表", "Skelvar汇总表--按仓房类型分仓房容量表", "按仓房类型分仓容数量表",
                "THzForm6_12", "单位:万吨",
                byCode(W, QStringLiteral("cflxbh"), shjcr, kTonnes,
                       {{"平房仓", "01"},
                        {"浅圆仓", "02"},
                        {"立筒仓", "03"},
                        {"地下仓", "05"},
                        {"楼房仓", "04"},
                        {"储粮罩棚", "07"},
                        {"仓间罩棚", "08"},
                        {"铁路罩棚", "09"},
                        {"其他简易仓", "99"},
                        {"异型仓", "06"}},
                       true));
    // Counts only, with no sum column, divisor 1 and no total.
    c << report(12, "12.按油罐规格分油罐数量表", "Skelvar汇总表--按油罐规格分油罐数量表", "按油罐规格分油罐数量表表",
                "THzForm6_13", "单位:个", byCode(T, QStringLiteral("ygggbh"), {}, 1, tankSizes, false));
    c << report(13, "13.按油罐规格分油罐容量表", "Skelvar汇总表--按油罐规格分油罐容量表", "按油罐规格分罐容数量表",
                "THzForm6_14", "单位:万吨", byCode(T, QStringLiteral("ygggbh"), shjgr, kTonnes, tankSizes, false));
    c << report(14, "14.按仓房状态分仓房数量表", "Skelvar汇总表---按仓房状态划分仓房数量表", "按仓房状态分仓房数量表",
                "THzForm6_16", "单位:个", byCode(W, QStringLiteral("cfztbh"), {}, 1, warehouseStates, true));
    c << report(15, "15.按仓房状态分仓房容量表", "Skelvar汇总表---按仓房状态分仓房容量表", "按仓房状态分仓容数量表",
                "THzForm6_15", "单位:万吨", byCode(W, QStringLiteral("cfztbh"), shjcr, kTonnes, warehouseStates, true));
    c << report(16, "16.按油罐状态分油罐数量表", "Skelvar汇总表---按油罐状态分油罐数量表", "按油罐状态划分油罐数量表",
                "THzForm6_18", "单位：个", byCode(T, QStringLiteral("ygztbh"), {}, 1, tankStates, true));
    c << report(17, "17.按油罐状态分油罐容量表", "Skelvar汇总表---按油罐状态分油罐容量表", "按油罐状态分罐容数量表",
                "THzForm6_17", "单位：万吨", byCode(T, QStringLiteral("ygztbh"), shjgr, kTonnes, tankStates, true));
    c << report(18, "18.按使用情况分仓房容量表", "Skelvar汇总表--按使用情况分仓房容量表", "按使用情况分仓容数量表",
                "THzForm6_19", "单位:万吨",
                byCode(W, QStringLiteral("cfsyqkbh"), shjcr, kTonnes,
                       {{"已装粮", "01"}, {"闲置", "02"}, {"季节性暂时空置", "03"}, {"占作他用", "04"}}, false));
    c << report(19, "19.按使用情况分油罐容量表", "Skelvar汇总表--按使用情况分油罐容量表", "按使用情况分罐容数量表",
                "THzForm6_20", "单位:万吨",
                byCode(T, QStringLiteral("ygsyqkbh"), shjgr, kTonnes,
                       {{"已装油", "01"}, {"闲置", "02"}, {"季节性暂时空置", "03"}, {"占作他用", "04"}}, false));
    c << report(20, "20.按仓房主要业务分仓房容量表", "Skelvar汇总表---按仓房主要业务分仓房容量表",
                "按仓房主要业务分仓容数量表", "THzForm6_21", "单位:万吨",
                byCode(W, QStringLiteral("zyywbh"), shjcr, kTonnes, businesses, true));
    c << report(21, "21.按油罐主要业务分油罐容量表", "Skelvar汇总表---按油罐主要业务分油罐容量表",
                "按油罐主要业务分罐容数量表", "THzForm6_22", "单位:万吨",
                byCode(T, QStringLiteral("zyywbh"), shjgr, kTonnes, businesses, true));
    // szbj is compared with the integers 0 and 1, not with text codes.
    c << report(22, "22.按储粮方式分仓房容量表", "Skelvar汇总表---按储粮方式分仓房容量表", "按储粮方式划分仓容数量表",
                "THzForm6_23", "单位:万吨",
                byCode(W, QStringLiteral("szbj"), shjcr, kTonnes, {{"散装", 0}, {"包装", 1}}, false));
    c << report(23, "23.按保粮技术应用情况分仓房容量表", "Skelvar汇总表--按保粮技术应用情况分仓房容量表",
                "按保粮技术应用情况分仓容数量表", "THzForm6_24", "单位:万吨",
                byFlag(W, shjcr,
                       {{"计算机测温", "jsjcw"},
                        {"机械通风", "jxtf"},
                        {"环流熏蒸", "hlxz"},
                        {"低温储粮", "dwcl"},
                        {"气调储粮", "qtcl"},
                        {"其他", "qtjs"}}));
    // The flags are the enterprise *_y columns, each tested with atLeastOne, and the figure sums
    // the enterprise capacity cfzcr.
    c << report(24, "24.按信息化建设情况分仓房容量表", "Skelvar汇总表--按信息化建设情况分仓房容量表",
                "按信息化建设情况分仓容数量表", "THzForm6_11", "单位：万吨",
                byFlag(E, QStringLiteral("cfzcr"),
                       {{"业务管理系统", "ywglxt_y"},
                        {"仓储保管系统", "ccbgxt_y"},
                        {"自动化作业系统", "zdhzyxt_y"},
                        {"远程监管系统", "ycjgxt_y"},
                        {"其他管理系统", "qtxt_y"}},
                       true));
    c << report(25, "25.按装备情况分油罐容量表", "Skelvar汇总表--按装备情况分油罐容量表", "按装备情况分罐容数量",
                "THzForm6_25", "单位:万吨",
                byFlag(T, shjgr, {{"加热设备", "jrzz"}, {"测温设备", "cwzz"}, {"液位设备", "ywzz"}, {"其他", "qtzz"}}));
    // Reports 26 and 27 share byYear() and differ only in source and sum column.
    c << report(26, "26.按建设年代分仓房容量表", "Skelvar汇总表--按建设年代分仓房容量表", "按建设年代分仓容数量表",
                "THzForm6_26", "单位：万吨", byYear(W, shjcr));
    c << report(27, "27.按建设年代分油罐容量表", "Skelvar汇总表--按建设年代分油罐容量表", "按建设年代分罐容数量表",
                "THzForm6_27", "单位：万吨", byYear(T, shjgr));
    return c;
}

}  // namespace

QString ReportDefinition::templateName() const {
    // Example: THzForm6_12 loses its prefix to give 6_12, then its underscore to give 6-12.
    QString name = className;
    name.remove(QStringLiteral("THzForm"));
    name.replace(QLatin1Char('_'), QLatin1Char('-'));
    return name;
}

QString ReportDefinition::lastColumnLetter() const {
    // Never more than 26 columns.
    return QString(QChar(QLatin1Char('A').unicode() + columnCount() - 1));
}

const QList<ReportDefinition>& reportCatalogue() {
    // As a function-local static, the catalogue is built once on the first call, even with several
    // threads, and the returned reference stays valid for the rest of the program.
    static const QList<ReportDefinition> catalogue = buildCatalogue();
    return catalogue;
}

const ReportDefinition* reportByNumber(int number) {
    // This relies on buildCatalogue() appending the reports in number order, so report n sits at
    // index n − 1; a number of 0 or 28 gives nullptr.
    if (number < 1 || number > reportCatalogue().size())
        return nullptr;
    return &reportCatalogue()[number - 1];
}

}  // namespace reports
