/*
 * Builds the enterprise form from two FieldViews over tz_qiye and links the relation, company and
 * branch lists. The constructor first builds the panels, then fills the lists, wires the signals
 * and reads the region and code lists from the database. It loads the stored row only after that,
 * and it sets the tab order last. On save, values() adds the region and list codes, checks() asks
 * whether the code is already stored, and change() marks the row as having no subsidy when no
 * subsidy box is ticked.
 */
#include "entry/EnterpriseEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "entry/EditorIndicators.h"
#include "entry/RegionCascade.h"
#include "entry/StorageAreaQueryWindow.h"
#include "entry/WorkbookPrint.h"
#include "survey/EnterpriseChecks.h"
#include "widgets/Failure.h"
#include "widgets/InputFilters.h"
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
        {.column = "sheng", .wholeRow = true},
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

QString q(const char* column) { return QString::fromLatin1(column); }

}  // namespace

EnterpriseEditor::EnterpriseEditor(const QString& qyzzjgdm, QWidget* parent)
    : EditorFrame(
          {.title = "企业信息维护",
           .objectName = "QIYEEditForm",
           .table = "tz_qiye",
           .codeColumn = "qyzzjgdm",
           .tools = {{.caption = "库区维护", .run = [this] { openStorageAreas(); }},
                     {.caption = "打印汇总报表", .run = [this] { printEnterpriseWorkbook(this, editingCode()); }},
                     {.caption = "生成二维码", .run = [this] { printQrCards(this, editingCode()); }}},
           .size = {900, 700},
           .saveWait = &settings::Config::freshTime2},
          {}, parent),
      fields_(qiye(), enterpriseFields()),
      indicators_(qiye(), indicatorFields(CapacitiesIn::LeftColumn)) {
    // The panels create the inputs that every lookup below uses, so they are built first.
    buildForm();

    QComboBox* relation = fields_.comboBox(q("lsgx"));
    relation->addItems({kCentral, QStringLiteral("地方企业"), QStringLiteral("其他")});
    relation->setCurrentIndex(0);
    fields_.comboBox(q("yqmc"))->addItems({QStringLiteral("中国储备粮管理总公司"),
                                           QStringLiteral("中粮集团有限责任公司"), QStringLiteral("中国中纺集团公司"),
                                           QStringLiteral("新疆生产建设兵团"), QStringLiteral("黑龙江省农垦总局"),
                                           kOtherCentral});
    // Index -1 leaves the company list without a choice until a row is loaded or the clerk picks
    // one.
    fields_.comboBox(q("yqmc"))->setCurrentIndex(-1);
    fields_.comboBox(q("fgs"))->setEnabled(false);

    QLineEdit* code = fields_.lineEdit(q("qyzzjgdm"));
    widgets::upperCaseInput(code);
    watchCodeBox(code);
    // Loading a row changes this text too, which is why loadRecord loads the indicators only after
    // fields_.load.
    connect(code, &QLineEdit::textChanged, this, [this] { indicators_.reset(); });
    connect(relation, &QComboBox::currentIndexChanged, this, &EnterpriseEditor::relationChanged);
    connect(fields_.comboBox(q("yqmc")), &QComboBox::currentIndexChanged, this, &EnterpriseEditor::companyChanged);

    regions_ = new RegionCascade(connection(), fields_.comboBox(q("sheng")), fields_.comboBox(q("shi")),
                                 fields_.comboBox(q("xian")), fields_.lineEdit(q("xxdz")), this);
    // The region, nature and business lists are filled in one step, so a failure in any of them is
    // shown once. The company list is enabled only when all of them succeed.
    const bool listsFilled = shown([&] {
        regions_->fillProvinces();
        natures_ = CodeList::load(connection(), QStringLiteral("dm_qyxz"));
        natures_.fill(fields_.comboBox(q("qyxzmc")));
        businesses_ = CodeList::load(connection(), QStringLiteral("dm_jyywlx"));
        businesses_.fill(fields_.comboBox(q("jyywlxmc")));
        fields_.comboBox(q("yqmc"))->setEnabled(true);
    });
    // A stored row is loaded only when every list filled, because loadRecord matches the stored
    // names against these lists.
    if (listsFilled && !qyzzjgdm.isEmpty())
        loadStored(qyzzjgdm);
    // This runs last, so the tab order and first focus follow the finished form.
    useInputs({&fields_});
}

void EnterpriseEditor::buildForm() {
    auto* heading = new QLabel(QStringLiteral("企业基本信息"), page());
    heading->setAlignment(Qt::AlignCenter);
    pageLayout()->addWidget(heading);
    addFieldPanel(fields_);
    pageLayout()->addWidget(buildIndicatorPanel(page(), indicators_, CapacitiesIn::LeftColumn));
    finishPage();
}

QString EnterpriseEditor::regionCode() const { return regions_->regionCode(); }

void EnterpriseEditor::loadRecord(const survey::Values& row) {
    auto text = [&row](const char* column) { return survey::text(row, q(column)); };
    fields_.load(row);
    regions_->load(text("sheng"), text("shi"), text("xian"), text("xzqhdm"));
    indicators_.load(row);

    QComboBox* relation = fields_.comboBox(q("lsgx"));
    QComboBox* company = fields_.comboBox(q("yqmc"));
    QComboBox* branch = fields_.comboBox(q("fgs"));
    {
        // Without the blockers, setting the relation would run relationChanged and clear the
        // company and branch lists while the row is still being loaded.
        const QSignalBlocker b1(relation), b2(company);
        const int r = relation->findText(text("lsgx"), Qt::MatchExactly | Qt::MatchCaseSensitive);
        // A stored relation that is not in the list keeps the item already shown.
        if (r >= 0)
            relation->setCurrentIndex(r);
        company->setCurrentIndex(company->findText(text("yqmc"), Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
    // Enables the company and branch lists the way the slots would, then refills the branches of
    // the loaded company before choosing the stored branch. A branch not in that list leaves index
    // -1.
    company->setEnabled(relation->currentText() == kCentral);
    branch->setEnabled(company->currentIndex() >= 0);
    fillBranches();
    branch->setCurrentIndex(branch->findText(text("fgs"), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void EnterpriseEditor::fillBranches() {
    // The branches are read for the company currently shown; with no company, the empty text is
    // the parameter.
    fillCombo(fields_.comboBox(q("fgs")), connection(), QStringLiteral("SELECT 分公司 FROM 分公司 WHERE 公司 = ?"),
              {fields_.text(q("yqmc"))});
}

void EnterpriseEditor::relationChanged() {
    QComboBox* company = fields_.comboBox(q("yqmc"));
    QComboBox* branch = fields_.comboBox(q("fgs"));
    {
        const QSignalBlocker b(company);
        // Any change of relation drops the company, which only "中央企业" can choose, and empties and
        // disables the branch list until a company is chosen.
        company->setCurrentIndex(-1);
        company->setEnabled(fields_.text(q("lsgx")) == kCentral);
    }
    const QSignalBlocker b(branch);
    branch->clear();
    branch->setEnabled(false);
}

void EnterpriseEditor::companyChanged() {
    // The branches are refilled whatever company is chosen. A database failure is shown and leaves
    // the list as it was.
    fields_.comboBox(q("fgs"))->setEnabled(fields_.text(q("yqmc")) != kOtherCentral);
    shown([this] { fillBranches(); });
}

survey::Values EnterpriseEditor::values() const {
    survey::Values v = fields_.values();
    v.insert(q("xzqhdm"), regions_->regionCode());
    // A typed name that is no item of the list has no code; the checks refuse it.
    v.insert(q("qyxzbh"), natures_.codeAt(natures_.indexOf(fields_.text(q("qyxzmc")))));
    v.insert(q("jyywlxbh"), businesses_.codeAt(businesses_.indexOf(fields_.text(q("jyywlxmc")))));
    return v;
}

survey::CheckList EnterpriseEditor::checks() {
    // Every save of a stored enterprise asks, editing included.
    return survey::enterpriseChecks(
        [this](const survey::Values& values) { return !readStored(survey::trimmed(values, q("qyzzjgdm"))).isEmpty(); });
}

facilities::RowChange EnterpriseEditor::change(const survey::Values& values) {
    // The third member starts empty, and the frame adds the photos.
    facilities::RowChange row{QStringLiteral("tz_qiye"), values, {}};
    // "No subsidy" is only ever set: ticking a box later keeps what is stored.
    bool anySubsidy = false;
    // e.g. with all four boxes unticked, bzzj_fou is written as 1; with any box ticked, the column
    // is left out of the row.
    for (const char* column : {"bzzj_gj", "bzzj_sheng", "bzzj_shi", "bzzj_xian"})
        anySubsidy = anySubsidy || fields_.checkBox(q(column))->isChecked();
    if (!anySubsidy)
        row.values.insert(q("bzzj_fou"), 1);
    return row;
}

void EnterpriseEditor::openStorageAreas() {
    // Storage areas hang on a saved or loaded code, so a new, unsaved enterprise cannot open them.
    if (editingCode().isEmpty()) {
        widgets::Messages::critical(this, kAsk, QStringLiteral("企业信息为空，请先添加企业信息或选择已有企业！"));
        return;
    }
    StorageAreaQueryWindow areas(editingCode(), this);
    // The window is modal; each totalsChanged during exec rereads the indicators at once.
    connect(&areas, &StorageAreaQueryWindow::totalsChanged, this, &EnterpriseEditor::refreshIndicators);
    areas.exec();
}

void EnterpriseEditor::refreshIndicators() {
    shown([this] {
        const survey::Values row = readStored(editingCode());
        // An empty row, when the code is no longer stored, leaves the panel as it is.
        if (!row.isEmpty())
            indicators_.load(row);
    });
}

}  // namespace entry
