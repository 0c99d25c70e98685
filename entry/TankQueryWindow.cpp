/*
 * Gives the oil-tank query window its table description and makes the tank editors it opens.
 * tanks() fills one QueryDescription with the FROM clause, columns, filters and delete text. The
 * constructor hands it to QueryWindow with the storage area's key. makeEditor builds a TankEditor
 * for one tank code and forwards its saves to recordSaved.
 */
#include "entry/TankQueryWindow.h"

namespace entry {

namespace {

QueryDescription tanks() {
    QueryDescription d;
    d.objectName = QStringLiteral("YGForm");
    d.title = QStringLiteral("油罐信息查询");
    d.size = {1000, 560};
    // The WHERE tests kd columns, so a tank whose tz_kudian row is missing is not listed, even
    // though the join is a LEFT JOIN.
    d.from = QStringLiteral(
        "FROM tz_youguan AS yg LEFT JOIN tz_kudian AS kd ON yg.qyzzjgdm = kd.qyzzjgdm AND kd.kdbm = yg.kdbm "
        "WHERE kd.qyzzjgdm = ? AND kd.kdbm = ?");
    d.orderBy = {QStringLiteral("yg.qyzzjgdm"), QStringLiteral("yg.kdbm"), QStringLiteral("yg.ygbm")};
    // The county code travels in a ninth column the clerk does not see.
    d.columns = {
        {"kd.kdmc", QStringLiteral("库区名称"), 200},
        {"yg.ygbm", QStringLiteral("油罐编号"), 100},
        {"yg.ygmc", QStringLiteral("油罐名称"), 100},
        {"yg.ygggmc", QStringLiteral("油罐规格"), 100},
        {"yg.ygsyqkmc", QStringLiteral("使用情况"), 100},
        {"yg.ygztmc", QStringLiteral("油罐状态"), 100},
        {"yg.shjgr", QStringLiteral("实际罐容"), 100},
        {"yg.ygzppath", QStringLiteral("油罐照片"), 100},
        {"kd.xzqhdm", QString(), 0},
    };
    // Index 1 of the columns, yg.ygbm, is the tank code that the code key and the editor use.
    d.codeColumn = 1;
    d.currentColumn = 0;
    d.filters = {
        {"油罐编号：", "NumberFilter", "yg.ygbm"},
        {"油罐名称：", "NameFilter", "yg.ygmc"},
        {"油罐规格：", "SizeFilter", "yg.ygggmc", QueryFilter::Choice,
         QStringLiteral("SELECT mc FROM dm_yggg ORDER BY bh")},
        {"使用情况：", "UseFilter", "yg.ygsyqkmc", QueryFilter::Choice,
         QStringLiteral("SELECT mc FROM dm_ygsyqk ORDER BY bh")},
        {"油罐状态：", "StateFilter", "yg.ygztmc", QueryFilter::Choice,
         QStringLiteral("SELECT mc FROM dm_ygzt ORDER BY bh")},
        {"油罐照片：",
         "PhotoFilter",
         "yg.ygzppath",
         QueryFilter::Photo,
         QString(),
         {QStringLiteral("已上传图片"), QStringLiteral("未上传图片")}},
    };
    d.table = QStringLiteral("tz_youguan");
    d.codeKey = QStringLiteral("ygbm");
    d.deleteQuestions = {QStringLiteral("请确认是否删除油罐信息，编号为：")};
    d.noSelection = QStringLiteral("请选择油罐！");
    return d;
}

}  // namespace

// The storage area's two key values, named by column, are meant for the two placeholders of the
// FROM clause.
TankQueryWindow::TankQueryWindow(const StorageAreaRef& area, QWidget* parent)
    : QueryWindow(tanks(), {{QStringLiteral("qyzzjgdm"), area.qyzzjgdm}, {QStringLiteral("kdbm"), area.kdbm}}, parent),
      area_(area) {
    // Runs in the derived body rather than in QueryWindow's constructor, so any virtual call it
    // makes reaches makeEditor with area_ already set.
    start();
}

QDialog* TankQueryWindow::makeEditor(const QString& ygbm) {
    // Each call makes a new editor, parented to this window; an empty ygbm opens a new tank.
    auto* editor = new TankEditor(area_, ygbm, this);
    connect(editor, &TankEditor::saved, this, &TankQueryWindow::recordSaved);
    return editor;
}

}  // namespace entry
