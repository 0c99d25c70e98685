#pragma once
// The custom search window: the user picks indicators of the catalogue,
// compares them with typed values and joins the terms with "并且"/"或者".
// "确定" hands the condition to whoever opened the window through
// conditionChosen; the window never runs a query itself.
#include <QDialog>
#include <QList>

#include "entry/SearchCondition.h"

class QAbstractButton;
class QButtonGroup;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace db {
class Connection;
}

namespace entry {

class CustomSearchDialog : public QDialog {
    Q_OBJECT
  public:
    // `table` is the table the condition is for ("tz_qiye", "tz_kudian");
    // the catalogue is read from `catalogPath` (searchCatalogPath() when
    // empty). Indicators whose column is not a column of `table` are left out.
    explicit CustomSearchDialog(const QString& table, QWidget* parent = nullptr, const QString& catalogPath = {});

    const QString& table() const { return table_; }
    const QList<Indicator>& indicators() const { return indicators_; }
    const SearchCondition& condition() const { return condition_; }

  signals:
    // The condition the user confirmed; never empty.
    void conditionChosen(const entry::SearchCondition& condition);

  private:
    void indicatorChosen();
    void addCondition();
    void connectorChosen(QAbstractButton* button);
    void confirm();
    void setState(int state);
    bool acceptsValueKey(QChar typed, const QString& current) const;
    const Indicator* currentIndicator() const;

    QString table_;
    QList<Indicator> indicators_;
    SearchCondition condition_;

    QListWidget* list_ = nullptr;        // ZBX
    QLineEdit* value_ = nullptr;         // Val
    QPlainTextEdit* sqlText_ = nullptr;  // SQL
    QButtonGroup* operators_ = nullptr;
    QList<QRadioButton*> operatorButtons_;
    QButtonGroup* connectors_ = nullptr;
    QRadioButton* andButton_ = nullptr;
    QRadioButton* orButton_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace entry
