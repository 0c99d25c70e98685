#pragma once
// The list of a run of several packages in a window that fits the screen:
// one line a package, sorted by any column and filtered by outcome, the
// whole text of the chosen package in a pane below; the list scrolls, its
// buttons stay in view, and what it says can be copied (selected rows with
// Ctrl+C, or everything with "复制"). Before an import each package has a
// tick box, and only the ticked ones are imported.
#include <QDialog>
#include <QList>

#include "exchange/window/ImportListModel.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSortFilterProxyModel;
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
    QTableView* view() const { return view_; }  // shows the rows through the sorting filter
    QComboBox* filter() const { return filter_; }
    QPlainTextEdit* detail() const { return detail_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }  // null without a question
    QPushButton* copyButton() const { return copy_; }
    QPushButton* changesButton() const { return changes_; }  // null when no package replaces an enterprise
    QLabel* heading() const { return heading_; }
    QLabel* question() const { return question_; }  // null without a question

    // Sizes the window for a screen whose free area is `free`.
    void fitTo(const QRect& free);
    // How many rows the list shows whole at its present size.
    int visibleRows() const;

  public slots:
    void copyAll();
    void copySelection();
    // The field-by-field changes of the chosen package (the first one that has some when none is chosen).
    void showChanges();

  private:
    void showCurrentDetail();
    void updateQuestion();
    int sourceRow(int viewRow) const;

    ImportListModel* model_;
    QSortFilterProxyModel* shown_;
    QTableView* view_;
    QComboBox* filter_;
    QPlainTextEdit* detail_;
    QLabel* heading_;
    QLabel* question_ = nullptr;
    QString questionText_;
    QPushButton* ok_;
    QPushButton* cancel_ = nullptr;
    QPushButton* copy_;
    QPushButton* changes_ = nullptr;
};

}  // namespace exchange
