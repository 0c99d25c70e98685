/*
 * Edits one warehouse row of tz_cangfang, with its storage method, photo and position. The
 * constructor lays the inputs out from the survey description and fills the code lists, dropping
 * names a part may not use. It then loads the stored warehouse when a code was given. loadRecord
 * and values() map each list box between its index and the code column beside its name column,
 * through lists_. checks() runs the warehouse checks with a duplicate-name query, and change()
 * trims the key before the store writes it. Typing a new code drops the photo and position, and
 * 廒间货位 opens the bays of the warehouse being edited.
 */
#include "entry/WarehouseEditor.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "survey/WarehouseChecks.h"
#include "widgets/Messages.h"
#include "widgets/PhotoPicker.h"

namespace entry {

namespace {

using widgets::Control;
using widgets::Field;

// Caption of the message boxes this editor shows.
const QString kAsk = QStringLiteral("操作提示");

// Column names are plain ASCII, so Latin-1 conversion is enough.
QString q(const char* column) { return QString::fromLatin1(column); }

const survey::Table& cangfang() { return survey::table(QStringLiteral("tz_cangfang")); }

// Two pairs a row; the techniques, the remark and the photo with its
// buttons take a row each, so longitude and latitude share the last.
QList<Field> warehouseFields() {
    // Every column marked Control::List must also appear in listSources(), because fillLists,
    // loadRecord and values look its combo box up by that name. cfjd and cfwd must stay, because
    // position_ and the photo box use them.
    return {
        {"qyzzjgdm"},
        {"kdbm"},
        {"cfmc"},
        {"cfbm"},
        {"jsnd"},
        {"cflxmc", nullptr, Control::List},
        {"cfjgmc_dm", nullptr, Control::List},
        {"cfjgmc_qt", nullptr, Control::List},
        {"cfjgmc_wd", nullptr, Control::List},
        {"sjcr", "设计仓容(吨)："},
        {"shjcr", "实际仓容(吨)："},
        {"cncd", "仓内长度(米)："},
        {"cnkd", "仓内宽度(米)："},
        {"ykgd", "檐口高度(米)："},
        {"cnzj", "仓内直径(米)："},
        {"zlxgd", "装粮线高度(米)："},
        {"zyywmc", nullptr, Control::List},
        {"cfztmc", nullptr, Control::List},
        {"cfsyqkmc", nullptr, Control::List},
        {.column = "jsjcw", .wholeRow = true},
        {"jxtf"},
        {"hlxz"},
        {"dwcl"},
        {"qtcl"},
        {"qtjs"},
        {.column = "remark", .wholeRow = true},
        {.column = "cfzppath", .wholeRow = true},
        {"cfjd"},
        {"cfwd"},
    };
}

// The code lists, by the name column they fill: table, order, names left out.
struct ListSource {
    // Also the key of lists_, and the name of the combo box to fill.
    const char* nameColumn;
    const char* table;
    // Column that CodeList::load sorts by.
    const char* orderBy;
    // Names dropped by exact match.
    QStringList without;
};

// The three structure lists share dm_cfjg, but each keeps its own filtered copy. dm_cflx sorts by
// TAB, as the query window's type filter does.
QList<ListSource> listSources() {
    // A floor is never of steel plate or brick-concrete; walls and roofs are
    // never of plain concrete.
    return {
        {"cflxmc", "dm_cflx", "TAB", {}},
        {"cfjgmc_dm", "dm_cfjg", "bh", {QStringLiteral("钢板"), QStringLiteral("砖混")}},
        {"cfjgmc_qt", "dm_cfjg", "bh", {QStringLiteral("砼")}},
        {"cfjgmc_wd", "dm_cfjg", "bh", {QStringLiteral("砼")}},
        {"zyywmc", "dm_zyyw", "bh", {}},
        {"cfztmc", "dm_cfzt", "bh", {}},
        {"cfsyqkmc", "dm_cfsyqk", "bh", {}},
    };
}

}  // namespace

WarehouseEditor::WarehouseEditor(const StorageAreaRef& area, const QString& cfbm, QWidget* parent)
    : EditorFrame({.title = "仓房信息维护",
                   .objectName = "CFEditForm",
                   .table = "tz_cangfang",
                   .codeColumn = "cfbm",
                   .tools = {{.caption = "廒间货位", .run = [this] { openBays(); }}},
                   .size = {900, 700}},
                  ownerKey(area), parent),
      area_(area),
      fields_(cangfang(), warehouseFields()),
      position_(fields_, "cfjd", "cfwd") {
    // buildForm must come first: the boxes that watchEdits and setText use exist only after it.
    buildForm();
    position_.watchEdits();
    fields_.setText(q("qyzzjgdm"), area_.qyzzjgdm);
    fields_.setText(q("kdbm"), area_.kdbm);
    // The code is trimmed here and again for loadStored, so stray spaces from the query grid never
    // reach the box or the lookup.
    fields_.setText(q("cfbm"), cfbm.trimmed());

    QLineEdit* code = fields_.lineEdit(q("cfbm"));
    watchCodeBox(code);
    // textEdited fires only on typing, not on the setText above, so filling the code does not
    // clear the photo.
    connect(code, &QLineEdit::textEdited, this, &WarehouseEditor::codeEdited);
    // loadStored runs only when shown() returns true and a code was given, so loadRecord finds
    // lists_ already filled.
    if (shown([this] { fillLists(); }) && !cfbm.trimmed().isEmpty())
        loadStored(cfbm.trimmed());
    // The radio buttons are passed beside the field view, so the storage method counts among the
    // inputs.
    useInputs({&fields_}, {bulk_, bagged_});
}

void WarehouseEditor::buildForm() {
    areaName_ = addStorageAreaName(area_);
    addFieldPanel(fields_);
    photo_ = addPhoto(fields::kWarehouseSlot, fields_);
    // The latitude box cfwd is passed before the longitude box cfjd.
    photo_->setPositionBoxes(fields_.lineEdit(q("cfwd")), fields_.lineEdit(q("cfjd")));

    auto* way = new QHBoxLayout;
    way->addWidget(new QLabel(QStringLiteral("储粮方式："), page()));
    bulk_ = new QRadioButton(QStringLiteral("散装"), page());
    bagged_ = new QRadioButton(QStringLiteral("包装"), page());
    // Bulk is the default for a new warehouse; loadRecord and codeBoxLeft set it again.
    bulk_->setChecked(true);
    way->addWidget(bulk_);
    way->addWidget(bagged_);
    way->addStretch();
    pageLayout()->addLayout(way);

    // Only the enterprise and storage-area codes are locked; cfbm stays editable for a new
    // warehouse.
    for (const char* column : {"qyzzjgdm", "kdbm"})
        fields_.lineEdit(q(column))->setReadOnly(true);
    // The key boxes are yellow.
    for (const char* column : {"qyzzjgdm", "kdbm", "cfbm"}) {
        QWidget* w = fields_.widget(q(column));
        QPalette p = w->palette();
        p.setColor(QPalette::Base, Qt::yellow);
        w->setPalette(p);
    }
    finishPage();
}

const fields::PhotoSelection& WarehouseEditor::photo() const { return photo_->selection(); }

void WarehouseEditor::fillLists() {
    for (const ListSource& s : listSources()) {
        CodeList all = CodeList::load(connection(), q(s.table), q(s.orderBy));
        CodeList kept;
        // Names and codes stay paired by index. If names are [A, 钢板, B], kept gets A and B with
        // the codes at indexes 0 and 2.
        for (int i = 0; i < all.names.size(); ++i)
            if (!s.without.contains(all.names.at(i))) {
                kept.names << all.names.at(i);
                kept.codes << all.codes.at(i);
            }
        kept.fill(fields_.comboBox(q(s.nameColumn)));
        lists_.insert(q(s.nameColumn), kept);
    }
}

void WarehouseEditor::codeEdited() {
    // Photo and position belong to the warehouse the code names; another
    // code must not inherit them.
    photo_->clear();
    position_.clear();
}

void WarehouseEditor::codeBoxLeft() {
    // The chosen photo stays chosen: typing a code already drops it, and a
    // loaded warehouse brings its own. Dropping it here as well would save a
    // new warehouse without the photo its box still names.
    bulk_->setChecked(true);
    EditorFrame::codeBoxLeft();
}

void WarehouseEditor::loadRecord(const survey::Values& row) {
    fields_.load(row);
    for (auto it = lists_.cbegin(); it != lists_.cend(); ++it) {
        const QString codeColumn = cangfang().column(it.key()).codeColumn;
        // A stored code that is missing from the list, such as one filtered out, gives index -1
        // and leaves the box empty.
        fields_.comboBox(it.key())->setCurrentIndex(it->codes.indexOf(survey::text(row, codeColumn)));
    }
    (survey::text(row, q("szbj")) == QLatin1String("1") ? bagged_ : bulk_)->setChecked(true);
    photo_->load(survey::text(row, q("cfzppath")));
    position_.load(row);
}

void WarehouseEditor::choosePhoto() { photo_->choose(); }

void WarehouseEditor::viewPhoto() { photo_->view(); }

survey::Values WarehouseEditor::values() const {
    survey::Values v = fields_.values();
    // The key comes from the storage area, not from the read-only boxes.
    v.insert(q("qyzzjgdm"), area_.qyzzjgdm);
    v.insert(q("kdbm"), area_.kdbm);
    v.insert(q("szbj"), bagged_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    for (auto it = lists_.begin(); it != lists_.end(); ++it) {
        const QString codeColumn = cangfang().column(it.key()).codeColumn;
        // The code column is written from the list index, beside the name that fields_ already
        // supplies.
        v.insert(codeColumn, it->codeAt(fields_.comboBox(it.key())->currentIndex()));
    }
    return v;
}

// True when a stored warehouse with this code has another name. A row whose cfmc is NULL does not
// count, because NULL <> ? is never true.
bool WarehouseEditor::nameDiffers(const survey::Values& v) {
    return !connection()
                .query(QStringLiteral("SELECT 1 FROM tz_cangfang WHERE qyzzjgdm = ? AND kdbm = ? AND cfmc <> ? "
                                      "AND cfbm = ?"),
                       {area_.qyzzjgdm.trimmed(), area_.kdbm.trimmed(), survey::trimmed(v, q("cfmc")),
                        survey::trimmed(v, q("cfbm"))})
                .isEmpty();
}

survey::CheckList WarehouseEditor::checks() {
    return survey::warehouseChecks([this](const survey::Values& v) { return nameDiffers(v); });
}

facilities::RowChange WarehouseEditor::change(const survey::Values& typed) {
    // The position comes from position_, then the key columns and name overwrite their typed
    // values, trimmed.
    survey::Values v = position_.stored(typed);
    for (const char* column : {"qyzzjgdm", "kdbm", "cfbm", "cfmc"})
        v.insert(q(column), survey::trimmed(typed, q(column)));
    // The store adds the first bay and cargo position of a new warehouse.
    facilities::RowChange row{QStringLiteral("tz_cangfang"), v, {}};
    return row;
}

void WarehouseEditor::openBays() {
    // editingCode is the code last loaded or saved, not the text in the box, so an unsaved new
    // warehouse has no bays to open.
    if (editingCode().isEmpty()) {
        widgets::Messages::critical(this, kAsk, QStringLiteral("仓房信息为空，请先添加仓房信息或选择已有仓房！"));
        return;
    }
    auto* bays = new BayCargoWindow(area_.qyzzjgdm, area_.kdbm, editingCode(), this);
    // The window frees itself on close, and bayWindow_, a QPointer, then reads null.
    bays->setAttribute(Qt::WA_DeleteOnClose);
    bayWindow_ = bays;
    bays->open();
}

}  // namespace entry
