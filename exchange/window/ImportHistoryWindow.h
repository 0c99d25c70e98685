#pragma once
// "导入记录": the imports the journal keeps, newest first; the enterprises of
// the one chosen, with what became of each; and the changes of the
// enterprise chosen, field by field. "撤销导入" takes the chosen import back
// after a question naming it and its enterprises.
#include <QDialog>
#include <QList>

#include "db/Connection.h"
#include "facilities/ImportJournal.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace exchange {

class ImportHistoryWindow : public QDialog {
    Q_OBJECT
  public:
    // `programFolder`: where the photo files of the imports are.
    explicit ImportHistoryWindow(const QString& programFolder, QWidget* parent = nullptr);

    QTableWidget* imports() const { return imports_; }
    QTableWidget* enterprises() const { return enterprises_; }
    QListWidget* changes() const { return changes_; }
    QPushButton* undoButton() const { return undo_; }

    // The question asked before `entry` is taken back.
    static QString undoQuestion(const facilities::JournalEntry& entry);

  public slots:
    void reload();
    void undoChosen();

  private:
    void showImport(int row);
    void showEnterprise(int row);

    QString programFolder_;
    db::Connection db_;
    QList<facilities::JournalEntry> entries_;
    facilities::JournalEntry shown_;  // the chosen import, with its changes
    QLabel* summary_;
    QTableWidget* imports_;
    QTableWidget* enterprises_;
    QListWidget* changes_;
    QPushButton* undo_;
};

}  // namespace exchange
