#include "entry/WarehouseEditor.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

#include "entry/BayCargoWindow.h"
#include "fields/NewDES.h"
#include "facilities/Store.h"
#include "settings/Glob.h"
#include "survey/WarehouseChecks.h"
#include "survey/DateText.h"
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

using widgets::Control;
using widgets::Field;

const QString kAsk = QStringLiteral("操作提示");
const QString kError = QStringLiteral("错误");

QString q(const char* column) { return QString::fromLatin1(column); }

const survey::Table& cangfang() { return survey::table(QStringLiteral("tz_cangfang")); }

QList<Field> warehouseFields() {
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
        {"jsjcw"},
        {"jxtf"},
        {"hlxz"},
        {"dwcl"},
        {"qtcl"},
        {"qtjs"},
        {"remark"},
        {"cfzppath"},
        {"cfjd"},
        {"cfwd"},
    };
}

// The code lists, by the name column they fill: table, order, names left out.
struct ListSource {
    const char* nameColumn;
    const char* table;
    const char* orderBy;
    QStringList without;
};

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

QByteArray cipherKey(const QString& column) { return settings::glob().config.cipherKey(column); }

}  // namespace

WarehouseEditor::WarehouseEditor(const StorageAreaRef& area, const QString& cfbm, QWidget* parent)
    : QDialog(parent), area_(area), fields_(cangfang(), warehouseFields()) {
    setWindowTitle(QStringLiteral("仓房信息维护"));
    setObjectName(QStringLiteral("CFEditForm"));
    // Only "返回" and the close box close an editor: Esc would throw the typing away.
    widgets::KeepOpenOnEscape::install(this);
    buildForm();
    fields_.setText(q("qyzzjgdm"), area_.qyzzjgdm);
    fields_.setText(q("kdbm"), area_.kdbm);
    fields_.setText(q("cfbm"), cfbm.trimmed());

    QLineEdit* code = fields_.lineEdit(q("cfbm"));
    code->installEventFilter(this);
    connect(code, &QLineEdit::textEdited, this, &WarehouseEditor::codeEdited);
    for (const char* column : {"cfjd", "cfwd"})
        connect(fields_.lineEdit(q(column)), &QLineEdit::textEdited, this,
                [this, column] { unreadCipher_.remove(q(column)); });
    try {
        fillLists();
        areaName_->setText(c_.scalar(QStringLiteral("SELECT kdmc FROM tz_kudian WHERE qyzzjgdm = ? AND kdbm = ?"),
                                     {area_.qyzzjgdm, area_.kdbm})
                               .toString());
        if (!cfbm.trimmed().isEmpty()) {
            const survey::Values row = readWarehouse(cfbm.trimmed());
            if (!row.isEmpty())
                loadRecord(row);
        }
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
    (new widgets::WheelScrollsForm(this, scroll_))->install();
}

void WarehouseEditor::buildForm() {
    QToolBar* toolBar = tools_.build(this, {{"保存"}, {"廒间货位"}, {"返回"}});
    connect(action(QStringLiteral("保存")), &QAction::triggered, this, &WarehouseEditor::save);
    connect(action(QStringLiteral("廒间货位")), &QAction::triggered, this, &WarehouseEditor::openBays);
    connect(action(QStringLiteral("返回")), &QAction::triggered, this, &QDialog::reject);

    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    auto* areaRow = new QHBoxLayout;
    areaRow->addWidget(new QLabel(QStringLiteral("库区名称："), page));
    areaName_ = new QLabel(page);
    areaName_->setObjectName(QStringLiteral("KdmcLabel"));
    areaRow->addWidget(areaName_, 1);
    pageLayout->addLayout(areaRow);
    auto* box = new QGroupBox(page);
    box->setLayout(fields_.build(box, 2));
    pageLayout->addWidget(box);

    auto* way = new QHBoxLayout;
    way->addWidget(new QLabel(QStringLiteral("储粮方式："), page));
    bulk_ = new QRadioButton(QStringLiteral("散装"), page);
    bagged_ = new QRadioButton(QStringLiteral("包装"), page);
    bulk_->setChecked(true);
    way->addWidget(bulk_);
    way->addWidget(bagged_);
    way->addStretch();
    pageLayout->addLayout(way);

    auto* photoRow = new QHBoxLayout;
    auto* choose = new QPushButton(QStringLiteral("选择"), page);
    auto* view = new QPushButton(QStringLiteral("浏览"), page);
    for (QPushButton* b : {choose, view}) {
        b->setAutoDefault(false);
        photoRow->addWidget(b);
    }
    photoRow->addStretch();
    pageLayout->addLayout(photoRow);
    connect(choose, &QPushButton::clicked, this, &WarehouseEditor::choosePhoto);
    connect(view, &QPushButton::clicked, this, &WarehouseEditor::viewPhoto);
    pageLayout->addStretch();

    for (const char* column : {"qyzzjgdm", "kdbm", "cfzppath"})
        fields_.lineEdit(q(column))->setReadOnly(true);
    // The key boxes are yellow.
    for (const char* column : {"qyzzjgdm", "kdbm", "cfbm"}) {
        QWidget* w = fields_.widget(q(column));
        QPalette p = w->palette();
        p.setColor(QPalette::Base, Qt::yellow);
        w->setPalette(p);
    }

    scroll_ = widgets::layOutScrolledPage(this, toolBar, page);
    resize(800, 700);
}

QAction* WarehouseEditor::action(const QString& caption) const { return tools_.action(caption); }

void WarehouseEditor::fillLists() {
    for (const ListSource& s : listSources()) {
        CodeList all = CodeList::load(c_, q(s.table), q(s.orderBy));
        CodeList kept;
        for (int i = 0; i < all.names.size(); ++i)
            if (!s.without.contains(all.names.at(i))) {
                kept.names << all.names.at(i);
                kept.codes << all.codes.at(i);
            }
        kept.fill(fields_.comboBox(q(s.nameColumn)));
        lists_.insert(q(s.nameColumn), kept);
    }
}

CodeList& WarehouseEditor::list(const QString& nameColumn) { return lists_[nameColumn]; }

survey::Values WarehouseEditor::readWarehouse(const QString& cfbm) {
    return survey::readRecord(
        c_, cangfang(),
        {{q("qyzzjgdm"), area_.qyzzjgdm.trimmed()}, {q("kdbm"), area_.kdbm.trimmed()}, {q("cfbm"), cfbm}});
}

bool WarehouseEditor::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the code box looks the code up; a window losing the focus to
    // another window or a popup is no leaving.
    if (watched == fields_.widget(q("cfbm")) && widgets::focusLeft(event))
        lookUpCode();
    return QDialog::eventFilter(watched, event);
}

void WarehouseEditor::codeEdited() {
    // Photo and position belong to the warehouse the code names; another
    // code must not inherit them.
    fields_.setText(q("cfzppath"), QString());
    photo_.load(QString(), settings::glob().programFolder);
    fields_.setText(q("cfjd"), QString());
    fields_.setText(q("cfwd"), QString());
    unreadCipher_.clear();
}

void WarehouseEditor::lookUpCode() {
    // The chosen photo stays chosen: typing a code already drops it, and a
    // loaded warehouse brings its own. Dropping it here as well would save a
    // new warehouse without the photo its box still names.
    savedCode_.clear();
    bulk_->setChecked(true);
    const QString code = fields_.trimmed(q("cfbm"));
    if (code.isEmpty())
        return;
    try {
        const survey::Values row = readWarehouse(code);
        if (!row.isEmpty())
            loadRecord(row);
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
}

void WarehouseEditor::loadRecord(const survey::Values& row) {
    savedCode_ = survey::text(row, q("cfbm"));
    fields_.load(row);
    for (const ListSource& s : listSources()) {
        const QString nameColumn = q(s.nameColumn);
        const QString codeColumn = cangfang().column(nameColumn).codeColumn;
        CodeList& l = list(nameColumn);
        fields_.comboBox(nameColumn)->setCurrentIndex(l.codes.indexOf(survey::text(row, codeColumn)));
    }
    (survey::text(row, q("szbj")) == QLatin1String("1") ? bagged_ : bulk_)->setChecked(true);
    photo_.load(survey::text(row, q("cfzppath")), settings::glob().programFolder);
    unreadCipher_.clear();
    loadCoordinate(row, q("cfjd"));
    loadCoordinate(row, q("cfwd"));
}

void WarehouseEditor::loadCoordinate(const survey::Values& row, const QString& column) {
    const QString stored = survey::text(row, column);
    const QString plain = fields::NewDES::decryptColumn(cipherKey(column), stored);
    bool ok = false;
    const double degrees = plain.toDouble(&ok);
    if (plain.isEmpty() || ok) {
        fields_.setText(column, plain.isEmpty() ? QString() : QString::asprintf("%.6f", degrees));
        return;
    }
    // A cipher this key cannot read (conf.ini holds another key): the box
    // stays empty and the save keeps the stored text, so a wrong key never
    // destroys stored coordinates.
    fields_.setText(column, QString());
    unreadCipher_.insert(column, stored);
}

void WarehouseEditor::choosePhoto() {
    const fields::PhotoSelection::Choice choice = widgets::choosePhoto(this, photo_);
    if (!choice.accepted)
        return;
    fields_.setText(q("cfzppath"), choice.fileName);
    widgets::applyLocation(choice.location, fields_.lineEdit(q("cfwd")), fields_.lineEdit(q("cfjd")));
    if (choice.location.latitude)
        unreadCipher_.remove(q("cfwd"));
    if (choice.location.longitude)
        unreadCipher_.remove(q("cfjd"));
}

void WarehouseEditor::viewPhoto() { widgets::viewPhoto(photo_); }

survey::Values WarehouseEditor::values() const {
    survey::Values v = fields_.values();
    v.insert(q("qyzzjgdm"), area_.qyzzjgdm);
    v.insert(q("kdbm"), area_.kdbm);
    v.insert(q("szbj"), bagged_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    for (auto it = lists_.begin(); it != lists_.end(); ++it) {
        const QString codeColumn = cangfang().column(it.key()).codeColumn;
        v.insert(codeColumn, it->codeAt(fields_.comboBox(it.key())->currentIndex()));
    }
    return v;
}

bool WarehouseEditor::nameDiffers(const survey::Values& v) {
    return !c_.query(QStringLiteral("SELECT 1 FROM tz_cangfang WHERE qyzzjgdm = ? AND kdbm = ? AND cfmc <> ? "
                                    "AND cfbm = ?"),
                     {area_.qyzzjgdm.trimmed(), area_.kdbm.trimmed(), survey::trimmed(v, q("cfmc")),
                      survey::trimmed(v, q("cfbm"))})
                .isEmpty();
}

survey::Values WarehouseEditor::storedValues(const survey::Values& typed, const QString& photoPath) const {
    survey::Values v = typed;
    for (const char* column : {"qyzzjgdm", "kdbm", "cfbm", "cfmc"})
        v.insert(q(column), survey::trimmed(typed, q(column)));
    v.insert(q("cfzppath"), photoPath);
    for (const char* column : {"cfjd", "cfwd"}) {
        const QString name = q(column);
        const QString box = survey::text(typed, name);
        v.insert(name, box.isEmpty() && unreadCipher_.contains(name)
                           ? unreadCipher_.value(name)
                           : fields::NewDES::encryptColumn(cipherKey(name), box));
    }
    return v;
}

bool WarehouseEditor::save() {
    const survey::Values typed = values();
    QStringList unplaced;
    try {
        if (!widgets::runChecks(this,
                                survey::warehouseChecks([this](const survey::Values& v) { return nameDiffers(v); }),
                                typed, fields_))
            return false;
        facilities::Store store(c_, widgets::photoSettings());
        const bool boxEmpty = fields_.text(q("cfzppath")).isEmpty();
        facilities::RowChange change{QStringLiteral("tz_cangfang"),
                                     storedValues(typed, boxEmpty ? QString() : photo_.storedPath()),
                                     {{q("xgsj"), survey::dateTimeText(QDateTime::currentDateTime())}},
                                     {},
                                     {}};
        if (photo_.isNew() && !boxEmpty)
            change.photos.append({q("cfzppath"), photo_.sourcePath()});
        // A warehouse never stands without its first bay and cargo position.
        const survey::Values key{{q("qyzzjgdm"), change.values.value(q("qyzzjgdm"))},
                                 {q("kdbm"), change.values.value(q("kdbm"))},
                                 {q("cfbm"), change.values.value(q("cfbm"))}};
        const QVariant name = change.values.value(q("cfmc"));
        survey::Values bay = key, cargo = key;
        bay.insert({{q("ajbh"), QStringLiteral("001")}, {q("ajmc"), name}});
        cargo.insert({{q("ajbh"), QStringLiteral("001")}, {q("hwbh"), QStringLiteral("01")}, {q("hwmc"), name}});
        change.whenNew = {{QStringLiteral("tz_aojian"), bay, {}, {}, {}},
                          {QStringLiteral("tz_huowei"), cargo, {}, {}, {}}};
        const facilities::SaveResult result = store.save(change);
        unplaced = result.unplaced;
        const QString photoPath = result.photoPaths.value(q("cfzppath"), change.values.value(q("cfzppath")).toString());
        photo_.load(photoPath, store.photoSettings().programFolder);
        fields_.setText(q("cfzppath"), photoPath);
    } catch (const errors::Error& e) {
        widgets::showFailure(this, e);
        return false;
    }
    widgets::Dialogs::wait(settings::glob().config.freshTime);
    savedCode_ = fields_.trimmed(q("cfbm"));
    widgets::Messages::warning(this, kAsk, QStringLiteral("数据保存成功！"));
    widgets::warnPhotosNotFollowed(this, widgets::PhotoFollowUp::Placed, unplaced);
    emit saved();
    return true;
}

void WarehouseEditor::openBays() {
    if (savedCode_.isEmpty()) {
        widgets::Messages::critical(this, kAsk, QStringLiteral("仓房信息为空，请先添加仓房信息或选择已有仓房！"));
        return;
    }
    auto* bays = new BayCargoWindow(area_.qyzzjgdm, area_.kdbm, savedCode_, this);
    bays->setAttribute(Qt::WA_DeleteOnClose);
    bayWindow_ = bays;
    bays->open();
}

void WarehouseEditor::done(int result) {
    emit closed();
    c_.close();
    QDialog::done(result);
}

}  // namespace entry
