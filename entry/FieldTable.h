#pragma once
// Editors are described as tables of fields: caption, column, limit, default.
// One table builds the controls, loads a stored row into them and collects
// the values to write, so an editor holds no per-field load/save code.
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGridLayout;
class QLineEdit;
class QWidget;

namespace db {
class Row;
}

namespace entry {

enum class FieldKind {
    Text,       // line edit, written as shown (blanks kept)
    Count,      // line edit with a whole number, written as the integer of the trimmed text
    Check,      // check box, written as 1 or 0
    Choice,     // editable drop-down over a code list; loads by selecting the equal item
    Region,     // editable drop-down of a region cascade; filled and loaded by the cascade
    List,       // drop-down list (no typing); loaded by its owner, which knows its items
    Date,       // date-time picker, written as date-time text
    Indicator,  // read-only stored total; loaded, never written
};

struct Field {
    const char* column;
    const char* caption;              // label, or the check box's own text
    FieldKind kind = FieldKind::Text;
    int maxLength = 0;                // 0: no limit
    const char* defaultText = "";     // text after reset (Count and Indicator: "0")
    const char* line = nullptr;       // caption shared by several controls on one line
    const char* unit = nullptr;       // unit of an indicator
    const char* objectName = nullptr; // the control's own name where it has one (Edit5)
};

class FieldTable {
public:
    FieldTable() = default;
    explicit FieldTable(QList<Field> fields) : fields_(std::move(fields)) {}

    // Creates the controls as children of `parent` and lays them out in a
    // grid of caption/control pairs, `pairsPerRow` pairs per grid row.
    QGridLayout* build(QWidget* parent, int pairsPerRow);
    // Indicators: a grid with the headings given, caption, unit and value per
    // row, the fields from `secondColumnFrom` on in a second block beside the first.
    QGridLayout* buildIndicators(QWidget* parent, const QStringList& headings, int secondColumnFrom);

    const QList<Field>& fields() const { return fields_; }
    bool has(const QString& column) const;
    QWidget* widget(const QString& column) const;
    QLineEdit* lineEdit(const QString& column) const;
    QComboBox* comboBox(const QString& column) const;
    QCheckBox* checkBox(const QString& column) const;
    QDateTimeEdit* dateEdit(const QString& column) const;

    // Text as the control shows it; check boxes give "1" or "0".
    QString text(const QString& column) const;
    QString trimmed(const QString& column) const { return text(column).trimmed(); }
    void setText(const QString& column, const QString& text);

    // Every control back to its default.
    void reset();
    // Sets every control of the given kind to `text` (the indicators to "0").
    void resetKind(FieldKind kind, const QString& text);
    // Fills Text, Count, Check, Choice and Indicator controls from `row`.
    // Region and List controls depend on other controls' items, so their
    // owners load them in the order their cascades need.
    void load(const db::Row& row);
    void loadKind(const db::Row& row, FieldKind kind);
    // (column, value) of every written control, in table order.
    QList<QPair<QString, QVariant>> values() const;

private:
    void loadField(const Field& f, const db::Row& row);
    QWidget* create(const Field& f, QWidget* parent);

    QList<Field> fields_;
    QList<QWidget*> widgets_;
};

}  // namespace entry
