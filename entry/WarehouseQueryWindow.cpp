/*
 * Gives the warehouse query window its table description and makes the warehouse editors it opens.
 * warehouses() sets the FROM clause, the columns, the filters and a two-step delete question. The
 * constructor passes the storage area's key, and makeEditor forwards each editor's saves to
 * recordSaved. The filter accessors find the filter boxes by the object names set in the
 * description.
 */
#include "entry/WarehouseQueryWindow.h"

#include <QComboBox>
#include <QLineEdit>

namespace entry {

namespace {

QueryDescription warehouses() {
    QueryDescription d;
    d.objectName = QStringLiteral("CFForm");
    d.title = QStringLiteral("仓房信息查询");
    d.size = {1000, 600};
    // The WHERE tests cf columns, so a warehouse still shows when its tz_kudian row is missing;
    // its storage-area name is then empty.
    d.from = QStringLiteral(
        "FROM tz_cangfang AS cf LEFT JOIN tz_kudian AS kd ON cf.qyzzjgdm = kd.qyzzjgdm AND cf.kdbm = kd.kdbm "
        "WHERE cf.qyzzjgdm = ? AND cf.kdbm = ?");
    d.orderBy = {QStringLiteral("cf.qyzzjgdm"), QStringLiteral("cf.kdbm"), QStringLiteral("cf.cfbm")};
    // The county code travels in a ninth column the clerk does not see.
    d.columns = {
        {"kd.kdmc", QStringLiteral("库区名称"), 200},     {"cf.cfbm", QStringLiteral("仓房编号"), 100},
        {"cf.cfmc", QStringLiteral("仓房名称"), 100},     {"cf.cflxmc", QStringLiteral("仓房类型"), 100},
        {"cf.cfsyqkmc", QStringLiteral("使用情况"), 100}, {"cf.cfztmc", QStringLiteral("仓房状态"), 100},
        {"cf.shjcr", QStringLiteral("实际仓容"), 100},    {"cf.cfzppath", QStringLiteral("仓房照片"), 100},
        {"kd.xzqhdm", QStringLiteral("xzqhdm"), 0},
    };
    // Both indexes name cf.cfbm, the warehouse code.
    d.codeColumn = 1;
    d.currentColumn = 1;
    // The object names here are what codeFilter, nameFilter and photoFilter search for; renaming
    // one makes that accessor return null.
    d.filters = {
        {"仓房编号：", "CodeFilter", "cf.cfbm"},
        {"仓房名称：", "NameFilter", "cf.cfmc"},
        {"仓房类型：", "TypeFilter", "cf.cflxmc", QueryFilter::Choice,
         QStringLiteral("SELECT mc FROM dm_cflx ORDER BY TAB")},
        {"使用情况：", "UseFilter", "cf.cfsyqkmc", QueryFilter::Choice,
         QStringLiteral("SELECT mc FROM dm_cfsyqk ORDER BY bh")},
        {"仓房状态：", "StatusFilter", "cf.cfztmc", QueryFilter::Choice,
         QStringLiteral("SELECT mc FROM dm_cfzt ORDER BY bh")},
        {"仓房照片：",
         "PhotoFilter",
         "cf.cfzppath",
         QueryFilter::Photo,
         QString(),
         {QStringLiteral("已上传图片"), QStringLiteral("未上传图片")}},
    };
    // A warehouse whose type, use or state was never written still shows
    // while those boxes are empty.
    d.unwrittenMatchesEmpty = true;
    d.table = QStringLiteral("tz_cangfang");
    d.codeKey = QStringLiteral("cfbm");
    // Two questions, where the tank window has one, because the delete also takes the warehouse's
    // bays and cargo positions.
    d.deleteQuestions = {
        QStringLiteral("请确认是否删除仓房信息和附带的廒间、货位信息，编号为："),
        QStringLiteral("请再次确认是否删除仓房信息和附带的廒间、货位信息，编号为："),
    };
    d.noSelection = QStringLiteral("请选择仓房！");
    return d;
}

}  // namespace

WarehouseQueryWindow::WarehouseQueryWindow(const StorageAreaRef& area, QWidget* parent)
    : QueryWindow(warehouses(), {{QStringLiteral("qyzzjgdm"), area.qyzzjgdm}, {QStringLiteral("kdbm"), area.kdbm}},
                  parent),
      area_(area) {
    start();
}

// findChild returns nullptr when no child of that name and type exists.
QLineEdit* WarehouseQueryWindow::codeFilter() const { return findChild<QLineEdit*>(QStringLiteral("CodeFilter")); }
QLineEdit* WarehouseQueryWindow::nameFilter() const { return findChild<QLineEdit*>(QStringLiteral("NameFilter")); }
QComboBox* WarehouseQueryWindow::photoFilter() const { return findChild<QComboBox*>(QStringLiteral("PhotoFilter")); }

QDialog* WarehouseQueryWindow::makeEditor(const QString& cfbm) {
    // Each call makes a new editor parented to this window; an empty cfbm opens a new warehouse.
    auto* editor = new WarehouseEditor(area_, cfbm, this);
    connect(editor, &WarehouseEditor::saved, this, &WarehouseQueryWindow::recordSaved);
    return editor;
}

}  // namespace entry
