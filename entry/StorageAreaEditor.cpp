#include "entry/StorageAreaEditor.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolBar>
#include <QValidator>
#include <QVBoxLayout>

#include "entry/WarehouseQueryWindow.h"
#include "entry/RegionCascade.h"
#include "entry/TankQueryWindow.h"
#include "facilities/Store.h"
#include "settings/Glob.h"
#include "survey/DateText.h"
#include "survey/StorageAreaChecks.h"
#include "widgets/CheckRunner.h"
#include "widgets/Dialogs.h"
#include "widgets/Failure.h"
#include "widgets/FocusLeft.h"
#include "widgets/InputFilters.h"
#include "widgets/KeepOpenOnEscape.h"
#include "widgets/ScrolledPage.h"
#include "widgets/Messages.h"
#include "widgets/PhotoPicker.h"

namespace entry {

namespace {

using widgets::Field;

const QString kAsk = QStringLiteral("操作提示");
const QString kError = QStringLiteral("错误");
constexpr int kRemarkBytes = 40;

const survey::Table& kudian() { return survey::table(QStringLiteral("tz_kudian")); }

QString q(const char* column) { return QString::fromLatin1(column); }

QList<Field> headerFields() {
    return {
        {"kdmc"}, {"qyzzjgdm"}, {"yzbm"}, {"kdbm"},   {"sheng"}, {"shi"}, {"xian"},
        {"qyjd"}, {"qywd"},     {"xxdz"}, {"remark"}, {"tbr"},   {"shr"}, {"tbsj"},
    };
}

Field follower(const char* column) { return {.column = column, .showUnit = false}; }

// Left column up to the receiving capacity, right column from the
// dispatching capacity on.
QList<Field> indicatorFields() {
    return {
        {"zdmj"},
        {"tdxz_hb"},
        {"tdxz_cr"},
        {"tdxz_qt"},
        {"tdjz"},
        {"kdmj"},
        {"ccssyz"},
        {"dp"},
        {"tlzyx"},
        {"yxcd"},
        {"zymt"},
        {"jsnl"},
        follower("js_tl"),
        follower("js_gl"),
        follower("js_sl"),
        follower("js_qt"),
        {"fsnl"},
        follower("fs_tl"),
        follower("fs_gl"),
        follower("fs_sl"),
        follower("fs_qt"),
        {"hgsbsl"},
        {"hgnl"},
        {"synx"},
        {"gwlqj"},
        {"ywglxt_y"},
        follower("ccbgxt_y"),
        follower("zdhzyxt_y"),
        follower("ycjgxt_y"),
        follower("qtxt_y"),
        {"jsjcw"},
        follower("jxtf"),
        follower("hlxz"),
        follower("dwcl"),
        follower("qtcl"),
        follower("qt"),
        {"kqh"},
        {"cfzcr"},
        {"ygzcr"},
    };
}
constexpr int kRightIndicatorColumn = 16;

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
    : QDialog(parent),
      qyzzjgdm_(qyzzjgdm),
      fields_(kudian(), headerFields()),
      indicators_(kudian(), indicatorFields()) {
    setWindowTitle(QStringLiteral("库区信息维护"));
    setObjectName(QStringLiteral("KdEditForm"));
    // Only "返回" and the close box close an editor: Esc would throw the typing away.
    widgets::KeepOpenOnEscape::install(this);
    buildForm();
    openChildWindowsOnRequest();

    QLineEdit* enterprise = fields_.lineEdit(q("qyzzjgdm"));
    enterprise->setReadOnly(true);
    enterprise->setText(qyzzjgdm_);
    QLineEdit* code = fields_.lineEdit(q("kdbm"));
    markYellow(enterprise);
    markYellow(code);
    code->installEventFilter(this);
    connect(code, &QLineEdit::textChanged, this, &StorageAreaEditor::codeTyped);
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

    regions_ = new RegionCascade(c_, fields_.comboBox(q("sheng")), fields_.comboBox(q("shi")),
                                 fields_.comboBox(q("xian")), fields_.lineEdit(q("xxdz")), this);
    try {
        regions_->fillProvinces();
        if (!kdbm.isEmpty()) {
            const survey::Values row =
                survey::readRecord(c_, kudian(), {{q("qyzzjgdm"), qyzzjgdm_}, {q("kdbm"), kdbm}});
            if (!row.isEmpty())
                loadRecord(row);
        }
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
    (new widgets::WheelScrollsForm(this, scroll_))->install();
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
    QToolBar* toolBar = tools_.build(this, {{"保存"}, {"仓房维护"}, {"油罐维护"}, {"返回"}});
    connect(action(QStringLiteral("保存")), &QAction::triggered, this, &StorageAreaEditor::save);
    connect(action(QStringLiteral("仓房维护")), &QAction::triggered, this, &StorageAreaEditor::openWarehouses);
    connect(action(QStringLiteral("油罐维护")), &QAction::triggered, this, &StorageAreaEditor::openTanks);
    connect(action(QStringLiteral("返回")), &QAction::triggered, this, &QDialog::reject);

    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    auto* upper = new QGroupBox(QStringLiteral("库区基本信息"), page);
    auto* upperLayout = new QVBoxLayout(upper);
    upperLayout->addLayout(fields_.build(upper, 2));
    upperLayout->addWidget(
        buildPhotoRow(upper, "库区平面示意图：", planBox_, plan_, &StorageAreaEditor::choosePlanSketch));
    upperLayout->addWidget(
        buildPhotoRow(upper, "主要入口照片：", entranceBox_, entrance_, &StorageAreaEditor::chooseEntrance));
    pageLayout->addWidget(upper);
    auto* lower = new QGroupBox(page);
    lower->setLayout(indicators_.buildIndicators(
        lower, {QStringLiteral("调查指标"), QStringLiteral("计量单位"), QStringLiteral("指标值")},
        kRightIndicatorColumn));
    pageLayout->addWidget(lower);
    pageLayout->addStretch();

    scroll_ = widgets::layOutScrolledPage(this, toolBar, page);
    resize(900, 700);
}

QWidget* StorageAreaEditor::buildPhotoRow(QWidget* parent, const char* caption, QLineEdit*& box,
                                          fields::PhotoSelection& selection, void (StorageAreaEditor::*choose)()) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(new QLabel(QString::fromUtf8(caption), row));
    box = new QLineEdit(row);
    box->setObjectName(QString::fromLatin1(selection.slot().column));
    box->setReadOnly(true);
    line->addWidget(box, 1);
    auto* chooseButton = new QPushButton(QStringLiteral("选择"), row);
    chooseButton->setObjectName(box->objectName() + QStringLiteral("Choose"));
    auto* viewButton = new QPushButton(QStringLiteral("浏览"), row);
    viewButton->setObjectName(box->objectName() + QStringLiteral("View"));
    for (QPushButton* b : {chooseButton, viewButton}) {
        b->setAutoDefault(false);
        line->addWidget(b);
    }
    connect(chooseButton, &QPushButton::clicked, this, choose);
    connect(viewButton, &QPushButton::clicked, this, [&selection] { widgets::viewPhoto(selection); });
    return row;
}

QAction* StorageAreaEditor::action(const QString& caption) const { return tools_.action(caption); }

QString StorageAreaEditor::regionCode() const { return regions_->regionCode(); }

StorageAreaRef StorageAreaEditor::storageArea() const { return {qyzzjgdm_, editingCode_, storedRegion_}; }

bool StorageAreaEditor::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the code field looks the code up; a window losing the focus
    // to another window or a popup is no leaving.
    if (watched == fields_.widget(q("kdbm")) && widgets::focusLeft(event))
        codeFieldLeft();
    return QDialog::eventFilter(watched, event);
}

void StorageAreaEditor::codeTyped() {
    // Another code is another storage area: nothing of the one shown may be
    // carried into it, the earlier code included.
    indicators_.reset();
    for (fields::PhotoSelection* s : {&plan_, &entrance_})
        s->load(QString(), QString());
    planBox_->clear();
    entranceBox_->clear();
    fields_.lineEdit(q("qyjd"))->clear();
    fields_.lineEdit(q("qywd"))->clear();
    kdysbm_.clear();
}

void StorageAreaEditor::codeFieldLeft() {
    // The chosen photos stay chosen unless another row is loaded over them:
    // their boxes still show them, and a save must store what it shows.
    editingCode_.clear();
    fields_.lineEdit(q("qyzzjgdm"))->setText(qyzzjgdm_);
    const QString code = fields_.trimmed(q("kdbm"));
    lookedUpCode_ = fields_.text(q("kdbm"));
    try {
        const survey::Values row = survey::readRecord(c_, kudian(), {{q("qyzzjgdm"), qyzzjgdm_}, {q("kdbm"), code}});
        if (!row.isEmpty())
            loadRecord(row);
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
}

void StorageAreaEditor::lookUpChangedCode() {
    // Tool bar buttons never take the focus, so a code typed just before
    // one of them was never looked up; an unchanged one is not looked up
    // again, which would throw the clerk's edits away.
    if (fields_.text(q("kdbm")) != lookedUpCode_)
        codeFieldLeft();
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
    const QString folder = settings::glob().programFolder;
    plan_.load(text("kdsypath"), folder);
    entrance_.load(text("kdqmpath"), folder);
    planBox_->setText(text("kdsypath"));
    entranceBox_->setText(text("kdqmpath"));
    kdysbm_ = text("kdysbm");
    storedRegion_ = text("xzqhdm");
    editingCode_ = text("kdbm").trimmed();
    editingName_ = text("kdmc");
    lookedUpCode_ = fields_.text(q("kdbm"));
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

void StorageAreaEditor::choosePlanSketch() {
    const fields::PhotoSelection::Choice choice = widgets::choosePhoto(this, plan_);
    if (choice.accepted)
        planBox_->setText(choice.fileName);
}

void StorageAreaEditor::chooseEntrance() {
    const fields::PhotoSelection::Choice choice = widgets::choosePhoto(this, entrance_);
    if (!choice.accepted)
        return;
    entranceBox_->setText(choice.fileName);
    widgets::applyLocation(choice.location, fields_.lineEdit(q("qywd")), fields_.lineEdit(q("qyjd")));
}

survey::Values StorageAreaEditor::values() const {
    survey::Values v = fields_.values();
    v.insert(indicators_.values());
    // Computed from their parts on the form, so written by this editor.
    for (const char* total : {"zdmj", "jsnl", "fsnl"})
        v.insert(q(total), indicators_.text(q(total)));
    v.insert(q("kqh"), QStringLiteral("1"));
    v.insert(q("xzqhdm"), regions_->regionCode());
    v.insert(q("kdysbm"), kdysbm_);
    v.insert(q("kdsypath"), planBox_->text());
    v.insert(q("kdqmpath"), entranceBox_->text());
    return v;
}

bool StorageAreaEditor::storedAlready(const survey::Values& values) {
    return !survey::readRecord(c_, kudian(),
                               {{q("qyzzjgdm"), survey::trimmed(values, q("qyzzjgdm"))},
                                {q("kdbm"), survey::trimmed(values, q("kdbm"))}})
                .isEmpty();
}

QStringList StorageAreaEditor::write(const survey::Values& values) {
    const QString region = survey::trimmed(values, q("xzqhdm"));
    facilities::RowChange change{
        QStringLiteral("tz_kudian"), values, {{q("xgsj"), survey::dateTimeText(QDateTime::currentDateTime())}}, {}, {}};
    for (const fields::PhotoSelection* s : {&plan_, &entrance_}) {
        const QString column = QString::fromLatin1(s->slot().column);
        change.values.insert(column, s->storedPath());
        if (s->isNew())
            change.photos.append({column, s->sourcePath()});
    }
    // The totals of the warehouses and tanks are counted again by the store
    // rather than taken from the form, whose boxes a retyped code has set to 0.
    facilities::Store store(c_, widgets::photoSettings());
    const facilities::SaveResult saved = store.save(change);
    for (fields::PhotoSelection* s : {&plan_, &entrance_}) {
        const QString column = QString::fromLatin1(s->slot().column);
        if (saved.photoPaths.contains(column))
            s->load(saved.photoPaths.value(column), store.photoSettings().programFolder);
    }
    storedRegion_ = region;
    return saved.unplaced;
}

bool StorageAreaEditor::save() {
    lookUpChangedCode();
    const survey::Values v = values();
    auto stored = [this](const survey::Values& values) { return storedAlready(values); };
    QStringList unplaced;
    try {
        const survey::CheckList checks = survey::storageAreaChecks(stored);
        if (!widgets::runChecks(this, checks, v, fields_)) {
            focusIndicator(checks, v);
            return false;
        }
        unplaced = write(v);
    } catch (const errors::Error& e) {
        widgets::showFailure(this, e);
        return false;
    }
    editingCode_ = fields_.trimmed(q("kdbm"));
    editingName_ = fields_.text(q("kdmc"));
    lookedUpCode_ = fields_.text(q("kdbm"));
    widgets::Dialogs::wait(settings::glob().config.freshTime);
    widgets::Messages::warning(this, kAsk, QStringLiteral("数据保存成功！"));
    widgets::warnPhotosNotFollowed(this, widgets::PhotoFollowUp::Placed, unplaced);
    emit saved();
    fields::rememberedCoordinates() = {sixDecimals(fields_.text(q("qywd"))), sixDecimals(fields_.text(q("qyjd")))};
    return true;
}

void StorageAreaEditor::focusIndicator(const survey::CheckList& checks, const survey::Values& values) {
    // The check runner moves the focus within the header panel; a check of
    // the indicator panel points into the other view.
    const survey::Check* failed = survey::firstFailure(checks, values);
    if (failed && !failed->ask && indicators_.has(failed->focus))
        indicators_.widget(failed->focus)->setFocus(Qt::OtherFocusReason);
}

bool StorageAreaEditor::checkSaved() {
    lookUpChangedCode();
    if (!editingCode_.isEmpty())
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
    if (editingCode_.isEmpty())
        return;
    try {
        const survey::Values row =
            survey::readRecord(c_, kudian(), {{q("qyzzjgdm"), qyzzjgdm_}, {q("kdbm"), editingCode_}});
        if (row.isEmpty())
            return;
        for (const char* total : kRolledUp)
            indicators_.setText(q(total), survey::text(row, q(total)));
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
}

void StorageAreaEditor::done(int result) {
    emit closed();
    c_.close();
    QDialog::done(result);
}

}  // namespace entry
