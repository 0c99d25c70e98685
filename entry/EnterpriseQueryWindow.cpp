#include "entry/EnterpriseQueryWindow.h"

#include "entry/WorkbookPrint.h"
#include "survey/Tables.h"

namespace entry {

namespace {

// The editor's caption of a column of tz_qiye.
QString caption(const char* column) {
    return survey::column(QStringLiteral("tz_qiye"), QString::fromLatin1(column)).standaloneCaption();
}

QueryDescription enterprises() {
    QueryDescription d;
    d.objectName = QStringLiteral("QIYEForm");
    d.title = QStringLiteral("企业信息查询");
    d.size = {1000, 600};
    d.tools = {
        {"添加", QueryTool::Add, "AddAction"},
        {"修改", QueryTool::Edit, "EditAction"},
        {"删除", QueryTool::Delete, "DeleteAction"},
        {"打印汇总表", QueryTool::OnSelected, "SummaryAction", printEnterpriseWorkbook},
        {"返回", QueryTool::Back, "BackAction"},
        {"生成二维码", QueryTool::OnSelected, "QrAction", printQrCards},
    };
    d.from = QStringLiteral("FROM tz_qiye WHERE 1=1");
    d.orderBy = {QStringLiteral("xzqhdm")};
    d.listIndex = QStringLiteral("ix_qiye_list");
    d.columns = {
        {"qyzzjgdm", caption("qyzzjgdm"), 100}, {"qymc", caption("qymc"), 150},
        {"xxdz", caption("xxdz"), 200},         {"qyxzmc", QStringLiteral("企业性质"), 100},
        {"jyywlxmc", caption("jyywlxmc"), 100}, {"lsgx", caption("lsgx"), 100},
        {"cfzcr", caption("cfzcr"), 90},        {"ygzcr", caption("ygzcr"), 90},
    };
    d.codeColumn = 0;
    d.currentColumn = 0;
    // Every box adds its clause, empty or not, and the text is matched as typed.
    d.filters = {
        {"组织机构代码：", "CodeFilter", "qyzzjgdm"},
        {"企业名称：", "NameFilter", "qymc"},
        {"单位性质：", "NatureFilter", "qyxzmc", QueryFilter::Choice,
         QStringLiteral("SELECT mc FROM dm_qyxz ORDER BY bh")},
        {"企业地址：", "AddressFilter", "xxdz"},
        {"省：", "ProvinceFilter", "sheng", QueryFilter::Choice,
         QStringLiteral("SELECT 名称 FROM province ORDER BY 代码")},
        {"隶属关系：",
         "RelationFilter",
         "lsgx",
         QueryFilter::Choice,
         QString(),
         {QStringLiteral("中央企业"), QStringLiteral("地方企业"), QStringLiteral("其他")}},
    };
    d.customSearchTable = QStringLiteral("tz_qiye");
    d.table = QStringLiteral("tz_qiye");
    d.codeKey = QStringLiteral("qyzzjgdm");
    d.deleteQuestions = {
        QStringLiteral("请确认是否删除企业信息和附带的库区、仓房、廒间、货位、油罐信息，编号为："),
        QStringLiteral("请再次确认是否删除企业信息和附带的库区、仓房、廒间、货位、油罐信息，编号为："),
    };
    d.deleteHighlighted = true;
    d.noSelection = QStringLiteral("请选择需要修改的数据！");
    d.editorModality = Qt::NonModal;
    return d;
}

}  // namespace

QueryDescription enterpriseList() { return enterprises(); }

EnterpriseQueryWindow::EnterpriseQueryWindow(QWidget* parent) : QueryWindow(enterprises(), {}, parent) { start(); }

QDialog* EnterpriseQueryWindow::makeEditor(const QString& qyzzjgdm) {
    auto* editor = new EnterpriseEditor(qyzzjgdm, this);
    connect(editor, &EnterpriseEditor::saved, this, &EnterpriseQueryWindow::recordSaved);
    return editor;
}

QDialog* EnterpriseQueryWindow::openEditorOf(const QString& qyzzjgdm) const {
    // A new enterprise is entered in one window at a time; until it is saved
    // (or loads a stored one) it has no code to tell a second one apart by.
    for (const QPointer<QDialog>& open : openEditors())
        if (auto* editor = qobject_cast<EnterpriseEditor*>(open.data()))
            if (qyzzjgdm.isEmpty() ? editor->editingCode().isEmpty()
                                   : editor->editingCode().compare(qyzzjgdm, Qt::CaseInsensitive) == 0)
                return editor;
    return nullptr;
}

void EnterpriseQueryWindow::handOverOpenEditors() {
    // An editor is not modal and may hold typing not saved yet: it stays
    // open under the window that opened this one, and its save still works.
    for (const QPointer<QDialog>& editor : openEditors())
        if (editor) {
            editor->setParent(parentWidget(), editor->windowFlags());
            editor->show();
        }
}

void EnterpriseQueryWindow::done(int result) {
    handOverOpenEditors();
    // The main window hands the settings back to every connection itself;
    // closing them here leaves no file handle open behind a closed window.
    db::Registry::closeAll();
    QueryWindow::done(result);
}

}  // namespace entry
