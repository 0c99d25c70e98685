/*
 * Describes the storage-area list of one enterprise to the generic query window. The description
 * fixes the table, the shown columns, the filters, the delete questions and the messages. The
 * constructor passes the enterprise code under the qyzzjgdm key, matching the single '?' of the
 * FROM clause. Filter boxes are found again by the object names the description gives them. Each
 * editor it makes is connected back to this window and announced through editorOpened, and closing
 * the window announces totalsChanged.
 */
#include "entry/StorageAreaQueryWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace entry {

namespace {

const QStringList kPhotoChoices = {QStringLiteral("已上传"), QStringLiteral("未上传")};

QueryDescription storageAreas() {
    QueryDescription d;
    d.objectName = QStringLiteral("KdForm");
    d.title = QStringLiteral("库区信息查询");
    d.size = {1000, 600};
    d.from = QStringLiteral("FROM tz_kudian WHERE qyzzjgdm = ?");
    d.orderBy = {QStringLiteral("xzqhdm"), QStringLiteral("qyzzjgdm"), QStringLiteral("kdbm")};
    d.columns = {
        {"kdmc", QStringLiteral("库区名称"), 200},           {"qyzzjgdm", QStringLiteral("组织机构代码"), 100},
        {"kdbm", QStringLiteral("库区编码"), 100},           {"xxdz", QStringLiteral("详细地址"), 150},
        {"kdsypath", QStringLiteral("库区平面示意图"), 150}, {"kdqmpath", QStringLiteral("主要出入口照片"), 150},
    };
    // Indexes into columns above: 2 picks kdbm and 0 picks kdmc.
    d.codeColumn = 2;
    d.currentColumn = 0;
    // The second item of each filter is the object name the accessors below search for with
    // findChild.
    d.filters = {
        {"库区编码：", "CodeFilter", "kdbm"},
        {"库区名称：", "NameFilter", "kdmc"},
        {"库区地址：", "AddressFilter", "xxdz"},
        {"库区平面示意图：", "PlanFilter", "kdsypath", QueryFilter::Photo, QString(), kPhotoChoices},
        {"主要入口照片：", "EntranceFilter", "kdqmpath", QueryFilter::Photo, QString(), kPhotoChoices},
    };
    d.customSearchTable = QStringLiteral("tz_kudian");
    d.table = QStringLiteral("tz_kudian");
    d.codeKey = QStringLiteral("kdbm");
    d.deleteQuestions = {
        QStringLiteral("请确认是否删除该库区信息及其附带的油罐、仓房、廒间、货位信息，编号为："),
        QStringLiteral("请再次确认是是否删除该库区信息及其附带的油罐、仓房、廒间、货位信息，编号为："),
    };
    d.noSelection = QStringLiteral("请选择已有库区！");
    d.noParent = QStringLiteral("企业信息为空，请先添加企业信息或选择已有企业！");
    d.editorModality = Qt::ApplicationModal;
    return d;
}

}  // namespace

StorageAreaQueryWindow::StorageAreaQueryWindow(const QString& qyzzjgdm, QWidget* parent)
    : QueryWindow(storageAreas(), {{QStringLiteral("qyzzjgdm"), qyzzjgdm}}, parent), qyzzjgdm_(qyzzjgdm) {
    start();
}

QLineEdit* StorageAreaQueryWindow::codeFilter() const { return findChild<QLineEdit*>(QStringLiteral("CodeFilter")); }
QLineEdit* StorageAreaQueryWindow::nameFilter() const { return findChild<QLineEdit*>(QStringLiteral("NameFilter")); }
QLineEdit* StorageAreaQueryWindow::addressFilter() const {
    return findChild<QLineEdit*>(QStringLiteral("AddressFilter"));
}
QComboBox* StorageAreaQueryWindow::planFilter() const { return findChild<QComboBox*>(QStringLiteral("PlanFilter")); }
QComboBox* StorageAreaQueryWindow::entranceFilter() const {
    return findChild<QComboBox*>(QStringLiteral("EntranceFilter"));
}
QPushButton* StorageAreaQueryWindow::customButton() const {
    return findChild<QPushButton*>(QStringLiteral("CustomSearchButton"));
}

QDialog* StorageAreaQueryWindow::makeEditor(const QString& kdbm) {
    // The editor is parented to this window, and its saves are routed to recordSaved.
    auto* editor = new StorageAreaEditor(qyzzjgdm_, kdbm, this);
    connect(editor, &StorageAreaEditor::saved, this, &StorageAreaQueryWindow::recordSaved);
    // Emitted before the editor is returned, so listeners can connect its warehouse and tank
    // requests before the base class uses it.
    emit editorOpened(editor);
    return editor;
}

void StorageAreaQueryWindow::done(int result) {
    // The warehouses and tanks of its storage areas roll up into the
    // enterprise as they change; the enterprise editor reads them again.
    emit totalsChanged();
    QueryWindow::done(result);
}

}  // namespace entry
