#pragma once
// The enterprise query window: lists the enterprises, filters them, and is
// the gate to adding, changing and deleting one. Its editors are not modal:
// several may be open, one an enterprise, and they outlive the window.
#include "entry/EnterpriseEditor.h"
#include "entry/QueryWindow.h"

namespace entry {

// The enterprise list as the window describes it (its index, columns and
// filters), for checking it against the schema.
QueryDescription enterpriseList();

class EnterpriseQueryWindow : public QueryWindow {
    Q_OBJECT
  public:
    explicit EnterpriseQueryWindow(QWidget* parent = nullptr);

    // The editor opened last by 添加/修改, while it is open.
    EnterpriseEditor* editor() const { return qobject_cast<EnterpriseEditor*>(lastEditor()); }

  protected:
    QDialog* makeEditor(const QString& qyzzjgdm) override;
    QDialog* openEditorOf(const QString& qyzzjgdm) const override;
    void done(int result) override;

  private:
    void handOverOpenEditors();
};

}  // namespace entry
