/*
 * Builds and runs the enterprise editor dialog: an upper field table, a province/city/county
 * cascade and a lower table of read-only stored totals. The enterprise in hand is the code held in
 * app::glob().editingQiye. The constructor loads it when it is stored, leaving the code field
 * looks a typed code up, and a successful save sets it. Saving passes an ordered list of checks to
 * runChecks and writes only when that returns true, updating the matching row or inserting a new
 * one. The relation, company and branch drop-downs form a chain in which each choice clears,
 * enables or refills the next.
 */
#include "entry/QIYEEditFrm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/Dialogs.h"
#include "app/Glob.h"
#include "app/Messages.h"
#include "entry/DateText.h"
#include "entry/InputFilters.h"
#include "entry/RegionCascade.h"
#include "entry/WorkbookPrint.h"
#include "fields/Validators.h"

namespace entry {

namespace {

using K = FieldKind;

// kCentral and kOtherCentral must equal the items added in the constructor, or the comparisons in
// the drop-down chain and the checks never match.
const QString kInputError = QStringLiteral("输入错误提示");
const QString kAsk = QStringLiteral("操作提示");
const QString kCentral = QStringLiteral("中央企业");
const QString kOtherCentral = QStringLiteral("其他央企");

// The upper panel, in the order the form shows it.
QList<Field> enterpriseFields() {
    // This order is both the layout order and the column order of the INSERT or UPDATE.
    // Consecutive entries with the same line caption sit together on one line.
    return {
        {.column = "qymc", .caption = "企业名称：", .kind = K::Text, .maxLength = 127},
        {.column = "qyzzjgdm", .caption = "组织机构代码：", .kind = K::Text, .maxLength = 9, .objectName = "Edit5"},
        {.column = "yzbm", .caption = "邮政编码：", .kind = K::Text, .maxLength = 6},
        {.column = "qyxzmc", .caption = "单位性质：", .kind = K::Choice},
        {.column = "jyywlxmc", .caption = "经营业务类型：", .kind = K::Choice},
        {.column = "gnsx_wljd", .caption = "物流节点", .kind = K::Check, .line = "功能定位："},
        {.column = "gnsx_zxlk", .caption = "中心粮库", .kind = K::Check, .line = "功能定位："},
        {.column = "gnsx_qt", .caption = "其他", .kind = K::Check, .line = "功能定位："},
        {.column = "sheng", .caption = "省", .kind = K::Region, .line = "企业地址："},
        {.column = "shi", .caption = "市", .kind = K::Region, .line = "企业地址："},
        {.column = "xian", .caption = "县", .kind = K::Region, .line = "企业地址："},
        {.column = "bzzj_gj", .caption = "国家级", .kind = K::Check, .line = "政府性补助资金："},
        {.column = "bzzj_sheng", .caption = "省级", .kind = K::Check, .line = "政府性补助资金："},
        {.column = "bzzj_shi", .caption = "市级", .kind = K::Check, .line = "政府性补助资金："},
        {.column = "bzzj_xian", .caption = "县级", .kind = K::Check, .line = "政府性补助资金："},
        {.column = "xxdz", .caption = "详细地址：", .kind = K::Text, .maxLength = 127},
        {.column = "sjdw", .caption = "上级单位：", .kind = K::Text, .maxLength = 50},
        {.column = "lsgx", .caption = "隶属关系：", .kind = K::List},
        {.column = "yqmc", .caption = "所属公司：", .kind = K::List},
        {.column = "fgs", .caption = "分公司：", .kind = K::List},
        {.column = "fddbr", .caption = "法定代表人：", .kind = K::Text, .maxLength = 25},
        {.column = "lxdh", .caption = "联系电话：", .kind = K::Text, .maxLength = 50},
        {.column = "fax", .caption = "传真：", .kind = K::Text, .maxLength = 50},
        {.column = "qyyx", .caption = "邮箱：", .kind = K::Text, .maxLength = 50},
        {.column = "cyry", .caption = "从业人员：", .kind = K::Count, .defaultText = "0"},
        {.column = "bgy", .caption = "粮油保管员：", .kind = K::Count, .defaultText = "0"},
        {.column = "czlybgy", .caption = "持证粮油保管员：", .kind = K::Count, .defaultText = "0"},
        {.column = "jhyy", .caption = "粮油质量检验员：", .kind = K::Count, .defaultText = "0"},
        {.column = "czlyzljyy", .caption = "持证质量检验员：", .kind = K::Count, .defaultText = "0"},
        {.column = "tbr", .caption = "填报人：", .kind = K::Text, .maxLength = 25},
        {.column = "shr", .caption = "审核人：", .kind = K::Text, .maxLength = 25},
        {.column = "tbsj", .caption = "填报日期：", .kind = K::Date},
        {.column = "remark", .caption = "备注：", .kind = K::Text, .maxLength = 127},
    };
}

// Indicators reset to "0". A line groups consecutive rows under one caption that is shown once.
Field indicator(const char* column, const char* caption, const char* unit = nullptr, const char* line = nullptr) {
    return {.column = column, .caption = caption, .kind = K::Indicator, .defaultText = "0", .line = line, .unit = unit};
}

// The stored totals, left column then right column.
QList<Field> indicatorFields() {
    return {
        indicator("zdmj", "占地面积", "平方米"),
        indicator("tdxz_hb", "划拨", "平方米", "土地性质"),
        indicator("tdxz_cr", "出（转）让", "平方米", "土地性质"),
        indicator("tdxz_qt", "其他", "平方米", "土地性质"),
        indicator("tdjz", "土地出让价值", "万元"),
        indicator("kdmj", "闲置空地面积", "平方米"),
        indicator("ccssyz", "仓储设施原值", "万元"),
        indicator("dp", "地坪", "平方米"),
        indicator("tlzyx", "铁路专用线", "米"),
        indicator("yxcd", "其中：有效长度", "米"),
        indicator("zymt", "专用码头", "个"),
        indicator("jsnl", "接收能力", "吨/小时"),
        indicator("js_tl", "其中：铁路"),
        indicator("js_gl", "公路"),
        indicator("js_sl", "水路"),
        indicator("js_qt", "其他"),
        indicator("kqh", "库区数", "个"),
        indicator("cfzcr", "其中：仓房总仓容", "吨"),
        indicator("ygzcr", "油罐总罐容", "吨"),
        indicator("fsnl", "发放能力", "吨/小时"),
        indicator("fs_tl", "其中：铁路"),
        indicator("fs_gl", "公路"),
        indicator("fs_sl", "水路"),
        indicator("fs_qt", "其他"),
        indicator("hgsbsl", "数量", "台/套", "烘干机"),
        indicator("hgnl", "烘干能力", "吨/小时"),
        indicator("synx", "已使用年限", "年"),
        indicator("gwlqj", "谷物冷却机", "台"),
        indicator("ywglxt_y", "业务管理系统", "个", "信息化\n建设情况"),
        indicator("ccbgxt_y", "仓储保管系统", nullptr, "信息化\n建设情况"),
        indicator("zdhzyxt_y", "自动化作业系统", nullptr, "信息化\n建设情况"),
        indicator("ycjgxt_y", "远程监管系统", nullptr, "信息化\n建设情况"),
        indicator("qtxt_y", "其他管理系统", nullptr, "信息化\n建设情况"),
        indicator("jsjcw", "计算机测温", "仓数（个）", "保粮技术\n应用情况"),
        indicator("jxtf", "机械通风", nullptr, "保粮技术\n应用情况"),
        indicator("hlxz", "环流熏蒸", nullptr, "保粮技术\n应用情况"),
        indicator("dwcl", "低温储粮", nullptr, "保粮技术\n应用情况"),
        indicator("qtcl", "气调储粮", nullptr, "保粮技术\n应用情况"),
        indicator("qt", "其他", nullptr, "保粮技术\n应用情况"),
    };
}
// Index in indicatorFields where the right block starts, so fsnl, entry 19, heads it.
constexpr int kRightIndicatorColumn = 19;

QString q(const char* column) { return QString::fromLatin1(column); }

// A whole number the database can hold, from the trimmed text.
bool isCount(const QString& text) {
    bool ok = false;
    text.toLongLong(&ok);
    return fields::IsInteger(text) && ok;
}

}  // namespace

// The code lists and provinces are filled before the stored enterprise is loaded, because loading
// selects items that must already be in the drop-downs.
TQIYEEditForm::TQIYEEditForm(QWidget* parent)
    : QDialog(parent), fields_(enterpriseFields()), indicators_(indicatorFields()) {
    setWindowTitle(QStringLiteral("企业信息维护"));
    setObjectName(QStringLiteral("QIYEEditForm"));
    buildForm();

    QComboBox* relation = fields_.comboBox(q("lsgx"));
    relation->addItems({kCentral, QStringLiteral("地方企业"), QStringLiteral("其他")});
    // Set before the signal is connected, so relationChanged does not run and clear the company
    // list.
    relation->setCurrentIndex(0);
    fields_.comboBox(q("yqmc"))
        ->addItems({QStringLiteral("中国储备粮管理总公司"), QStringLiteral("中粮集团有限责任公司"),
                    QStringLiteral("中国中纺集团公司"), QStringLiteral("新疆生产建设兵团"),
                    QStringLiteral("黑龙江省农垦总局"), kOtherCentral});
    fields_.comboBox(q("yqmc"))->setCurrentIndex(-1);
    // The branch list stays disabled until a company is chosen.
    fields_.comboBox(q("fgs"))->setEnabled(false);

    QLineEdit* code = fields_.lineEdit(q("qyzzjgdm"));
    new KeyFilter(code, isCodeKey);
    // Pasting is no key press; the validator keeps pasted text to the same rule.
    code->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Za-z]{0,9}")), code));
    // The dialog watches this field's focus in eventFilter, to look a typed code up when the clerk
    // leaves it.
    code->installEventFilter(this);
    // Any edit of the code zeroes the totals, so figures of another enterprise are not left on
    // show.
    connect(code, &QLineEdit::textChanged, this, [this] { indicators_.resetKind(K::Indicator, QStringLiteral("0")); });
    connect(relation, &QComboBox::currentIndexChanged, this, &TQIYEEditForm::relationChanged);
    connect(fields_.comboBox(q("yqmc")), &QComboBox::currentIndexChanged, this, &TQIYEEditForm::companyChanged);

    regions_ = new RegionCascade(c_, fields_.comboBox(q("sheng")), fields_.comboBox(q("shi")),
                                 fields_.comboBox(q("xian")), fields_.lineEdit(q("xxdz")), this);
    // A database error shows a message and leaves the form as far as it got. The company drop-down
    // is enabled only after both code lists are filled.
    try {
        regions_->fillProvinces();
        natures_ = CodeList::load(c_, QStringLiteral("dm_qyxz"));
        natures_.fill(fields_.comboBox(q("qyxzmc")));
        businesses_ = CodeList::load(c_, QStringLiteral("dm_jyywlx"));
        businesses_.fill(fields_.comboBox(q("jyywlxmc")));
        fields_.comboBox(q("yqmc"))->setEnabled(true);
        // An empty or unknown code gives no row and leaves the form blank.
        const QList<db::Row> rows = c_.query(QStringLiteral("SELECT * FROM tz_qiye WHERE qyzzjgdm = ?"),
                                             {app::glob().editingQiye});
        if (!rows.isEmpty())
            loadRecord(rows.first());
    } catch (const db::Error& e) {
        app::Messages::critical(this, QStringLiteral("错误"), e.message());
    }
    (new WheelScrollsForm(this, scroll_))->install();
}

// Actions are found later by caption, so each caption used in a connect must match the text added
// here exactly.
void TQIYEEditForm::buildForm() {
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    for (const char* caption : {"保存", "库区维护", "打印汇总报表", "生成二维码", "返回"})
        actions_ << toolBar->addAction(QString::fromUtf8(caption));
    connect(action(QStringLiteral("保存")), &QAction::triggered, this, &TQIYEEditForm::save);
    connect(action(QStringLiteral("库区维护")), &QAction::triggered, this, &TQIYEEditForm::openStorageAreas);
    connect(action(QStringLiteral("返回")), &QAction::triggered, this, [this] {
        c_.close();
        close();
    });
    // Both print actions act on the enterprise last loaded or saved, not on the code currently
    // typed.
    connect(action(QStringLiteral("打印汇总报表")), &QAction::triggered, this,
            [this] { printSummaryWorkbook(this, app::glob().editingQiye); });
    connect(action(QStringLiteral("生成二维码")), &QAction::triggered, this,
            [this] { printQrCards(this, app::glob().editingQiye); });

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

    // The whole page scrolls as one. The widget-resizable area lets the page widen with the
    // dialog.
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setWidget(page);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(toolBar);
    layout->addWidget(scroll_);
    resize(900, 700);
}

// Returns null when no action has that caption.
QAction* TQIYEEditForm::action(const QString& caption) const {
    for (QAction* a : actions_)
        if (a->text() == caption)
            return a;
    return nullptr;
}

QString TQIYEEditForm::regionCode() const { return regions_->regionCode(); }

bool TQIYEEditForm::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the code field looks the code up; a window losing the focus
    // to another window or a popup is no leaving.
    if (watched == fields_.widget(q("qyzzjgdm")) && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            codeFieldLeft();
    }
    // The event is always passed on to QDialog, so the field still loses focus as usual.
    return QDialog::eventFilter(watched, event);
}

// Forgets the current enterprise first, so a code that is not stored leaves editingQiye empty and
// 库区维护 refuses to open. A new code keeps whatever the form already shows, while a stored code
// becomes current and its row is loaded over the form.
void TQIYEEditForm::codeFieldLeft() {
    app::glob().editingQiye.clear();
    const QString code = fields_.trimmed(q("qyzzjgdm"));
    try {
        const QList<db::Row> rows =
            c_.query(QStringLiteral("SELECT * FROM tz_qiye WHERE qyzzjgdm = ?"), {code});
        if (rows.isEmpty())
            return;
        app::glob().editingQiye = code;
        loadRecord(rows.first());
    } catch (const db::Error& e) {
        app::Messages::critical(this, QStringLiteral("错误"), e.message());
    }
}

// Order matters. The table fills the plain fields, the cascade fills province, city and county,
// and then the relation and company are set with their signals blocked, so relationChanged and
// companyChanged cannot clear or refill the branches midway. The branches are then refilled for
// the loaded company and the stored branch is selected.
void TQIYEEditForm::loadRecord(const db::Row& row) {
    fields_.load(row);
    regions_->load(row.text(q("sheng")), row.text(q("shi")), row.text(q("xian")), row.text(q("xzqhdm")));
    indicators_.load(row);

    QComboBox* relation = fields_.comboBox(q("lsgx"));
    QComboBox* company = fields_.comboBox(q("yqmc"));
    QComboBox* branch = fields_.comboBox(q("fgs"));
    {
        const QSignalBlocker b1(relation), b2(company);
        const int r = relation->findText(row.text(q("lsgx")), Qt::MatchExactly | Qt::MatchCaseSensitive);
        // An unknown relation keeps the current selection rather than clearing it.
        if (r >= 0)
            relation->setCurrentIndex(r);
        // An unknown company gives index -1, no selection, which disables the branch drop-down
        // below.
        company->setCurrentIndex(company->findText(row.text(q("yqmc")), Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
    // Only 中央企业 leaves the company drop-down usable.
    company->setEnabled(relation->currentText() == kCentral);
    branch->setEnabled(company->currentIndex() >= 0);
    fillBranches();
    branch->setCurrentIndex(branch->findText(row.text(q("fgs")), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// The branches are queried from the 分公司 table for the company text shown, passed as a bound value;
// with no company selected that text is empty.
void TQIYEEditForm::fillBranches() {
    fillCombo(fields_.comboBox(q("fgs")), c_, QStringLiteral("SELECT 分公司 FROM 分公司 WHERE 公司 = ?"),
              {fields_.text(q("yqmc"))});
}

// Any change of relation clears the company and the branches. The signals are blocked so that
// clearing the company does not run companyChanged and refill the branches.
void TQIYEEditForm::relationChanged() {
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

// The branch drop-down is disabled for 其他央企, the one company the branch check exempts, and the
// branch list is refilled for any company.
void TQIYEEditForm::companyChanged() {
    fields_.comboBox(q("fgs"))->setEnabled(fields_.text(q("yqmc")) != kOtherCentral);
    try {
        fillBranches();
    } catch (const db::Error& e) {
        app::Messages::critical(this, QStringLiteral("错误"), e.message());
    }
}

// Each Check pairs a condition that is true on bad input with a message, title, icon and the
// control to focus, in the order listed here. The helpers capture column names as pointers to
// string literals, which outlive the returned lambdas.
QList<Check> TQIYEEditForm::checks() {
    auto empty = [this](const char* column) { return [this, column] { return fields_.trimmed(q(column)).isEmpty(); }; };
    auto notCount = [this](const char* column) { return [this, column] { return !isCount(fields_.trimmed(q(column))); }; };
    auto w = [this](const char* column) { return fields_.widget(q(column)); };
    // A typed name that is not an item has no code to store: refused like an empty one.
    auto notItem = [this](const char* column, const CodeList* list) {
        return [this, column, list] {
            const QString text = fields_.text(q(column));
            return text.trimmed().isEmpty() || list->indexOf(text) < 0;
        };
    };
    // toLongLong gives 0 for text that does not parse.
    auto count = [this](const char* column) { return fields_.trimmed(q(column)).toLongLong(); };
    const auto info = app::Messages::Icon::Information;
    const auto warn = app::Messages::Icon::Warning;

    return {
        {empty("qymc"), QStringLiteral("请输入企业名称"), kInputError, info, w("qymc")},
        {empty("qyzzjgdm"), QStringLiteral("请输入正确的组织机构代码"), kInputError, info, w("qyzzjgdm")},
        {empty("yzbm"), QStringLiteral("请输入邮政编码"), kInputError, info, w("yzbm")},
        {notItem("qyxzmc", &natures_), QStringLiteral("请输入企业性质 "), kInputError, info, w("qyxzmc")},
        {notItem("jyywlxmc", &businesses_), QStringLiteral("请输入经营范围"), kInputError, info, w("jyywlxmc"),
         [this] {
             QComboBox* combo = fields_.comboBox(q("jyywlxmc"));
             QPalette p = combo->palette();
             p.setColor(QPalette::Base, Qt::yellow);
             p.setColor(QPalette::Button, Qt::yellow);
             combo->setPalette(p);
         }},
        {empty("sheng"), QStringLiteral("请输入企业所在省   "), kInputError, info, w("sheng")},
        {empty("shi"), QStringLiteral("请输入企业所在市   "), kInputError, info, w("shi")},
        {empty("xian"), QStringLiteral("请输入企业所在县   "), kInputError, info, w("xian")},
        {[this] {
             // Fails only when none of the three function boxes is ticked. No control is named for
             // focus.
             return !fields_.checkBox(q("gnsx_wljd"))->isChecked() && !fields_.checkBox(q("gnsx_zxlk"))->isChecked() &&
                    !fields_.checkBox(q("gnsx_qt"))->isChecked();
         },
         QStringLiteral("请您选择功能定位"), kInputError, info, nullptr},
        {empty("xxdz"), QStringLiteral("请输入详细地址"), kInputError, info, w("xxdz")},
        {empty("fddbr"), QStringLiteral("请输入法人代表  "), kInputError, info, w("fddbr")},
        {empty("tbr"), QStringLiteral("请输入填表人"), kInputError, info, w("tbr")},
        {empty("shr"), QStringLiteral("请输入审核人"), kInputError, info, w("shr")},
        {notCount("cyry"), QStringLiteral("请输入正确的从业人员数"), kInputError, info, w("cyry")},
        {notCount("bgy"), QStringLiteral("请输入正确的粮油保管员人数"), kInputError, info, w("bgy")},
        {notCount("czlybgy"), QStringLiteral("请输入正确的持证粮油保管员人数"), kInputError, info, w("czlybgy")},
        {notCount("jhyy"), QStringLiteral("请输入正确的粮油质量检验员人数"), kInputError, info, w("jhyy")},
        // Stored as a whole number like the other counts, so checked like them.
        {notCount("czlyzljyy"), QStringLiteral("请输入正确的持证质量检验员人数"), kInputError, info, w("czlyzljyy")},
        {[this] {
             // A branch is required only for a central enterprise whose company is not 其他央企.
             return fields_.text(q("lsgx")) == kCentral && fields_.text(q("yqmc")) != kOtherCentral &&
                    fields_.trimmed(q("fgs")).isEmpty();
         },
         QStringLiteral("请选择分公司"), kInputError, info, w("fgs")},
        {[count] { return count("czlybgy") > count("bgy"); },
         QStringLiteral("持证粮油保管员人数 不能大于粮油保管员人数"), kInputError, info, w("czlybgy")},
        {[count] { return count("czlyzljyy") > count("jhyy"); },
         QStringLiteral("持证粮油质量检验员人数 不能大于粮油质量检验员人数"), kInputError, info, w("czlyzljyy")},
        {[this] {
             // An empty mailbox is allowed; only a non-empty one must pass IsEmail.
             const QString mail = fields_.trimmed(q("qyyx"));
             return !mail.isEmpty() && !fields::IsEmail(mail);
         },
         QStringLiteral("请输入正确的邮箱地址"), kInputError, info, w("qyyx")},
        // Every save of a stored enterprise asks, editing included.
        {[this] {
             // isValid tells whether the SELECT returned a row. The check fails only when the code
             // is stored and the clerk answers no, and it carries no message of its own.
             const bool stored = c_.scalar(QStringLiteral("SELECT 1 FROM tz_qiye WHERE qyzzjgdm = ?"),
                                           {fields_.trimmed(q("qyzzjgdm"))})
                                     .isValid();
             return stored && !app::Messages::question(this, kAsk, QStringLiteral("此企业已存在,是否覆盖原数据？"));
         },
         QString()},
        {[this] { return fields_.trimmed(q("qyzzjgdm")).size() != 9; },
         QStringLiteral("单位组织机构代码长度应为九位！"), kAsk, warn, nullptr},
        {[this] { return regions_->regionCode().trimmed().size() != 6; }, QStringLiteral("省市县填写有误！"), kAsk, warn,
         nullptr},
        {[this] {
             // A postcode must be six characters and all digits: "10008" fails on length, and
             // "1000a8" fails on digits.
             const QString postcode = fields_.trimmed(q("yzbm"));
             return postcode.size() != 6 || !fields::IsAllDigits(postcode);
         },
         QStringLiteral("邮政编码填写有误！"), kAsk, warn, nullptr},
    };
}

// Looks the row up by code to choose between UPDATE and INSERT. It then builds one column list and
// one parameter list from the field table plus the derived columns, so both statements bind in the
// same order: columns a and b with a stored rowid give "UPDATE tz_qiye SET a = ?, b = ? WHERE
// rowid = ?", with the rowid bound last.
void TQIYEEditForm::write() {
    const QString code = fields_.trimmed(q("qyzzjgdm"));
    const QVariant rowid =
        c_.scalar(QStringLiteral("SELECT rowid FROM tz_qiye WHERE qyzzjgdm = ? LIMIT 1"), {code});

    QList<QPair<QString, QVariant>> values = fields_.values();
    values.append({QStringLiteral("xzqhdm"), regions_->regionCode()});
    // The stored codes are found from the names shown, through their position in the code lists.
    values.append({QStringLiteral("qyxzbh"), natures_.codeAt(natures_.indexOf(fields_.text(q("qyxzmc"))))});
    values.append(
        {QStringLiteral("jyywlxbh"), businesses_.codeAt(businesses_.indexOf(fields_.text(q("jyywlxmc"))))});
    // "No subsidy" is only ever set: ticking a box later keeps what is stored.
    bool anySubsidy = false;
    for (const char* column : {"bzzj_gj", "bzzj_sheng", "bzzj_shi", "bzzj_xian"})
        anySubsidy = anySubsidy || fields_.checkBox(q(column))->isChecked();
    if (!anySubsidy)
        values.append({QStringLiteral("bzzj_fou"), 1});
    // xgsj gets the current time only when an existing row is updated; an insert leaves it out.
    if (rowid.isValid())
        values.append({QStringLiteral("xgsj"), dateTimeText(QDateTime::currentDateTime())});

    QStringList columns;
    QVariantList params;
    // Columns keep table order and then the derived ones, and params line up with them one to one.
    for (const auto& [column, value] : values) {
        columns << column;
        params << value;
    }
    if (rowid.isValid()) {
        params << rowid;
        c_.exec(QStringLiteral("UPDATE tz_qiye SET %1 = ? WHERE rowid = ?").arg(columns.join(QStringLiteral(" = ?, "))),
                params);
    } else {
        // One placeholder per column, so the counts always agree.
        QStringList marks(columns.size(), QStringLiteral("?"));
        c_.exec(QStringLiteral("INSERT INTO tz_qiye (%1) VALUES (%2)")
                    .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                params);
    }
}

// A database error from the checks or the write shows a message and returns false. On success the
// saved code becomes the current enterprise, so the print and 库区维护 actions act on it. It then
// waits through app::Dialogs::wait with config.freshTime2, shows the success message and emits
// saved().
bool TQIYEEditForm::save() {
    try {
        if (!runChecks(this, checks()))
            return false;
        write();
    } catch (const db::Error& e) {
        app::Messages::critical(this, QStringLiteral("错误"), e.message());
        return false;
    }
    app::glob().editingQiye = fields_.text(q("qyzzjgdm"));
    app::Dialogs::wait(app::glob().config.freshTime2);
    app::Messages::warning(this, kAsk, QStringLiteral("数据保存成功！"));
    emit saved();
    return true;
}

void TQIYEEditForm::openStorageAreas() {
    // Refuses when no enterprise is current, which is when none has been loaded or saved since the
    // code was last left.
    if (app::glob().editingQiye.isEmpty()) {
        app::Messages::critical(this, kAsk, QStringLiteral("企业信息为空，请先添加企业信息或选择已有企业！"));
        return;
    }
    // The storage-area windows open here once they exist.
}

// Reloads only the indicator controls from the stored row, so the other fields keep any unsaved
// edits. An empty argument means the current enterprise.
void TQIYEEditForm::refreshIndicators(const QString& qyzzjgdm) {
    const QString code = qyzzjgdm.isEmpty() ? app::glob().editingQiye : qyzzjgdm;
    try {
        const QList<db::Row> rows = c_.query(QStringLiteral("SELECT * FROM tz_qiye WHERE qyzzjgdm = ?"), {code});
        if (!rows.isEmpty())
            indicators_.load(rows.first());
    } catch (const db::Error& e) {
        app::Messages::critical(this, QStringLiteral("错误"), e.message());
    }
}

// Accept, reject and closing the dialog all pass through done(), so closed() is emitted and the
// connection closed before the result is set.
void TQIYEEditForm::done(int result) {
    emit closed();
    c_.close();
    QDialog::done(result);
}

}  // namespace entry
