/*
 * Builds editor controls from a list of field descriptions and moves values between those controls
 * and stored rows. create makes one control per field. build and buildIndicators lay the controls
 * out and record them in widgets_ in the same order as fields_, so a column lookup pairs field i
 * with widget i. Every accessor, and load, reset and values, goes through that pairing, so build
 * or buildIndicators must run first. Until then widget() finds nothing and returns null.
 */
#include "entry/FieldTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "db/Connection.h"
#include "entry/DateText.h"

namespace entry {

namespace {

// Turns an optional field string into a QString; a null pointer gives a null QString, so an unset
// caption, default or line reads as empty.
QString str(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

}  // namespace

// Text, Count and Indicator share a line edit, with Indicator read-only. Choice and Region
// drop-downs accept typing, while a List drop-down does not. The object name falls back to the
// column so the control can be found by name.
QWidget* FieldTable::create(const Field& f, QWidget* parent) {
    QWidget* w = nullptr;
    switch (f.kind) {
    case FieldKind::Text:
    case FieldKind::Count:
    case FieldKind::Indicator: {
        auto* edit = new QLineEdit(parent);
        if (f.maxLength > 0)
            edit->setMaxLength(f.maxLength);
        edit->setReadOnly(f.kind == FieldKind::Indicator);
        edit->setText(str(f.defaultText));
        w = edit;
        break;
    }
    case FieldKind::Check:
        w = new QCheckBox(str(f.caption), parent);
        break;
    case FieldKind::Choice:
    case FieldKind::Region:
    case FieldKind::List: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(f.kind != FieldKind::List);
        combo->setInsertPolicy(QComboBox::NoInsert);
        // Starts with no selection, so a drop-down whose items arrive later shows blank until it
        // is loaded or chosen.
        combo->setCurrentIndex(-1);
        w = combo;
        break;
    }
    case FieldKind::Date: {
        // Starts at the current time, the same value reset() restores.
        auto* picker = new QDateTimeEdit(QDateTime::currentDateTime(), parent);
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        w = picker;
        break;
    }
    }
    w->setObjectName(f.objectName ? str(f.objectName) : str(f.column));
    return w;
}

// Each new cell is a right-aligned caption plus a horizontal line of controls, and consecutive
// fields with equal line captions share one cell. Cells fill row by row, pairsPerRow to a row,
// each taking two grid columns: with pairsPerRow 2, cell 3 lands in row 1, caption in column 2 and
// controls in column 3.
QGridLayout* FieldTable::build(QWidget* parent, int pairsPerRow) {
    auto* grid = new QGridLayout;
    // Rebuilding drops the old control list, so lookups afterwards reach only the controls made in
    // this call.
    widgets_.clear();
    int cell = -1;
    QHBoxLayout* line = nullptr;
    const char* lineCaption = nullptr;
    for (const Field& f : fields_) {
        QWidget* w = create(f, parent);
        widgets_ << w;
        // Only consecutive fields join a line. A field without a line resets lineCaption, so a
        // later field with the earlier caption starts a new cell.
        const bool sameLine = f.line && lineCaption && str(f.line) == str(lineCaption);
        if (!sameLine) {
            ++cell;
            const int row = cell / pairsPerRow;
            const int col = (cell % pairsPerRow) * 2;
            // A line shows its shared caption. A lone check box gets an empty label because its
            // caption is already the box's own text.
            const QString caption = f.line ? str(f.line) : (f.kind == FieldKind::Check ? QString() : str(f.caption));
            auto* label = new QLabel(caption, parent);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(label, row, col);
            line = new QHBoxLayout;
            grid->addLayout(line, row, col + 1);
            lineCaption = f.line;
        }
        // Check boxes keep their natural width, while other controls take stretch 1 and share the
        // space left.
        line->addWidget(w, f.kind == FieldKind::Check ? 0 : 1);
    }
    return grid;
}

// Lays the fields out in two blocks of four grid columns (group caption, caption, unit, value),
// with the headings in row 0. The first heading spans the group and caption columns, and later
// headings sit one column further right: with three headings, block 1 puts them at columns 4–5, 6
// and 7.
QGridLayout* FieldTable::buildIndicators(QWidget* parent, const QStringList& headings, int secondColumnFrom) {
    auto* grid = new QGridLayout;
    widgets_.clear();
    for (int block = 0; block < 2; ++block)
        for (int h = 0; h < headings.size(); ++h) {
            auto* heading = new QLabel(headings.at(h), parent);
            heading->setAlignment(Qt::AlignCenter);
            grid->addWidget(heading, 0, block * 4 + (h == 0 ? 0 : h + 1), 1, h == 0 ? 2 : 1);
        }
    const char* previousLine = nullptr;
    for (int i = 0; i < fields_.size(); ++i) {
        const Field& f = fields_.at(i);
        QWidget* w = create(f, parent);
        widgets_ << w;
        // Fields before secondColumnFrom fill block 0 from row 1, and the rest restart at row 1 in
        // block 1: with secondColumnFrom 19, field 19 sits in row 1 and field 25 in row 7 of block
        // 1.
        const int block = i < secondColumnFrom ? 0 : 1;
        const int row = 1 + (block == 0 ? i : i - secondColumnFrom);
        const int col = block * 4;
        // Each block shows its own first group caption, even when the group runs on from the other
        // block.
        if (i == secondColumnFrom)
            previousLine = nullptr;
        // A group caption ("土地性质") stands once, beside its first line.
        const bool newGroup = f.line && !(previousLine && str(previousLine) == str(f.line));
        grid->addWidget(new QLabel(newGroup ? str(f.line) : QString(), parent), row, col);
        grid->addWidget(new QLabel(str(f.caption), parent), row, col + 1);
        grid->addWidget(new QLabel(str(f.unit), parent), row, col + 2);
        grid->addWidget(w, row, col + 3);
        previousLine = f.line;
    }
    return grid;
}

bool FieldTable::has(const QString& column) const {
    for (const Field& f : fields_)
        if (column == QLatin1String(f.column))
            return true;
    return false;
}

// Matches the column against fields_ and returns the widget at the same index. It returns null
// when the column is unknown or its control has not been built.
QWidget* FieldTable::widget(const QString& column) const {
    for (int i = 0; i < fields_.size() && i < widgets_.size(); ++i)
        if (column == QLatin1String(fields_.at(i).column))
            return widgets_.at(i);
    return nullptr;
}

// Each typed accessor gives null when the column is missing or its control is of another type.
QLineEdit* FieldTable::lineEdit(const QString& column) const { return qobject_cast<QLineEdit*>(widget(column)); }
QComboBox* FieldTable::comboBox(const QString& column) const { return qobject_cast<QComboBox*>(widget(column)); }
QCheckBox* FieldTable::checkBox(const QString& column) const { return qobject_cast<QCheckBox*>(widget(column)); }
QDateTimeEdit* FieldTable::dateEdit(const QString& column) const {
    return qobject_cast<QDateTimeEdit*>(widget(column));
}

// Reads by control type, not by field kind. A date picker gives dateTimeText of its value, and an
// unknown column gives an empty string.
QString FieldTable::text(const QString& column) const {
    QWidget* w = widget(column);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    if (auto* check = qobject_cast<QCheckBox*>(w))
        return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto* picker = qobject_cast<QDateTimeEdit*>(w))
        return dateTimeText(picker->dateTime());
    return {};
}

// A text that matches no item clears the selection of a List drop-down but becomes the typed text
// of an editable one. A check box is ticked only by exactly "1", and date pickers are left as they
// are.
void FieldTable::setText(const QString& column, const QString& text) {
    QWidget* w = widget(column);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0 || !combo->isEditable())
            combo->setCurrentIndex(index);
        else
            combo->setEditText(text);
    } else if (auto* check = qobject_cast<QCheckBox*>(w))
        check->setChecked(text == QLatin1String("1"));
}

// Dates go to the current time and every drop-down to no selection, since a drop-down has no
// default item. Other controls take their field's default text.
void FieldTable::reset() {
    for (int i = 0; i < fields_.size() && i < widgets_.size(); ++i) {
        const Field& f = fields_.at(i);
        if (f.kind == FieldKind::Date)
            dateEdit(QString::fromLatin1(f.column))->setDateTime(QDateTime::currentDateTime());
        else if (auto* combo = qobject_cast<QComboBox*>(widgets_.at(i)))
            combo->setCurrentIndex(-1);
        else
            setText(QString::fromLatin1(f.column), str(f.defaultText));
    }
}

void FieldTable::resetKind(FieldKind kind, const QString& text) {
    for (const Field& f : fields_)
        if (f.kind == kind)
            setText(QString::fromLatin1(f.column), text);
}

// Region, List and Date controls are left untouched here; their owner fills them.
void FieldTable::loadField(const Field& f, const db::Row& row) {
    const QString column = QString::fromLatin1(f.column);
    switch (f.kind) {
    case FieldKind::Text:
    case FieldKind::Count:
    case FieldKind::Indicator:
        lineEdit(column)->setText(row.text(column));
        break;
    case FieldKind::Check:
        // A NULL column reads as unticked; only the stored value 1 ticks the box.
        checkBox(column)->setChecked(!row.isNull(column) && row.integer(column) == 1);
        break;
    case FieldKind::Choice: {
        // Only an item of the list counts; a stored name that is not one
        // leaves the drop-down without a selection.
        QComboBox* combo = comboBox(column);
        const int index = combo->findText(row.text(column), Qt::MatchExactly | Qt::MatchCaseSensitive);
        combo->setCurrentIndex(index);
        if (index < 0)
            combo->setEditText(QString());
        break;
    }
    case FieldKind::Region:
    case FieldKind::List:
    case FieldKind::Date:
        break;
    }
}

void FieldTable::load(const db::Row& row) {
    for (const Field& f : fields_)
        loadField(f, row);
}

// Lets a caller refill one kind, such as the indicators, without touching the other controls.
void FieldTable::loadKind(const db::Row& row, FieldKind kind) {
    for (const Field& f : fields_)
        if (f.kind == kind)
            loadField(f, row);
}

// Indicators are skipped because they are only ever read. A Count is written as the integer of its
// trimmed text, and toLongLong gives 0 for text that does not parse, so " 12 " becomes 12 and
// "abc" becomes 0. Every other kind writes text() of its control.
QList<QPair<QString, QVariant>> FieldTable::values() const {
    QList<QPair<QString, QVariant>> out;
    for (const Field& f : fields_) {
        const QString column = QString::fromLatin1(f.column);
        switch (f.kind) {
        case FieldKind::Indicator:
            break;
        case FieldKind::Count:
            out.append({column, trimmed(column).toLongLong()});
            break;
        case FieldKind::Check:
            out.append({column, checkBox(column)->isChecked() ? 1 : 0});
            break;
        default:
            out.append({column, text(column)});
            break;
        }
    }
    return out;
}

}  // namespace entry
