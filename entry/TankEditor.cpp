/*
 * Edits one oil tank of a given storage area. The enterprise and area boxes are fixed from the
 * StorageAreaRef, the tank number is the code box, and four drop-downs show names for coded
 * attributes. The drop-down lists are loaded once from their code tables and kept in lists_. Both
 * loadRecord and values use lists_ to turn stored codes into positions and positions back into
 * codes, so the lists must be filled before a record is loaded. Changing the number clears the
 * photo and position. The checks get a test for a number already used by a differently named tank,
 * and saves store key and name trimmed.
 */
#include "entry/TankEditor.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "survey/TankChecks.h"
#include "widgets/PhotoPicker.h"

namespace entry {

namespace {

// Whether tank number `ygbm` of the storage area belongs to a stored tank
// whose name is not `ygmc` (both compared trimmed).
bool tankNumberTakenByAnother(db::Connection& c, const StorageAreaRef& area, const QString& ygbm, const QString& ygmc) {
    // Counts rows of the same enterprise and area with this number whose name differs or is
    // missing, so the tank's own row (same name) never counts against it.
    return c.scalar(QStringLiteral("SELECT count(*) FROM tz_youguan WHERE qyzzjgdm = ? AND kdbm = ? AND ygbm = ? "
                                   "AND (ygmc IS NULL OR ygmc <> ?)"),
                    {area.qyzzjgdm.trimmed(), area.kdbm.trimmed(), ygbm.trimmed(), ygmc.trimmed()})
               .toInt() > 0;
}

using widgets::Control;
using widgets::Field;

const survey::Table& youguan() { return survey::table(QStringLiteral("tz_youguan")); }

QString q(const char* column) { return QString::fromLatin1(column); }

// The inputs in the order the form shows them, two pairs a row; the
// equipment, the remark and the photo with its buttons take a row each, so
// longitude and latitude share the last.
QList<Field> tankFields() {
    return {
        {"qyzzjgdm"},
        {"kdbm"},
        {"ygbm"},
        {"ygmc"},
        {"jsnd"},
        {"ygggmc", nullptr, Control::List},
        {"sjgr", "设计罐容(吨)："},
        {"shjgr", "实际罐容(吨)："},
        {"zj", "直径(米)："},
        {"zgd", "高度(米)："},
        {"zygd", "装油线高度(米)："},
        {"zyywmc", nullptr, Control::List},
        {"ygztmc", nullptr, Control::List},
        {"ygsyqkmc", nullptr, Control::List},
        {.column = "jrzz", .wholeRow = true},
        {"cwzz"},
        {"ywzz"},
        {"qtzz"},
        {.column = "remark", .wholeRow = true},
        {.column = "ygzppath", .wholeRow = true},
        {"ygjd"},
        {"ygwd"},
    };
}

// The four coded attributes: the name column shown, its code column.
const char* const kCodedNames[] = {"ygggmc", "ygsyqkmc", "ygztmc", "zyywmc"};

}  // namespace

TankEditor::TankEditor(const StorageAreaRef& area, const QString& ygbm, QWidget* parent)
    : EditorFrame({.title = "油罐信息维护",
                   .objectName = "YGEditForm",
                   .table = "tz_youguan",
                   .codeColumn = "ygbm",
                   .tools = {},
                   .size = {900, 560}},
                  ownerKey(area), parent),
      area_(area),
      fields_(youguan(), tankFields()),
      position_(fields_, "ygjd", "ygwd") {
    buildForm();
    position_.watchEdits();

    fields_.setText(q("qyzzjgdm"), area_.qyzzjgdm);
    fields_.setText(q("kdbm"), area_.kdbm);
    QLineEdit* number = fields_.lineEdit(q("ygbm"));
    {
        // Blocked so that setting the initial number does not run numberChanged and clear the
        // photo and position.
        const QSignalBlocker b(number);
        fields_.setText(q("ygbm"), ygbm);
    }
    watchCodeBox(number);
    connect(number, &QLineEdit::textChanged, this, &TankEditor::numberChanged);

    // The lists go in first because loadRecord looks codes up in lists_; a failed fill skips the
    // load.
    if (shown([this] { fillLists(); }) && !ygbm.isEmpty())
        loadStored(ygbm);
    useInputs({&fields_});
}

void TankEditor::buildForm() {
    areaName_ = addStorageAreaName(area_);
    addFieldPanel(fields_);
    photo_ = addPhoto(fields::kTankSlot, fields_);
    photo_->setPositionBoxes(fields_.lineEdit(q("ygwd")), fields_.lineEdit(q("ygjd")));
    // The two owner boxes come from area_ and are never typed in.
    for (const char* column : {"qyzzjgdm", "kdbm"})
        fields_.lineEdit(q(column))->setReadOnly(true);
    finishPage();
}

const fields::PhotoSelection& TankEditor::photo() const { return photo_->selection(); }

void TankEditor::fillLists() {
    for (const char* name : kCodedNames) {
        const survey::Column& column = youguan().column(q(name));
        CodeList list = CodeList::load(connection(), column.codeTable);
        list.fill(fields_.comboBox(column.name));
        // Kept per column name so values and loadRecord can map a drop-down index to and from its
        // code.
        lists_.insert(column.name, list);
    }
}

void TankEditor::numberChanged() {
    // Photo and position belong to the tank the number named before.
    photo_->clear();
    position_.clear();
}

void TankEditor::loadRecord(const survey::Values& row) {
    {
        const QSignalBlocker b(fields_.lineEdit(q("ygbm")));
        fields_.load(row);
        // The box shows only the stored number's last three characters; a number of three
        // characters or fewer shows whole.
        fields_.setText(q("ygbm"), survey::text(row, q("ygbm")).right(3));
    }
    // Reset from area_ after the row load, so the owner boxes always show the storage area this
    // editor was given.
    fields_.setText(q("qyzzjgdm"), area_.qyzzjgdm);
    fields_.setText(q("kdbm"), area_.kdbm);
    for (const char* name : kCodedNames) {
        const survey::Column& column = youguan().column(q(name));
        // indexOf gives -1 for a code not in the list, which leaves the drop-down with no item
        // chosen.
        fields_.comboBox(column.name)
            ->setCurrentIndex(lists_.value(column.name).codes.indexOf(survey::text(row, column.codeColumn)));
    }
    position_.load(row);
    photo_->load(survey::text(row, q("ygzppath")));
}

void TankEditor::choosePhoto() { photo_->choose(); }

void TankEditor::viewPhoto() { photo_->view(); }

survey::Values TankEditor::values() const {
    survey::Values v = fields_.values();
    for (const char* name : kCodedNames) {
        const survey::Column& column = youguan().column(q(name));
        const CodeList list = lists_.value(column.name);
        // The code column is written from the list position chosen, not from the name text.
        v.insert(column.codeColumn, list.codeAt(fields_.comboBox(column.name)->currentIndex()));
    }
    return v;
}

survey::CheckList TankEditor::checks() {
    return survey::tankChecks([this](const survey::Values& values) {
        return tankNumberTakenByAnother(connection(), area_, survey::trimmed(values, q("ygbm")),
                                        survey::trimmed(values, q("ygmc")));
    });
}

facilities::RowChange TankEditor::change(const survey::Values& checked) {
    survey::Values v = position_.stored(checked);
    // Key and name are compared trimmed by the overwrite question; stored
    // the same way, a second save finds the tank again.
    for (const char* column : {"qyzzjgdm", "kdbm", "ygbm", "ygmc"})
        v.insert(q(column), survey::trimmed(checked, q(column)));
    // The four name columns are stored trimmed too.
    for (const char* name : kCodedNames)
        v.insert(q(name), survey::trimmed(checked, q(name)));
    return {QStringLiteral("tz_youguan"), v, {}};
}

}  // namespace entry
