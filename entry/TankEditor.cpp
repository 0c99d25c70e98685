#include "entry/TankEditor.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>

#include "fields/NewDES.h"
#include "facilities/Store.h"
#include "settings/Glob.h"
#include "survey/DateText.h"
#include "survey/TankChecks.h"
#include "widgets/CheckRunner.h"
#include "widgets/Dialogs.h"
#include "widgets/Failure.h"
#include "widgets/FocusLeft.h"
#include "widgets/KeepOpenOnEscape.h"
#include "widgets/Messages.h"
#include "widgets/PhotoPicker.h"

namespace entry {

namespace {

// Whether tank number `ygbm` of the storage area belongs to a stored tank
// whose name is not `ygmc` (both compared trimmed).
bool tankNumberTakenByAnother(db::Connection& c, const StorageAreaRef& area, const QString& ygbm, const QString& ygmc) {
    return c.scalar(QStringLiteral("SELECT count(*) FROM tz_youguan WHERE qyzzjgdm = ? AND kdbm = ? AND ygbm = ? "
                                   "AND (ygmc IS NULL OR ygmc <> ?)"),
                    {area.qyzzjgdm.trimmed(), area.kdbm.trimmed(), ygbm.trimmed(), ygmc.trimmed()})
               .toInt() > 0;
}

using widgets::Control;
using widgets::Field;

const QString kAsk = QStringLiteral("操作提示");

const survey::Table& youguan() { return survey::table(QStringLiteral("tz_youguan")); }

QString q(const char* column) { return QString::fromLatin1(column); }

// The inputs in the order the form shows them.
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
        {"jrzz"},
        {"cwzz"},
        {"ywzz"},
        {"qtzz"},
        {"remark"},
        {"ygzppath"},
        {"ygjd"},
        {"ygwd"},
    };
}

// The four coded attributes: the name column shown, its code column.
const char* const kCodedNames[] = {"ygggmc", "ygsyqkmc", "ygztmc", "zyywmc"};

QByteArray cipherKey(const char* column) { return settings::glob().config.cipherKey(q(column)); }

}  // namespace

TankEditor::TankEditor(const StorageAreaRef& area, const QString& ygbm, QWidget* parent)
    : QDialog(parent), area_(area), fields_(youguan(), tankFields()) {
    setWindowTitle(QStringLiteral("油罐信息维护"));
    setObjectName(QStringLiteral("YGEditForm"));
    // Only "返回" and the close box close an editor: Esc would throw the typing away.
    widgets::KeepOpenOnEscape::install(this);
    buildForm();

    fields_.setText(q("qyzzjgdm"), area_.qyzzjgdm);
    fields_.setText(q("kdbm"), area_.kdbm);
    {
        const QSignalBlocker b(fields_.lineEdit(q("ygbm")));
        fields_.setText(q("ygbm"), ygbm);
    }
    QLineEdit* number = fields_.lineEdit(q("ygbm"));
    number->installEventFilter(this);
    connect(number, &QLineEdit::textChanged, this, &TankEditor::numberChanged);

    try {
        areaName_->setText(c_.scalar(QStringLiteral("SELECT kdmc FROM tz_kudian WHERE qyzzjgdm = ? AND kdbm = ?"),
                                     {area_.qyzzjgdm, area_.kdbm})
                               .toString());
        fillLists();
        if (!ygbm.isEmpty() && loadTank(ygbm))
            editingCode_ = ygbm;
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
}

void TankEditor::buildForm() {
    QToolBar* toolBar = tools_.build(this, {{"保存"}, {"返回"}});
    connect(action(QStringLiteral("保存")), &QAction::triggered, this, &TankEditor::save);
    connect(action(QStringLiteral("返回")), &QAction::triggered, this, [this] {
        c_.close();
        close();
    });

    auto* box = new QGroupBox(this);
    auto* boxLayout = new QVBoxLayout(box);
    auto* areaRow = new QHBoxLayout;
    areaName_ = new QLineEdit(box);
    areaName_->setObjectName(QStringLiteral("kdmc"));
    areaName_->setReadOnly(true);
    areaRow->addWidget(new QLabel(QStringLiteral("库区名称："), box));
    areaRow->addWidget(areaName_, 1);
    boxLayout->addLayout(areaRow);
    boxLayout->addLayout(fields_.build(box, 2));

    for (const char* column : {"qyzzjgdm", "kdbm", "ygzppath"})
        fields_.lineEdit(q(column))->setReadOnly(true);

    auto* photoRow = new QHBoxLayout;
    choose_ = new QPushButton(QStringLiteral("选择"), box);
    choose_->setObjectName(QStringLiteral("ChooseButton"));
    view_ = new QPushButton(QStringLiteral("浏览"), box);
    view_->setObjectName(QStringLiteral("ViewButton"));
    for (QPushButton* b : {choose_, view_}) {
        b->setAutoDefault(false);
        photoRow->addWidget(b);
    }
    photoRow->addStretch();
    boxLayout->addLayout(photoRow);
    connect(choose_, &QPushButton::clicked, this, &TankEditor::choosePhoto);
    connect(view_, &QPushButton::clicked, this, &TankEditor::viewPhoto);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(toolBar);
    layout->addWidget(box);
    layout->addStretch();
    resize(760, 520);
}

QAction* TankEditor::action(const QString& caption) const { return tools_.action(caption); }

void TankEditor::fillLists() {
    for (const char* name : kCodedNames) {
        const survey::Column& column = youguan().column(q(name));
        CodeList list = CodeList::load(c_, column.codeTable);
        list.fill(fields_.comboBox(column.name));
        lists_.insert(column.name, list);
    }
}

bool TankEditor::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the number field looks the tank up; a window losing the focus
    // to another window or a popup is no leaving.
    if (watched == fields_.widget(q("ygbm")) && widgets::focusLeft(event))
        numberLeft();
    return QDialog::eventFilter(watched, event);
}

void TankEditor::numberChanged() {
    // Photo and position belong to the tank the number named before.
    for (const char* column : {"ygzppath", "ygjd", "ygwd"})
        fields_.setText(q(column), QString());
    photo_.load(QString(), settings::glob().programFolder);
    unreadableCipher_.clear();
}

void TankEditor::numberLeft() {
    // The chosen photo stays chosen: typing a number already drops it, and a
    // loaded tank brings its own. Dropping it here as well saved the tank
    // without the photo its box still named (and with the photo's position).
    const QString number = fields_.text(q("ygbm"));
    if (number.isEmpty())
        return;
    try {
        if (loadTank(number))
            editingCode_ = number;
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
}

bool TankEditor::loadTank(const QString& ygbm) {
    const survey::Values row = survey::readRecord(
        c_, youguan(), {{q("qyzzjgdm"), area_.qyzzjgdm}, {q("kdbm"), area_.kdbm}, {q("ygbm"), ygbm}});
    if (row.isEmpty())
        return false;
    {
        const QSignalBlocker b(fields_.lineEdit(q("ygbm")));
        fields_.load(row);
        fields_.setText(q("ygbm"), survey::text(row, q("ygbm")).right(3));
    }
    fields_.setText(q("qyzzjgdm"), area_.qyzzjgdm);
    fields_.setText(q("kdbm"), area_.kdbm);
    for (const char* name : kCodedNames) {
        const survey::Column& column = youguan().column(q(name));
        fields_.comboBox(column.name)
            ->setCurrentIndex(lists_.value(column.name).codes.indexOf(survey::text(row, column.codeColumn)));
    }
    unreadableCipher_.clear();
    showCoordinate("ygjd", row.value(q("ygjd")));
    showCoordinate("ygwd", row.value(q("ygwd")));
    photo_.load(survey::text(row, q("ygzppath")), settings::glob().programFolder);
    return true;
}

void TankEditor::showCoordinate(const char* column, const QVariant& stored) {
    const QString cipher = stored.toString();
    const QString plain = fields::NewDES::decryptColumn(cipherKey(column), cipher);
    bool ok = false;
    const double degrees = plain.toDouble(&ok);
    if (!plain.isEmpty() && !ok) {
        // Another key wrote this (conf.ini [cipher] differs): show nothing
        // rather than noise, and never overwrite the stored value with it.
        unreadableCipher_.insert(q(column), cipher);
        fields_.setText(q(column), QString());
        return;
    }
    fields_.setText(q(column), plain.isEmpty() ? QString() : QString::asprintf("%.6f", degrees));
}

void TankEditor::choosePhoto() {
    const fields::PhotoSelection::Choice choice = widgets::choosePhoto(this, photo_);
    if (!choice.accepted)
        return;
    fields_.setText(q("ygzppath"), choice.fileName);
    widgets::applyLocation(choice.location, fields_.lineEdit(q("ygwd")), fields_.lineEdit(q("ygjd")));
}

void TankEditor::viewPhoto() { widgets::viewPhoto(photo_); }

survey::Values TankEditor::values() const {
    survey::Values v = fields_.values();
    for (const char* name : kCodedNames) {
        const survey::Column& column = youguan().column(q(name));
        const CodeList list = lists_.value(column.name);
        v.insert(column.codeColumn, list.codeAt(fields_.comboBox(column.name)->currentIndex()));
    }
    return v;
}

facilities::RowChange TankEditor::rowToWrite(const survey::Values& checked, const QString& photoPath) const {
    survey::Values v = checked;
    // Key and name are compared trimmed by the overwrite question; stored
    // the same way, a second save finds the tank again.
    for (const char* column : {"qyzzjgdm", "kdbm", "ygbm", "ygmc"})
        v.insert(q(column), survey::trimmed(checked, q(column)));
    for (const char* name : kCodedNames)
        v.insert(q(name), survey::trimmed(checked, q(name)));
    for (const char* column : {"ygjd", "ygwd"}) {
        const QString typed = survey::text(checked, q(column));
        v.insert(q(column), typed.isEmpty() && unreadableCipher_.contains(q(column))
                                ? unreadableCipher_.value(q(column))
                                : fields::NewDES::encryptColumn(cipherKey(column), typed));
    }
    v.insert(q("ygzppath"), photoPath);
    return {QStringLiteral("tz_youguan"), v, {{q("xgsj"), survey::dateTimeText(QDateTime::currentDateTime())}}, {}, {}};
}

bool TankEditor::save() {
    const survey::Values v = values();
    auto takenByAnother = [this](const survey::Values& values) {
        return tankNumberTakenByAnother(c_, area_, survey::trimmed(values, q("ygbm")),
                                        survey::trimmed(values, q("ygmc")));
    };
    QStringList unplaced;
    try {
        if (!widgets::runChecks(this, survey::tankChecks(takenByAnother), v, fields_))
            return false;
        facilities::Store store(c_, widgets::photoSettings());
        facilities::RowChange change = rowToWrite(v, photo_.storedPath());
        if (photo_.isNew() && !fields_.text(q("ygzppath")).isEmpty())
            change.photos.append({q("ygzppath"), photo_.sourcePath()});
        const facilities::SaveResult result = store.save(change);
        unplaced = result.unplaced;
        if (result.photoPaths.contains(q("ygzppath")))
            photo_.load(result.photoPaths.value(q("ygzppath")), store.photoSettings().programFolder);
    } catch (const errors::Error& e) {
        widgets::showFailure(this, e);
        return false;
    }
    editingCode_ = survey::trimmed(v, q("ygbm"));
    widgets::Dialogs::wait(settings::glob().config.freshTime);
    widgets::Messages::warning(this, kAsk, QStringLiteral("数据保存成功！"));
    widgets::warnPhotosNotFollowed(this, widgets::PhotoFollowUp::Placed, unplaced);
    emit saved();
    return true;
}

void TankEditor::done(int result) {
    emit closed();
    c_.close();
    QDialog::done(result);
}

}  // namespace entry
