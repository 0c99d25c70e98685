#pragma once
// The storage-area query window: lists the storage areas of one enterprise,
// filters them, and is the gate to adding, changing and deleting one. It
// tells the enterprise editor through totalsChanged whenever the storage
// areas may have changed the enterprise's totals.
#include "entry/QueryWindow.h"
#include "entry/StorageAreaEditor.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace entry {

class StorageAreaQueryWindow : public QueryWindow {
    Q_OBJECT
  public:
    explicit StorageAreaQueryWindow(const QString& qyzzjgdm, QWidget* parent = nullptr);

    // The editor opened last by 添加/修改, while it is open.
    StorageAreaEditor* editor() const { return qobject_cast<StorageAreaEditor*>(lastEditor()); }
    QLineEdit* codeFilter() const;
    QLineEdit* nameFilter() const;
    QLineEdit* addressFilter() const;
    QComboBox* planFilter() const;
    QComboBox* entranceFilter() const;
    QPushButton* customButton() const;

  signals:
    // A new editor was opened; the lead connects its warehouse and tank
    // requests here.
    void editorOpened(entry::StorageAreaEditor* editor);

  protected:
    QDialog* makeEditor(const QString& kdbm) override;
    void done(int result) override;

  private:
    QString qyzzjgdm_;
};

}  // namespace entry
