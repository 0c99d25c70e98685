#pragma once
// The enterprise query window: lists the enterprises, filters them, and is
// the gate to adding, changing and deleting one.
#include <QDialog>
#include <QPointer>
#include <QVariantList>

#include "db/Connection.h"
#include "entry/EnterpriseEditor.h"
#include "widgets/ToolActions.h"

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace entry {

class SearchCondition;

class EnterpriseQueryWindow : public QDialog {
    Q_OBJECT
  public:
    explicit EnterpriseQueryWindow(QWidget* parent = nullptr);

    QTableWidget* list() const { return list_; }
    // Tool bar actions by caption ("添加", "修改", ...).
    QAction* action(const QString& caption) const;
    // The editor opened last by 添加/修改, while it is open.
    EnterpriseEditor* editor() const { return editor_; }
    // The enterprise 修改 works on: the clicked row, or the first listed.
    const QString& selectedCode() const { return selected_; }

  public slots:
    // Reopens the list with its current query (whatever filter ran last).
    void refreshList();
    // Reopens the list with the enterprises that meet a custom condition.
    void applyCondition(const entry::SearchCondition& condition);

    void search();            // 查询
    void customSearch();      // 自定义查询
    void addEnterprise();     // 添加
    void editEnterprise();    // 修改, double click
    void deleteEnterprise();  // 删除

  protected:
    void done(int result) override;

  private:
    void handOverOpenEditors();
    void openList(const QString& where, const QVariantList& params);
    // Brings `editor` to the front; false when there is none.
    bool raise(EnterpriseEditor* editor);
    EnterpriseEditor* openEditor(const QString& qyzzjgdm);

    db::Connection c_;
    QString where_;  // WHERE clause of the list's current query
    QVariantList whereParams_;

    QTableWidget* list_ = nullptr;
    QLineEdit* codeFilter_ = nullptr;
    QLineEdit* nameFilter_ = nullptr;
    QComboBox* natureFilter_ = nullptr;
    QLineEdit* addressFilter_ = nullptr;
    QComboBox* provinceFilter_ = nullptr;
    QComboBox* relationFilter_ = nullptr;
    QPushButton* customButton_ = nullptr;
    widgets::ToolActions tools_;
    QString selected_;
    QPointer<EnterpriseEditor> editor_;
    // Every editor still open, so a second 修改 of one enterprise (or a
    // second 添加 while a new one is being entered) finds it.
    QList<QPointer<EnterpriseEditor>> editors_;
};

}  // namespace entry
