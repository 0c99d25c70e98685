#include "entry/StorageAreaEditor.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QValidator>
#include <QVBoxLayout>

#include "entry/EditorIndicators.h"
#include "entry/RegionCascade.h"
#include "entry/TankQueryWindow.h"
#include "entry/WarehouseQueryWindow.h"
#include "survey/DateText.h"
#include "survey/StorageAreaChecks.h"
#include "widgets/Messages.h"
#include "widgets/PhotoPicker.h"

namespace entry {

namespace {

using widgets::Field;

const QString kAsk = QStringLiteral("操作提示");
constexpr int kRemarkBytes = 40;

const survey::Table& kudian() { return survey::table(QStringLiteral("tz_kudian")); }

QString q(const char* column) { return QString::fromLatin1(column); }

// Two pairs a row; the place (three drop-downs) and the photos (box and
// buttons) take a row each, so longitude and latitude share one.
QList<Field> headerFields() {
    return {
        {"kdmc"},
        {"qyzzjgdm"},
        {"yzbm"},
        {"kdbm"},
        {.column = "sheng", .wholeRow = true},
        {"shi"},
        {"xian"},
        {"qyjd"},
        {"qywd"},
        {"xxdz"},
        {"remark"},
        {"tbr"},
        {"shr"},
        {"tbsj"},
        {.column = "kdsypath", .wholeRow = true},
        {.column = "kdqmpath", .wholeRow = true},
    };
}

// The boxes the warehouse and tank windows roll up; the editor never
// writes them.
const char* const kRolledUp[] = {"cfzcr", "ygzcr", "jsjcw", "jxtf", "hlxz", "dwcl", "qtcl", "qt"};

// The remark holds at most as many code-page bytes as the column stores;
// typed or pasted text beyond that is refused.
class GbkLimit : public QValidator {
  public:
    GbkLimit(int bytes, QObject* parent) : QValidator(parent), bytes_(bytes) {}
    State validate(QString& input, int&) const override {
        return survey::gbkLength(input) > bytes_ ? Invalid : Acceptable;
    }

  private:
    int bytes_;
};

// A four-decimal coordinate as the six-decimal boxes of the warehouse and
// tank editors take it, so a fallback to it passes their check.
QString sixDecimals(const QString& fourDecimals) {
    bool ok = false;
    const double degrees = fourDecimals.trimmed().toDouble(&ok);
    return ok ? QString::number(degrees, 'f', 6) : QString();
}

void markYellow(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, Qt::yellow);
    w->setPalette(p);
}

}  // namespace

StorageAreaEditor::StorageAreaEditor(const QString& qyzzjgdm, const QString& kdbm, QWidget* parent)
    : EditorFrame({.title = "库区信息维护",
                   .objectName = "KdEditForm",
                   .table = "tz_kudian",
                   .codeColumn = "kdbm",
                   .tools = {{.caption = "仓房维护", .run = [this] { openWarehouses(); }},
                             {.caption = "油罐维护", .run = [this] { openTanks(); }}},
                   .size = {900, 700}},
                  {{q("qyzzjgdm"), qyzzjgdm}}, parent),
      qyzzjgdm_(qyzzjgdm),
      fields_(kudian(), headerFields()),
      indicators_(kudian(), indicatorFields(CapacitiesIn::RightColumn)) {
    buildForm();
    openChildWindowsOnRequest();

    QLineEdit* enterprise = fields_.lineEdit(q("qyzzjgdm"));
    enterprise->setReadOnly(true);
    enterprise->setText(qyzzjgdm_);
    QLineEdit* code = fields_.lineEdit(q("kdbm"));
    markYellow(enterprise);
    markYellow(code);
    watchCodeBox(code);
    connect(code, &QLineEdit::textChanged, this, &StorageAreaEditor::codeTyped);
    limitInputs();
    sumPartsAsTyped();

    regions_ = new RegionCascade(connection(), fields_.comboBox(q("sheng")), fields_.comboBox(q("shi")),
                                 fields_.comboBox(q("xian")), fields_.lineEdit(q("xxdz")), this);
    if (shown([this] { regions_->fillProvinces(); }) && !kdbm.isEmpty())
        loadStored(kdbm);
    useInputs({&fields_, &indicators_});
}

void StorageAreaEditor::limitInputs() {
    QLineEdit* remark = fields_.lineEdit(q("remark"));
    remark->setValidator(new GbkLimit(kRemarkBytes, remark));
    // Money in ten thousands: a point only after a digit, and at most four
    // decimals, typed or pasted.
    for (const char* money : {"tdjz", "ccssyz"}) {
        QLineEdit* edit = indicators_.lineEdit(q(money));
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("([0-9]+([.][0-9]{0,4})?)?")), edit));
    }
    for (const char* c : {"qyjd", "qywd"})
        fields_.lineEdit(q(c))->setPlaceholderText(QStringLiteral("保留到小数点后4位，例如100.1122"));
    fields_.comboBox(q("xian"))->setPlaceholderText(RegionCascade::countyHint());
}

void StorageAreaEditor::sumPartsAsTyped() {
    for (const char* part : {"tdxz_hb", "tdxz_cr", "tdxz_qt"})
        connect(indicators_.lineEdit(q(part)), &QLineEdit::textChanged, this, [this] {
            sumParts("zdmj", {"tdxz_hb", "tdxz_cr", "tdxz_qt"});
        });
    for (const char* part : {"js_tl", "js_gl", "js_sl", "js_qt"})
        connect(indicators_.lineEdit(q(part)), &QLineEdit::textChanged, this, [this] {
            sumParts("jsnl", {"js_tl", "js_gl", "js_sl", "js_qt"});
        });
    for (const char* part : {"fs_tl", "fs_gl", "fs_sl", "fs_qt"})
        connect(indicators_.lineEdit(q(part)), &QLineEdit::textChanged, this, [this] {
            sumParts("fsnl", {"fs_tl", "fs_gl", "fs_sl", "fs_qt"});
        });
}

void StorageAreaEditor::openChildWindowsOnRequest() {
    // The warehouse and tank windows block this editor while they are open
    // (they work in its storage area), and every save or delete there shows
    // in this editor's totals at once.
    connect(this, &StorageAreaEditor::warehousesRequested, this, [this](const StorageAreaRef& area) {
        auto* w = new WarehouseQueryWindow(area, this);
        w->setAttribute(Qt::WA_DeleteOnClose);
        connect(w, &WarehouseQueryWindow::totalsChanged, this, &StorageAreaEditor::refreshTotals);
        w->open();
    });
    connect(this, &StorageAreaEditor::tanksRequested, this, [this](const StorageAreaRef& area) {
        auto* w = new TankQueryWindow(area, this);
        w->setAttribute(Qt::WA_DeleteOnClose);
        connect(w, &TankQueryWindow::totalsChanged, this, &StorageAreaEditor::refreshTotals);
        w->open();
    });
}

void StorageAreaEditor::buildForm() {
    addFieldPanel(fields_, QStringLiteral("库区基本信息"));
    plan_ = addPhoto(fields::kPlanSketchSlot, fields_);
    entrance_ = addPhoto(fields::kEntranceSlot, fields_);
    entrance_->setPositionBoxes(fields_.lineEdit(q("qywd")), fields_.lineEdit(q("qyjd")));
    pageLayout()->addWidget(buildIndicatorPanel(page(), indicators_, CapacitiesIn::RightColumn));
    finishPage();
}

QLineEdit* StorageAreaEditor::planSketchBox() const { return plan_->box(); }
QLineEdit* StorageAreaEditor::entranceBox() const { return entrance_->box(); }
const fields::PhotoSelection& StorageAreaEditor::planSketch() const { return plan_->selection(); }
const fields::PhotoSelection& StorageAreaEditor::entrance() const { return entrance_->selection(); }

QString StorageAreaEditor::regionCode() const { return regions_->regionCode(); }

StorageAreaRef StorageAreaEditor::storageArea() const { return {qyzzjgdm_, editingCode(), storedRegion_}; }

void StorageAreaEditor::codeTyped() {
    // Another code is another storage area: nothing of the one shown may be
    // carried into it, the earlier code included.
    indicators_.reset();
    plan_->clear();
    entrance_->clear();
    fields_.lineEdit(q("qyjd"))->clear();
    fields_.lineEdit(q("qywd"))->clear();
    kdysbm_.clear();
}

void StorageAreaEditor::codeBoxLeft() {
    // The chosen photos stay chosen unless another row is loaded over them:
    // their boxes still show them, and a save must store what it shows.
    fields_.lineEdit(q("qyzzjgdm"))->setText(qyzzjgdm_);
    lookedUpCode_ = fields_.text(q("kdbm"));
    EditorFrame::codeBoxLeft();
}

void StorageAreaEditor::lookUpChangedCode() {
    // Tool bar buttons never take the focus, so a code typed just before
    // one of them was never looked up; an unchanged one is not looked up
    // again, which would throw the clerk's edits away.
    if (fields_.text(q("kdbm")) != lookedUpCode_)
        codeBoxLeft();
}

void StorageAreaEditor::loadRecord(const survey::Values& row) {
    auto text = [&row](const char* column) { return survey::text(row, q(column)); };
    // The code first: setting it resets the form for that code, and the
    // rest of the row is loaded over the reset.
    fields_.lineEdit(q("kdbm"))->setText(text("kdbm"));
    {
        const QSignalBlocker block(fields_.lineEdit(q("kdbm")));
        fields_.load(row);
    }
    for (const char* c : {"qyjd", "qywd"}) {
        const double degrees = row.value(q(c)).toDouble();
        fields_.setText(q(c), degrees != 0.0 ? QString::asprintf("%.4f", degrees) : QString());
    }
    regions_->load(text("sheng"), text("shi"), text("xian"), text("xzqhdm"));
    indicators_.load(row);
    plan_->load(text("kdsypath"));
    entrance_->load(text("kdqmpath"));
    kdysbm_ = text("kdysbm");
    storedRegion_ = text("xzqhdm");
    editingName_ = text("kdmc");
    lookedUpCode_ = fields_.text(q("kdbm"));
    rememberCoordinates();
}

void StorageAreaEditor::rememberCoordinates() {
    fields::rememberedCoordinates() = {sixDecimals(fields_.text(q("qywd"))), sixDecimals(fields_.text(q("qyjd")))};
}

void StorageAreaEditor::sumParts(const char* total, std::initializer_list<const char*> parts) {
    qlonglong sum = 0;
    for (const char* part : parts) {
        bool ok = false;
        sum += indicators_.trimmed(q(part)).toLongLong(&ok);
        if (!ok)
            return;  // a part still empty (or no number) leaves the total as it is
    }
    indicators_.setText(q(total), QString::number(sum));
}

void StorageAreaEditor::choosePlanSketch() { plan_->choose(); }

void StorageAreaEditor::chooseEntrance() { entrance_->choose(); }

survey::Values StorageAreaEditor::values() const {
    survey::Values v = fields_.values();
    v.insert(indicators_.values());
    // Computed from their parts on the form, so written by this editor.
    for (const char* total : {"zdmj", "jsnl", "fsnl"})
        v.insert(q(total), indicators_.text(q(total)));
    v.insert(q("kqh"), QStringLiteral("1"));
    v.insert(q("xzqhdm"), regions_->regionCode());
    v.insert(q("kdysbm"), kdysbm_);
    return v;
}

survey::CheckList StorageAreaEditor::checks() {
    return survey::storageAreaChecks(
        [this](const survey::Values& values) { return !readStored(survey::trimmed(values, q("kdbm"))).isEmpty(); });
}

facilities::RowChange StorageAreaEditor::change(const survey::Values& values) {
    // The totals of the warehouses and tanks are counted again by the store
    // rather than taken from the form, whose boxes a retyped code has set to 0.
    return {QStringLiteral("tz_kudian"), values, {}};
}

void StorageAreaEditor::afterSave() {
    storedRegion_ = regions_->regionCode();
    editingName_ = fields_.text(q("kdmc"));
    lookedUpCode_ = fields_.text(q("kdbm"));
    rememberCoordinates();
}

bool StorageAreaEditor::checkSaved() {
    lookUpChangedCode();
    if (!editingCode().isEmpty())
        return true;
    widgets::Messages::critical(this, kAsk, QStringLiteral("库区信息为空，请先添加库区信息或选择已有库区！"));
    return false;
}

void StorageAreaEditor::openWarehouses() {
    if (checkSaved())
        emit warehousesRequested(storageArea());
}

void StorageAreaEditor::openTanks() {
    if (checkSaved())
        emit tanksRequested(storageArea());
}

void StorageAreaEditor::refreshTotals() {
    if (editingCode().isEmpty())
        return;
    shown([this] {
        const survey::Values row = readStored(editingCode());
        if (row.isEmpty())
            return;
        for (const char* total : kRolledUp)
            indicators_.setText(q(total), survey::text(row, q(total)));
    });
}

}  // namespace entry
