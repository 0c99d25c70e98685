#pragma once
// The list of a run of several packages in a window that fits the screen:
// the list scrolls, its buttons stay in view, and what it says can be
// copied (selected rows with Ctrl+C, or everything with "复制").
#include <QDialog>
#include <QList>

#include "exchange/ImportListModel.h"

class QLabel;
class QPushButton;
class QTableView;

namespace exchange {

class ImportListWindow : public QDialog {
    Q_OBJECT
  public:
    // With a `question`, 确定 accepts and 取消 rejects; without one the
    // window only reports and 确定 closes it.
    ImportListWindow(const QString& title, const QString& heading, QList<ImportListRow> rows, const QString& question,
                     QWidget* parent = nullptr);

    ImportListModel* model() const { return model_; }
    QTableView* view() const { return view_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }  // null without a question
    QPushButton* copyButton() const { return copy_; }
    QPushButton* changesButton() const { return changes_; }  // null when no package replaces an enterprise
    QLabel* heading() const { return heading_; }

  public slots:
    void copyAll();
    void copySelection();
    // The field-by-field changes of the chosen package (the first one that has some when none is chosen).
    void showChanges();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void fitToScreen();

    ImportListModel* model_;
    QTableView* view_;
    QLabel* heading_;
    QPushButton* ok_;
    QPushButton* cancel_ = nullptr;
    QPushButton* copy_;
    QPushButton* changes_ = nullptr;
};

}  // namespace exchange
