#pragma once
// A query window: a tool bar, filter boxes over a list of records, and the
// gate to adding, changing and deleting one. What the enterprise, storage
// area, warehouse and tank windows differ in is their description (list,
// statement, filters, delete and its questions) and the editor they open.
#include <QDialog>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QVariantList>

#include <functional>

#include "db/Connection.h"
#include "widgets/ToolActions.h"

class QTableView;
class QVBoxLayout;

namespace widgets {
class TextTableModel;
}

namespace entry {

class SearchCondition;

// One list column: what the statement selects, its heading and width
// (0: carried for the program, not shown).
struct QueryColumn {
    const char* select;
    QString heading;
    int width;
};

// One filter box: a caption, the box's object name and the column it
// compares. A text box is matched as typed (LIKE %text%). A choice box is
// typed or picked from `items` or from the first column of `choices`. A photo
// box offers "", items[0] (uploaded) and items[1] (not uploaded).
struct QueryFilter {
    enum Kind { Text, Choice, Photo };
    const char* caption;
    const char* name;
    const char* column;
    Kind kind = Text;
    QString choices = {};
    QStringList items = {};
};

// What a tool-bar action does: one of the window's own steps, or a task on
// the chosen record's code.
struct QueryTool {
    enum Role { Add, Edit, Delete, Back, OnSelected };
    const char* caption;
    Role role;
    const char* objectName = nullptr;
    std::function<void(QWidget* window, const QString& code)> onSelected = {};
};

struct QueryDescription {
    QString objectName;  // the original form's name, kept for tests and screenshots
    QString title;       // the window's and the filter box's
    QSize size;
    QString toolBarTitle = QStringLiteral("工具栏");
    QList<QueryTool> tools = {
        {"添加", QueryTool::Add, "AddAction"},
        {"修改", QueryTool::Edit, "EditAction"},
        {"删除", QueryTool::Delete, "DeleteAction"},
        {"返回", QueryTool::Back, "BackAction"},
    };
    // The list: what follows SELECT and its columns, up to the WHERE with
    // one `?` a parent key column (in the order of the parent key), and the
    // columns it is ordered by.
    QString from;
    QStringList orderBy;
    // The schema's index of `table` led by the order and holding every
    // listed and filtered column, so the list of a large table is read from
    // the narrow index in its order instead of from the wide rows (see
    // survey/Schema). Empty: none.
    QString listIndex;
    QList<QueryColumn> columns;
    int codeColumn;     // the column holding the record's own code
    int currentColumn;  // the cell the highlight starts on after a fill
    QList<QueryFilter> filters;
    // A record whose compared column was never written still shows while
    // its box is empty.
    bool unwrittenMatchesEmpty = false;
    // The table 自定义查询 searches in the summary edition; empty: no such button.
    QString customSearchTable;
    // The delete: the table, its code column, the questions asked in turn.
    QString table;
    QString codeKey;
    QStringList deleteQuestions;
    // 删除 takes the highlighted row, however it was reached, instead of the
    // clicked one.
    bool deleteHighlighted = false;
    QString noSelection;  // 修改 without a chosen record
    QString noParent;     // 添加 without a parent record; empty: never asked
    Qt::WindowModality editorModality = Qt::WindowModal;
};

// The parent record's key: column and value, in the order of the
// statement's placeholders.
using ParentKey = QList<QPair<QString, QString>>;

// The columns the list's index must hold to let the list be read in its
// order without sorting: the order columns, then every listed and filtered
// column, so the list and its filters are answered from the index alone.
QStringList listIndexColumns(const QueryDescription& d);

class QueryWindow : public QDialog {
    Q_OBJECT
  public:
    QTableView* list() const { return list_; }
    widgets::TextTableModel* rows() const { return rows_; }
    // Tool-bar actions by caption ("添加", "修改", ...), for those pressing them.
    QAction* action(const QString& caption) const { return tools_.action(caption); }
    // The filter boxes by caption ("油罐编号：", ...).
    QWidget* filter(const QString& caption) const;
    // The record 修改 works on: the clicked row, or the first listed.
    const QString& selectedCode() const { return selected_; }

  public slots:
    // Reopens the list with its current query (whatever filter ran last).
    void refreshList();
    // Reopens the list with the records that meet a custom condition.
    void applyCondition(const entry::SearchCondition& condition);
    void search();        // 查询
    void customSearch();  // 自定义查询
    void addRecord();     // 添加
    void editRecord();    // 修改, double click
    void deleteRecord();  // 删除

  signals:
    // A record was saved or deleted, or an editor closed: the parent's
    // totals may have changed.
    void totalsChanged();

  protected:
    QueryWindow(QueryDescription description, ParentKey parent, QWidget* parentWidget);
    // Lists, fills the choices and the list; call at the end of the
    // subclass's constructor.
    void start();

    // A new editor of the record `code` ("" for a new one). The window
    // opens it, closes it with itself and follows its finish; the subclass
    // connects the editor's `saved` to recordSaved().
    virtual QDialog* makeEditor(const QString& code) = 0;
    // An editor of `code` already open, to be brought to the front instead
    // of opening a second one; none by default.
    virtual QDialog* openEditorOf(const QString& code) const;
    void recordSaved();
    // The editor opened or raised last, while it is open.
    QDialog* lastEditor() const { return editor_; }
    const QList<QPointer<QDialog>>& openEditors() const { return editors_; }
    db::Connection& connection() { return c_; }
    void done(int result) override;

  private:
    void buildToolBar(QVBoxLayout* layout);
    QWidget* buildFilters();
    QWidget* makeFilter(const QueryFilter& f, QWidget* parent);
    void buildList();
    void fillChoices();
    void openList(const QString& where, const QVariantList& params);
    void showColumns();
    QVariantList parentValues() const;
    void openEditor(const QString& code);
    void editorFinished();

    QueryDescription d_;
    ParentKey parent_;
    db::Connection c_;
    QString where_;  // conditions after the parent's own
    QVariantList whereParams_;
    QTableView* list_ = nullptr;
    widgets::TextTableModel* rows_ = nullptr;
    QList<QPair<QString, QWidget*>> filters_;
    widgets::ToolActions tools_;
    QString selected_;
    QPointer<QDialog> editor_;
    QList<QPointer<QDialog>> editors_;
};

}  // namespace entry
