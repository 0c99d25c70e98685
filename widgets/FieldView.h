#pragma once
// An editor's inputs as a view over the survey description: the editor lists
// the columns it shows, in its own order; caption, limit, typed keys, reset
// value and kind of control come from the description. The view copies
// values between its inputs and a value map, so loading, checking and saving
// work on maps and an editor holds no per-field code.
#include <QList>
#include <QString>
#include <QStringList>

#include "survey/Record.h"
#include "survey/Tables.h"

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGridLayout;
class QLineEdit;
class QWidget;

namespace widgets {

enum class Control {
    Auto,  // from the column's kind
    List,  // drop-down list without typing, filled by its owner
};

struct Field {
    const char* column;
    const char* caption = nullptr;  // where the window words it differently
    Control control = Control::Auto;
    const char* objectName = nullptr;  // the control's own name where it has one (Edit5)
    bool showUnit = true;              // indicator rows: a unit shown once per group
    // Starts a grid row of its own and spans it: a group of many inputs, a
    // long text, a photo box with its buttons.
    bool wholeRow = false;
};

class FieldView {
  public:
    // Throws survey::UnknownName for a column the table does not have.
    FieldView(const survey::Table& table, QList<Field> fields);

    // Creates the controls as children of `parent` and lays them out in a
    // grid of caption/control pairs, `pairsPerRow` pairs per grid row; the
    // inputs of one group share a line under the group's caption. Captions
    // keep their width; the control columns share what is left.
    QGridLayout* build(QWidget* parent, int pairsPerRow);
    // Puts `w` at the end of the line of `column`'s input (a button that
    // belongs to that input). Throws survey::UnknownName like widget().
    void addBeside(const QString& column, QWidget* w);
    // Indicators: a grid with the headings given, group, caption, unit and
    // value per row, the fields from `secondColumnFrom` on beside the first.
    QGridLayout* buildIndicators(QWidget* parent, const QStringList& headings, int secondColumnFrom);

    const survey::Table& table() const { return *table_; }
    const QList<Field>& fields() const { return fields_; }
    bool has(const QString& column) const;
    // Throws survey::UnknownName for a column this view does not show.
    QWidget* widget(const QString& column) const;
    QLineEdit* lineEdit(const QString& column) const;
    QComboBox* comboBox(const QString& column) const;
    QCheckBox* checkBox(const QString& column) const;
    QDateTimeEdit* dateEdit(const QString& column) const;
    // Every input in the view's order.
    const QList<QWidget*>& widgets() const { return widgets_; }

    // Text as the control shows it; check boxes give "1" or "0", date
    // pickers the stored date-time text.
    QString text(const QString& column) const;
    QString trimmed(const QString& column) const { return text(column).trimmed(); }
    void setText(const QString& column, const QString& text);

    // Every control back to the description's reset value.
    void reset();
    // Fills the text, number, flag, coded-name and total controls from a
    // stored row. Region cascades, owner-filled lists and date pickers depend
    // on other controls, so their owners load them in the order they need.
    void load(const survey::Values& row);
    // Column -> text of every input the user can change (totals are never
    // written by the editor that shows them), in the view's order.
    survey::Values values() const;

  private:
    int indexOf(const QString& column) const;
    const survey::Column& column(int index) const;
    QWidget* create(int index, QWidget* parent);
    void loadField(int index, const survey::Values& row);

    const survey::Table* table_;
    QList<Field> fields_;
    QList<QWidget*> widgets_;
    QList<QBoxLayout*> lines_;  // the line each input of build() sits in
};

// A group caption over two lines where the column is narrow: the last four
// characters go on the second line ("保粮技术应用情况" -> "保粮技术\n应用情况").
QString twoLineCaption(const QString& caption);

}  // namespace widgets
