/*
 * Turns a table's column descriptions into input widgets, lays them out, and reads and writes
 * their values by column name. The constructor checks every field name against the table. build or
 * buildIndicators must run before widget, text, setText or addBeside; they fill widgets_ (and
 * build also fills lines_) in field order, so index i of fields_, widgets_ and lines_ stands for
 * the same column. The widget type follows the field's control and then the column's kind, and
 * text, setText and loadField translate each type to and from the stored text: check boxes as 1 or
 * 0, dates in the stored date form.
 */
#include "widgets/FieldView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>

#include "survey/DateText.h"
#include "widgets/InputFilters.h"

namespace widgets {

namespace {

using survey::Kind;

const QString kHas = QStringLiteral("有");
const QString kHasNot = QStringLiteral("无");

// A null pointer, used for an absent caption or object name, becomes a null QString.
QString str(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

// Typed keys, and the same rule for pasted text (which is no key press).
void limitKeys(QLineEdit* edit, survey::KeyClass keys) {
    QString pattern;
    switch (keys) {
        case survey::KeyClass::Any:
            return;
        case survey::KeyClass::Digits:
            new KeyFilter(edit, isDigitKey);
            pattern = QStringLiteral("[0-9]*");
            break;
        case survey::KeyClass::Code:
            new KeyFilter(edit, isCodeKey);
            pattern = QStringLiteral("[0-9A-Za-z]*");
            break;
        case survey::KeyClass::Decimal:
            new KeyFilter(edit, isDecimalKey);
            pattern = QStringLiteral("[0-9]*[.]?[0-9]*");
            break;
        // OneDecimal shares Decimal's keys and differs only in its pattern, which allows at most
        // one digit after the point: "12.5" passes, "12.55" does not.
        case survey::KeyClass::OneDecimal:
            new KeyFilter(edit, isDecimalKey);
            pattern = QStringLiteral("[0-9]*[.]?[0-9]?");
            break;
    }
    // The validator belongs to the edit and holds the whole text to the pattern, so a pasted
    // "1.2.3" is refused while "" and "." still pass; Any returns early and gets neither filter
    // nor validator.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
}

// A stored total is shown, never typed: no edit field look, no caret, and
// the tab key passes it by.
// A date picker that Tab leaves at once: the stock one steps through its
// six sections first, so reaching the next box took six presses. The arrow
// keys still move between the sections.
class DateTimePicker : public QDateTimeEdit {
  public:
    using QDateTimeEdit::QDateTimeEdit;

  protected:
    // Goes around QDateTimeEdit's override, which moves between sections, to the plain widget
    // focus chain.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

void showReadOnly(QLineEdit* edit) {
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setFrame(false);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    edit->setPalette(p);
}

}  // namespace

QString twoLineCaption(const QString& caption) {
    // The last four characters go to a second line: a six-character caption "ABCDEF" becomes
    // "AB\nCDEF", while four characters or fewer stay on one line.
    return caption.size() > 4 ? caption.left(caption.size() - 4) + QLatin1Char('\n') + caption.right(4) : caption;
}

FieldView::FieldView(const survey::Table& table, QList<Field> fields) : table_(&table), fields_(std::move(fields)) {
    for (const Field& f : fields_)
        table.column(QString::fromLatin1(f.column));  // a mistyped name fails here, not later
}

int FieldView::indexOf(const QString& name) const {
    // Names match case-insensitively, so "QYMC" finds the field "qymc"; the first match wins, and
    // -1 means the view has no such field.
    for (int i = 0; i < fields_.size(); ++i)
        if (name.compare(QLatin1String(fields_.at(i).column), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const survey::Column& FieldView::column(int index) const {
    return table_->column(QString::fromLatin1(fields_.at(index).column));
}

QWidget* FieldView::create(int index, QWidget* parent) {
    const Field& f = fields_.at(index);
    const survey::Column& c = column(index);
    QWidget* w = nullptr;
    // A List control overrides the column's kind: a drop-down that this code gives no items and no
    // selection, and that loadField skips.
    if (f.control == Control::List) {
        auto* combo = new QComboBox(parent);
        combo->setCurrentIndex(-1);
        w = combo;
    } else if (c.kind == Kind::Flag) {
        // A flag's caption sits on the check box itself, which is why build gives flags an empty
        // label.
        w = new QCheckBox(f.caption ? str(f.caption) : c.caption, parent);
    } else if (c.kind == Kind::CodeName || c.kind == Kind::Region) {
        auto* combo = new QComboBox(parent);
        // Editable so a name can be typed, while NoInsert keeps typed text from ever becoming an
        // item.
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setCurrentIndex(-1);
        w = combo;
    } else if (c.kind == Kind::HasOrNot) {
        auto* combo = new QComboBox(parent);
        combo->addItems({kHas, kHasNot});
        // Starts on the column's reset text; a reset that is neither item leaves the first item
        // selected, since adding items has already selected it.
        combo->setCurrentText(c.reset);
        w = combo;
    } else if (c.kind == Kind::DateTime) {
        auto* picker = new DateTimePicker(QDateTime::currentDateTime(), parent);
        // Chinese month and day names in the calendar (which takes the
        // picker's locale) whatever the machine's language, and the text in
        // the form the date is stored in.
        picker->setLocale(QLocale(QLocale::Chinese, QLocale::China));
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        w = picker;
    } else {
        auto* edit = new QLineEdit(parent);
        // maxLength counts characters, so only limits given in characters are set; a limit in GBK
        // bytes gets no length cap here.
        if (c.limit > 0 && !c.limitInGbkBytes)
            edit->setMaxLength(c.limit);
        // A total is read-only and gets no key limits.
        if (c.kind == Kind::Total)
            showReadOnly(edit);
        else
            limitKeys(edit, c.keys);
        edit->setText(c.reset);
        w = edit;
    }
    // The object name defaults to the column name.
    w->setObjectName(f.objectName ? str(f.objectName) : c.name);
    return w;
}

QGridLayout* FieldView::build(QWidget* parent, int pairsPerRow) {
    auto* grid = new QGridLayout;
    // Grid columns alternate label and input, and only the input columns (1, 3, ...) stretch.
    for (int pair = 0; pair < pairsPerRow; ++pair)
        grid->setColumnStretch(pair * 2 + 1, 1);
    widgets_.clear();
    lines_.clear();
    int cell = -1;
    QHBoxLayout* line = nullptr;
    QString lineGroup;
    for (int i = 0; i < fields_.size(); ++i) {
        const Field& f = fields_.at(i);
        const survey::Column& c = column(i);
        QWidget* w = create(i, parent);
        widgets_ << w;
        // Consecutive fields of the same non-empty group share one labelled cell and one line; a
        // group that comes back after another starts a new cell.
        const bool sameLine = !c.group.isEmpty() && c.group == lineGroup;
        if (!sameLine) {
            ++cell;
            // With two pairs per row, a wholeRow field reaching cell 3 moves to cell 4 (row 2,
            // column 0), spans three grid columns, and bumps cell to 5, so the next field lands in
            // cell 6 on row 3.
            if (f.wholeRow && cell % pairsPerRow != 0)
                cell += pairsPerRow - cell % pairsPerRow;
            const int row = cell / pairsPerRow;
            const int col = (cell % pairsPerRow) * 2;
            QString caption;
            // A group is labelled with its name; a flag outside a group gets an empty label; a
            // field's own caption is used as it stands, with no colon added.
            if (!c.group.isEmpty())
                caption = c.group + QStringLiteral("：");
            else if (c.kind != Kind::Flag)
                caption = f.caption ? str(f.caption) : c.caption + QStringLiteral("：");
            auto* label = new QLabel(caption, parent);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(label, row, col);
            line = new QHBoxLayout;
            grid->addLayout(line, row, col + 1, 1, f.wholeRow ? pairsPerRow * 2 - 1 : 1);
            if (f.wholeRow)
                cell += pairsPerRow - 1;  // the next input starts the next row
            lineGroup = c.group;
        }
        // Flags take no stretch and keep their natural width, while other inputs share the line's
        // space.
        line->addWidget(w, c.kind == Kind::Flag ? 0 : 1);
        // lines_ holds one entry per field, with the fields of one line sharing an entry;
        // addBeside and the stretch pass below rely on this.
        lines_ << line;
    }
    // A line of check boxes keeps them side by side at its left.
    for (int i = 0; i < fields_.size(); ++i) {
        // A field ends its line when it is the last field or the next one uses another line; only
        // lines that end in a flag get the stretch.
        const bool lastOfLine = i + 1 == fields_.size() || lines_.at(i + 1) != lines_.at(i);
        if (lastOfLine && column(i).kind == Kind::Flag)
            lines_.at(i)->addStretch();
    }
    return grid;
}

void FieldView::addBeside(const QString& name, QWidget* w) {
    const int i = indexOf(name);
    // Throws for an unknown column, and also before build has filled lines_; buildIndicators
    // clears lines_ and does not fill it, so addBeside always throws after it.
    if (i < 0 || i >= lines_.size())
        throw survey::UnknownName(QStringLiteral("%1: no line for column %2").arg(table_->name, name));
    lines_.at(i)->addWidget(w);
}

QGridLayout* FieldView::buildIndicators(QWidget* parent, const QStringList& headings, int secondColumnFrom) {
    auto* grid = new QGridLayout;
    widgets_.clear();
    lines_.clear();
    for (int block = 0; block < 2; ++block)
        for (int h = 0; h < headings.size(); ++h) {
            auto* heading = new QLabel(headings.at(h), parent);
            heading->setAlignment(Qt::AlignCenter);
            // The headings repeat over two blocks of four grid columns: the first spans the group
            // and caption columns, and heading h>0 goes to column h+1, so with three headings a
            // block reads 0-1, 2, 3, and the second block the same plus 4.
            grid->addWidget(heading, 0, block * 4 + (h == 0 ? 0 : h + 1), 1, h == 0 ? 2 : 1);
        }
    QString previousGroup;
    for (int i = 0; i < fields_.size(); ++i) {
        const Field& f = fields_.at(i);
        const survey::Column& c = column(i);
        QWidget* w = create(i, parent);
        widgets_ << w;
        const int block = i < secondColumnFrom ? 0 : 1;
        // Fields before secondColumnFrom fill the left block from row 1, and the rest start again
        // at row 1 on the right: with secondColumnFrom 10, field 12 sits on row 3 in columns 4 to
        // 7.
        const int row = 1 + (block == 0 ? i : i - secondColumnFrom);
        const int col = block * 4;
        // Forgetting the group at the block switch shows the caption again for a group that
        // carries on into the right block.
        if (i == secondColumnFrom)
            previousGroup.clear();
        // A group caption ("土地性质") stands once, beside its first line.
        const bool newGroup = !c.group.isEmpty() && c.group != previousGroup;
        grid->addWidget(new QLabel(newGroup ? twoLineCaption(c.group) : QString(), parent), row, col);
        grid->addWidget(new QLabel(f.caption ? str(f.caption) : c.caption, parent), row, col + 1);
        // The unit is shown only when the field asks for it, but the label is made either way, so
        // every row keeps four cells.
        grid->addWidget(new QLabel(f.showUnit ? c.unit : QString(), parent), row, col + 2);
        grid->addWidget(w, row, col + 3);
        previousGroup = c.group;
    }
    return grid;
}

bool FieldView::has(const QString& name) const { return indexOf(name) >= 0; }

QWidget* FieldView::widget(const QString& name) const {
    const int i = indexOf(name);
    if (i < 0 || i >= widgets_.size())
        throw survey::UnknownName(QStringLiteral("%1: no input for column %2").arg(table_->name, name));
    return widgets_.at(i);
}

// These casts give null when the column's widget is of another type; an unknown column still
// throws from widget.
QLineEdit* FieldView::lineEdit(const QString& name) const { return qobject_cast<QLineEdit*>(widget(name)); }
QComboBox* FieldView::comboBox(const QString& name) const { return qobject_cast<QComboBox*>(widget(name)); }
QCheckBox* FieldView::checkBox(const QString& name) const { return qobject_cast<QCheckBox*>(widget(name)); }
QDateTimeEdit* FieldView::dateEdit(const QString& name) const { return qobject_cast<QDateTimeEdit*>(widget(name)); }

// Check boxes read as "1" or "0", dates in the stored date form, and any other widget type as an
// empty string.
QString FieldView::text(const QString& name) const {
    QWidget* w = widget(name);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    if (auto* check = qobject_cast<QCheckBox*>(w))
        return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto* picker = qobject_cast<QDateTimeEdit*>(w))
        return survey::dateTimeText(picker->dateTime());
    return {};
}

// Only exactly "1" checks a box, and a date picker is left untouched.
void FieldView::setText(const QString& name, const QString& text) {
    QWidget* w = widget(name);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // An exact, case-sensitive item is selected; on a fixed list a missing text sets index -1,
        // so nothing is selected, while an editable box shows the text as typed.
        if (index >= 0 || !combo->isEditable())
            combo->setCurrentIndex(index);
        else
            combo->setEditText(text);
    } else if (auto* check = qobject_cast<QCheckBox*>(w))
        check->setChecked(text == QLatin1String("1"));
}

// The loop is bounded by widgets_, so it does nothing before a build. Dates go to the current
// time, drop-downs other than HasOrNot lose their selection, and every other input, HasOrNot
// included, goes back to the column's reset text.
void FieldView::reset() {
    for (int i = 0; i < fields_.size() && i < widgets_.size(); ++i) {
        const survey::Column& c = column(i);
        QWidget* w = widgets_.at(i);
        if (auto* picker = qobject_cast<QDateTimeEdit*>(w))
            picker->setDateTime(QDateTime::currentDateTime());
        else if (auto* combo = qobject_cast<QComboBox*>(w); combo && c.kind != Kind::HasOrNot)
            combo->setCurrentIndex(-1);
        else
            setText(c.name, c.reset);
    }
}

void FieldView::loadField(int index, const survey::Values& row) {
    const survey::Column& c = column(index);
    // List fields are never taken from the row.
    if (fields_.at(index).control == Control::List)
        return;
    QWidget* w = widgets_.at(index);
    switch (c.kind) {
        case Kind::Flag:
            // A null or any value other than 1 leaves the box unchecked.
            qobject_cast<QCheckBox*>(w)->setChecked(!row.value(c.name).isNull() && row.value(c.name).toLongLong() == 1);
            break;
        case Kind::HasOrNot:
            // Only 1 selects the has item; any other value, null included, selects has-not.
            qobject_cast<QComboBox*>(w)->setCurrentText(row.value(c.name).toLongLong() == 1 ? kHas : kHasNot);
            break;
        case Kind::CodeName: {
            // Only an item of the list counts; a stored name that is not one
            // leaves the drop-down without a selection.
            auto* combo = qobject_cast<QComboBox*>(w);
            const int found = combo->findText(survey::text(row, c.name), Qt::MatchExactly | Qt::MatchCaseSensitive);
            combo->setCurrentIndex(found);
            if (found < 0)
                combo->setEditText(QString());
            break;
        }
        // Region and date inputs keep whatever they show; the row does not change them.
        case Kind::Region:
        case Kind::DateTime:
            break;
        default:
            // Other kinds only fill line edits; a widget of any other type is left as it is.
            if (auto* edit = qobject_cast<QLineEdit*>(w))
                edit->setText(survey::text(row, c.name));
            break;
    }
}

void FieldView::load(const survey::Values& row) {
    // Like reset, this does nothing before a build.
    for (int i = 0; i < fields_.size() && i < widgets_.size(); ++i)
        loadField(i, row);
}

// Totals are left out of the result; each other field's value comes from text, so this throws if
// the widgets were never built.
survey::Values FieldView::values() const {
    survey::Values out;
    for (int i = 0; i < fields_.size(); ++i) {
        const survey::Column& c = column(i);
        if (c.kind != Kind::Total)
            out.insert(c.name, text(c.name));
    }
    return out;
}

}  // namespace widgets
