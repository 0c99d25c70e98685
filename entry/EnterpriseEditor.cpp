#include "entry/EnterpriseEditor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>

#include "entry/StorageAreaQueryWindow.h"
#include "entry/RegionCascade.h"
#include "entry/WorkbookPrint.h"
#include "fields/Validators.h"
#include "facilities/Store.h"
#include "settings/Glob.h"
#include "survey/DateText.h"
#include "survey/EnterpriseChecks.h"
#include "widgets/CheckRunner.h"
#include "widgets/Dialogs.h"
#include "widgets/Failure.h"
#include "widgets/PhotoPicker.h"
#include "widgets/FocusLeft.h"
#include "widgets/InputFilters.h"
#include "widgets/KeepOpenOnEscape.h"
#include "widgets/ScrolledPage.h"
#include "widgets/Messages.h"

namespace entry {

namespace {

using widgets::Control;
using widgets::Field;

const QString kAsk = QStringLiteral("操作提示");
const QString kCentral = QStringLiteral("中央企业");
const QString kOtherCentral = QStringLiteral("其他央企");

const survey::Table& qiye() { return survey::table(QStringLiteral("tz_qiye")); }

// The upper panel, in the order the form shows it.
QList<Field> enterpriseFields() {
    return {
        {"qymc"},
        {.column = "qyzzjgdm", .objectName = "Edit5"},
        {"yzbm"},
        {"qyxzmc"},
        {"jyywlxmc"},
        {"gnsx_wljd"},
        {"gnsx_zxlk"},
        {"gnsx_qt"},
        {"sheng"},
        {"shi"},
        {"xian"},
        {"bzzj_gj"},
        {"bzzj_sheng"},
        {"bzzj_shi"},
        {"bzzj_xian"},
        {"xxdz"},
        {"sjdw"},
        {"lsgx", nullptr, Control::List},
        {"yqmc", nullptr, Control::List},
        {"fgs", nullptr, Control::List},
        {"fddbr"},
        {"lxdh"},
        {"fax"},
        {"qyyx"},
        {"cyry"},
        {"bgy"},
        {"czlybgy"},
        {"jhyy"},
        {"czlyzljyy"},
        {"tbr"},
        {"shr"},
        {"tbsj"},
        {"remark"},
    };
}

// A row of a group whose unit stands once, on the group's first row.
Field follower(const char* column) { return {.column = column, .showUnit = false}; }

// The stored totals, left column then right column.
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
        {"kqh"},
        {"cfzcr"},
        {"ygzcr"},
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
    };
}
constexpr int kRightIndicatorColumn = 19;

QString q(const char* column) { return QString::fromLatin1(column); }

}  // namespace

EnterpriseEditor::EnterpriseEditor(const QString& qyzzjgdm, QWidget* parent)
    : QDialog(parent), fields_(qiye(), enterpriseFields()), indicators_(qiye(), indicatorFields()) {
    setWindowTitle(QStringLiteral("企业信息维护"));
    setObjectName(QStringLiteral("QIYEEditForm"));
    // Only "返回" and the close box close an editor: Esc would throw the typing away.
    widgets::KeepOpenOnEscape::install(this);
    buildForm();

    QComboBox* relation = fields_.comboBox(q("lsgx"));
    relation->addItems({kCentral, QStringLiteral("地方企业"), QStringLiteral("其他")});
    relation->setCurrentIndex(0);
    fields_.comboBox(q("yqmc"))->addItems({QStringLiteral("中国储备粮管理总公司"),
                                           QStringLiteral("中粮集团有限责任公司"), QStringLiteral("中国中纺集团公司"),
                                           QStringLiteral("新疆生产建设兵团"), QStringLiteral("黑龙江省农垦总局"),
                                           kOtherCentral});
    fields_.comboBox(q("yqmc"))->setCurrentIndex(-1);
    fields_.comboBox(q("fgs"))->setEnabled(false);

    QLineEdit* code = fields_.lineEdit(q("qyzzjgdm"));
    widgets::upperCaseInput(code);
    code->installEventFilter(this);
    connect(code, &QLineEdit::textChanged, this, [this] { indicators_.reset(); });
    connect(relation, &QComboBox::currentIndexChanged, this, &EnterpriseEditor::relationChanged);
    connect(fields_.comboBox(q("yqmc")), &QComboBox::currentIndexChanged, this, &EnterpriseEditor::companyChanged);

    regions_ = new RegionCascade(c_, fields_.comboBox(q("sheng")), fields_.comboBox(q("shi")),
                                 fields_.comboBox(q("xian")), fields_.lineEdit(q("xxdz")), this);
    try {
        regions_->fillProvinces();
        natures_ = CodeList::load(c_, QStringLiteral("dm_qyxz"));
        natures_.fill(fields_.comboBox(q("qyxzmc")));
        businesses_ = CodeList::load(c_, QStringLiteral("dm_jyywlx"));
        businesses_.fill(fields_.comboBox(q("jyywlxmc")));
        fields_.comboBox(q("yqmc"))->setEnabled(true);
        if (!qyzzjgdm.isEmpty()) {
            const survey::Values row = survey::readRecord(c_, qiye(), {{q("qyzzjgdm"), qyzzjgdm}});
            if (!row.isEmpty()) {
                editingCode_ = qyzzjgdm;
                loadRecord(row);
            }
        }
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
    (new widgets::WheelScrollsForm(this, scroll_))->install();
}

void EnterpriseEditor::buildForm() {
    QToolBar* toolBar = tools_.build(this, {{"保存"}, {"库区维护"}, {"打印汇总报表"}, {"生成二维码"}, {"返回"}});
    connect(action(QStringLiteral("保存")), &QAction::triggered, this, &EnterpriseEditor::save);
    connect(action(QStringLiteral("库区维护")), &QAction::triggered, this, &EnterpriseEditor::openStorageAreas);
    connect(action(QStringLiteral("返回")), &QAction::triggered, this, [this] {
        c_.close();
        close();
    });
    connect(action(QStringLiteral("打印汇总报表")), &QAction::triggered, this,
            [this] { printEnterpriseWorkbook(this, editingCode_); });
    connect(action(QStringLiteral("生成二维码")), &QAction::triggered, this,
            [this] { printQrCards(this, editingCode_); });

    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    auto* heading = new QLabel(QStringLiteral("企业基本信息"), page);
    heading->setAlignment(Qt::AlignCenter);
    pageLayout->addWidget(heading);
    auto* upper = new QGroupBox(page);
    upper->setLayout(fields_.build(upper, 2));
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

QAction* EnterpriseEditor::action(const QString& caption) const { return tools_.action(caption); }

QString EnterpriseEditor::regionCode() const { return regions_->regionCode(); }

bool EnterpriseEditor::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the code field looks the code up; a window losing the focus
    // to another window or a popup is no leaving.
    if (watched == fields_.widget(q("qyzzjgdm")) && widgets::focusLeft(event))
        codeFieldLeft();
    return QDialog::eventFilter(watched, event);
}

void EnterpriseEditor::codeFieldLeft() {
    editingCode_.clear();
    const QString code = fields_.trimmed(q("qyzzjgdm"));
    try {
        const survey::Values row = survey::readRecord(c_, qiye(), {{q("qyzzjgdm"), code}});
        if (row.isEmpty())
            return;
        editingCode_ = code;
        loadRecord(row);
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
}

void EnterpriseEditor::loadRecord(const survey::Values& row) {
    auto text = [&row](const char* column) { return survey::text(row, q(column)); };
    fields_.load(row);
    regions_->load(text("sheng"), text("shi"), text("xian"), text("xzqhdm"));
    indicators_.load(row);

    QComboBox* relation = fields_.comboBox(q("lsgx"));
    QComboBox* company = fields_.comboBox(q("yqmc"));
    QComboBox* branch = fields_.comboBox(q("fgs"));
    {
        const QSignalBlocker b1(relation), b2(company);
        const int r = relation->findText(text("lsgx"), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (r >= 0)
            relation->setCurrentIndex(r);
        company->setCurrentIndex(company->findText(text("yqmc"), Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
    company->setEnabled(relation->currentText() == kCentral);
    branch->setEnabled(company->currentIndex() >= 0);
    fillBranches();
    branch->setCurrentIndex(branch->findText(text("fgs"), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void EnterpriseEditor::fillBranches() {
    fillCombo(fields_.comboBox(q("fgs")), c_, QStringLiteral("SELECT 分公司 FROM 分公司 WHERE 公司 = ?"),
              {fields_.text(q("yqmc"))});
}

void EnterpriseEditor::relationChanged() {
    QComboBox* company = fields_.comboBox(q("yqmc"));
    QComboBox* branch = fields_.comboBox(q("fgs"));
    {
        const QSignalBlocker b(company);
        company->setCurrentIndex(-1);
        company->setEnabled(fields_.text(q("lsgx")) == kCentral);
    }
    const QSignalBlocker b(branch);
    branch->clear();
    branch->setEnabled(false);
}

void EnterpriseEditor::companyChanged() {
    fields_.comboBox(q("fgs"))->setEnabled(fields_.text(q("yqmc")) != kOtherCentral);
    try {
        fillBranches();
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
}

survey::Values EnterpriseEditor::values() const {
    survey::Values v = fields_.values();
    v.insert(q("xzqhdm"), regions_->regionCode());
    // A typed name that is no item of the list has no code; the checks refuse it.
    v.insert(q("qyxzbh"), natures_.codeAt(natures_.indexOf(fields_.text(q("qyxzmc")))));
    v.insert(q("jyywlxbh"), businesses_.codeAt(businesses_.indexOf(fields_.text(q("jyywlxmc")))));
    return v;
}

void EnterpriseEditor::write(const survey::Values& values) {
    facilities::RowChange w{
        QStringLiteral("tz_qiye"), values, {{q("xgsj"), survey::dateTimeText(QDateTime::currentDateTime())}}, {}, {}};
    // "No subsidy" is only ever set: ticking a box later keeps what is stored.
    bool anySubsidy = false;
    for (const char* column : {"bzzj_gj", "bzzj_sheng", "bzzj_shi", "bzzj_xian"})
        anySubsidy = anySubsidy || fields_.checkBox(q(column))->isChecked();
    if (!anySubsidy)
        w.values.insert(q("bzzj_fou"), 1);
    facilities::Store store(c_, widgets::photoSettings());
    (void)store.save(w);  // an enterprise row has no photos to follow
}

bool EnterpriseEditor::save() {
    const survey::Values v = values();
    // Every save of a stored enterprise asks, editing included.
    auto stored = [this](const survey::Values& values) {
        return !survey::readRecord(c_, qiye(), {{q("qyzzjgdm"), survey::trimmed(values, q("qyzzjgdm"))}}).isEmpty();
    };
    try {
        if (!widgets::runChecks(this, survey::enterpriseChecks(stored), v, fields_))
            return false;
        write(v);
    } catch (const errors::Error& e) {
        widgets::showFailure(this, e);
        return false;
    }
    editingCode_ = fields_.text(q("qyzzjgdm"));
    widgets::Dialogs::wait(settings::glob().config.freshTime2);
    widgets::Messages::warning(this, kAsk, QStringLiteral("数据保存成功！"));
    emit saved();
    return true;
}

void EnterpriseEditor::openStorageAreas() {
    if (editingCode_.isEmpty()) {
        widgets::Messages::critical(this, kAsk, QStringLiteral("企业信息为空，请先添加企业信息或选择已有企业！"));
        return;
    }
    StorageAreaQueryWindow areas(editingCode_, this);
    connect(&areas, &StorageAreaQueryWindow::totalsChanged, this, &EnterpriseEditor::refreshIndicators);
    areas.exec();
}

void EnterpriseEditor::refreshIndicators() {
    try {
        const survey::Values row = survey::readRecord(c_, qiye(), {{q("qyzzjgdm"), editingCode_}});
        if (!row.isEmpty())
            indicators_.load(row);
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
}

void EnterpriseEditor::done(int result) {
    emit closed();
    c_.close();
    QDialog::done(result);
}

}  // namespace entry
