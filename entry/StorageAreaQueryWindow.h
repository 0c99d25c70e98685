#pragma once
// The storage-area query window: lists the storage areas of one enterprise,
// filters them, and is the gate to adding, changing and deleting one. It
// tells the enterprise editor through totalsChanged whenever the storage
// areas may have changed the enterprise's totals.
#include <QDialog>
#include <QPointer>
#include <QVariantList>

#include "db/Connection.h"
#include "entry/StorageAreaEditor.h"
#include "widgets/ToolActions.h"

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace entry {

class SearchCondition;

class StorageAreaQueryWindow : public QDialog {
    Q_OBJECT
  public:
    explicit StorageAreaQueryWindow(const QString& qyzzjgdm, QWidget* parent = nullptr);

    QTableWidget* list() const { return list_; }
    QAction* action(const QString& caption) const;
    // The editor opened last by 添加/修改, while it is open.
    StorageAreaEditor* editor() const { return editor_; }
    // The storage area 修改 works on: the clicked row, or the first listed.
    const QString& selectedCode() const { return selected_; }
    QLineEdit* codeFilter() const { return codeFilter_; }
    QLineEdit* nameFilter() const { return nameFilter_; }
    QLineEdit* addressFilter() const { return addressFilter_; }
    QComboBox* planFilter() const { return planFilter_; }
    QComboBox* entranceFilter() const { return entranceFilter_; }
    QPushButton* customButton() const { return customButton_; }

  public slots:
    void refreshList();
    void applyCondition(const entry::SearchCondition& condition);
    void search();             // 查询
    void customSearch();       // 自定义查询
    void addStorageArea();     // 添加
    void editStorageArea();    // 修改, double click
    void deleteStorageArea();  // 删除

  signals:
    // A storage area was saved or deleted, or an editor closed: the
    // enterprise's totals may have changed.
    void totalsChanged();
    void closed();
    // A new editor was opened; the lead connects its warehouse and tank
    // requests here.
    void editorOpened(entry::StorageAreaEditor* editor);

  protected:
    void done(int result) override;

  private:
    void openList(const QString& where, const QVariantList& params);
    StorageAreaEditor* openEditor(const QString& kdbm);
    void editorChanged();

    db::Connection c_;
    QString qyzzjgdm_;
    QString where_;  // conditions after the enterprise's own
    QVariantList whereParams_;

    QTableWidget* list_ = nullptr;
    QLineEdit* codeFilter_ = nullptr;
    QLineEdit* nameFilter_ = nullptr;
    QLineEdit* addressFilter_ = nullptr;
    QComboBox* planFilter_ = nullptr;
    QComboBox* entranceFilter_ = nullptr;
    QPushButton* customButton_ = nullptr;
    widgets::ToolActions tools_;
    QString selected_;
    QPointer<StorageAreaEditor> editor_;
};

}  // namespace entry
