/*
 * Runs the main menu window of a session. The constructor builds the title, the edition label, the
 * first-step hint and a progress bar, then the menus, whose menus and items are recorded by
 * caption in menus_ and items_. applyEdition then shows or hides whole menus by edition and by
 * whether a summary level is set. Most items open a modal window on the stack. Backup, restore and
 * clear each hold a ConnectionsClosed for their whole run, so every registered connection is
 * closed while the database file changes and is reopened on any return.
 */
#include "app/MainWindow.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AboutDialog.h"
#include "app/Maintenance.h"
#include "app/UserEditDialog.h"
#include "audit/window/AuditWindow.h"
#include "audit/window/PackageAudit.h"
#include "db/Connection.h"
#include "entry/EnterpriseQueryWindow.h"
#include "exchange/window/ImportHistoryWindow.h"
#include "exchange/window/ImportPackageWindow.h"
#include "exchange/window/MakePackageWindow.h"
#include "reports/window/ReportIndexProgress.h"
#include "reports/window/SummaryTableWindow.h"
#include "reports/window/SummaryLevelDialog.h"
#include "reports/ReportCatalogue.h"
#include "reports/SummaryScope.h"
#include "settings/Glob.h"
#include "widgets/Dialogs.h"
#include "widgets/HelpWindow.h"
#include "widgets/KeepOpenOnEscape.h"
#include "widgets/Messages.h"

namespace app {

namespace {

const QString kAsk = QStringLiteral("操作提示");
const QString kResult = QStringLiteral("消息！");
// This is shown when a maintenance step failed and gave no reason of its own.
const QString kUnusable = QStringLiteral("数据库目前不可使用，请重新启动本系统后再试！");

// Backup, restore and clear replace the database file: no connection may
// stay open meanwhile, and every window gets its settings back afterwards.
class ConnectionsClosed {
  public:
    // The object is constructed on the first line of each maintenance method, so even the
    // confirmation question runs with every connection closed. The destructor reopens them on
    // every return path, cancellations included.
    ConnectionsClosed() { db::Registry::closeAll(); }
    ~ConnectionsClosed() { db::Registry::reopenAll(); }
};

// Restore and clear tell the clerk why they changed nothing when the safety
// copy could not be had; true when `outcome` was such a case.
bool reportSafetyCopy(QWidget* parent, maintenance::Outcome outcome) {
    // Only the two safety-copy outcomes are reported here. Every other outcome returns false,
    // leaving it to the caller's own switch.
    switch (outcome) {
        case maintenance::Outcome::NoSafetyCopy:
            widgets::Messages::information(
                parent, kResult,
                QStringLiteral("无法为当前数据库做安全备份(ccdata.db.bk)，数据库可能正被另一个"
                               "程序使用，数据库未做任何更改，请稍后再试！"));
            return true;
        case maintenance::Outcome::UnsoundSafetyCopy:
            widgets::Messages::information(
                parent, kResult,
                QStringLiteral("当前数据库的安全备份(ccdata.db.bk)未通过完整性检查，当前数据库"
                               "可能已损坏，数据库未做任何更改！"));
            return true;
        default:
            return false;
    }
}

// The values a restore took as they were although an import would refuse
// them: the clerk should mend them before the next package.
QString listedValuesText(const maintenance::Result& r) {
    // listed may hold fewer entries than listedTotal. With a total of 12 and 10 listed, the text
    // shows 12 in its first line, then the 10 entries and "……".
    QString text = QStringLiteral("恢复的数据中有 %1 处数值超出了本系统的要求（早期版本曾允许录入），已照原样恢复，"
                                  "请在制作上报文件之前修改：\n")
                       .arg(r.listedTotal);
    text += r.listed.join(u'\n');
    if (r.listedTotal > r.listed.size())
        text += QStringLiteral("\n……");
    return text;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Skelvar"));
    setObjectName(QStringLiteral("MainForm"));
    resize(820, 520);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);

    auto* title = new QLabel(QStringLiteral("Skelvar"), this);
    title->setObjectName(QStringLiteral("TitleLabel"));
    QFont big = title->font();
    big.setPointSize(big.pointSize() * 3);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    editionLabel_ = new QLabel(this);
    editionLabel_->setObjectName(QStringLiteral("EditionLabel"));
    editionLabel_->setAlignment(Qt::AlignCenter);
    QFont mid = editionLabel_->font();
    mid.setPointSize(mid.pointSize() * 2);
    editionLabel_->setFont(mid);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_->hide();
    layout->addStretch();
    layout->addWidget(title);
    layout->addWidget(editionLabel_);
    // The hint is built before applyEdition runs, so hint_ is already set when applyEdition shows
    // or hides it.
    layout->addWidget(buildFirstStepHint());
    layout->addStretch();
    layout->addWidget(progress_);

    // The order matters: applyEdition looks menus up by caption and uses each result directly, so
    // every menu it names must already be registered by buildMenus.
    buildMenus();
    applyEdition();
    // Only "退出" and the close box end the program.
    widgets::KeepOpenOnEscape::install(this);
    // Start from a clean slate: every window's connection opens again at its
    // next statement.
    db::Registry::closeAll();
    db::Registry::reopenAll();
    // An office's database from before the report indexes gets them now,
    // under a progress dialog, rather than during its first summary table.
    if (settings::glob().config.summaryEdition()) {
        // This connection lives only while the missing report indexes are added, and it closes at
        // the end of the block.
        db::Connection c;
        reports::addMissingReportIndexes(this, c);
    }
}

QMenu* MainWindow::addMenu(QMenuBar* bar, const QString& caption, const QString& objectName) {
    QMenu* m = bar->addMenu(caption);
    m->setObjectName(objectName);
    // Menus are keyed by their displayed text. applyEdition and clearDatabase find them by that
    // text, so renaming a menu means changing those caption lists too, and a repeated caption
    // replaces the earlier entry.
    menus_.insert(caption, m);
    return m;
}

QAction* MainWindow::addItem(QMenu* menu, const QString& caption, const QString& objectName) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(objectName);
    // Items are keyed by caption in the same way, and "退出" is inserted by hand because it bypasses
    // this helper.
    items_.insert(caption, a);
    return a;
}

void MainWindow::addReportItems(QMenu* menu, int first, int last) {
    // The range is inclusive, so 1 to 10 gives ten items. reportByNumber's result is used without
    // a check, so every number in the range must name a report.
    for (int number = first; number <= last; ++number) {
        const reports::ReportDefinition& r = *reports::reportByNumber(number);
        QAction* a = addItem(menu, r.menuCaption, r.className);
        // The lambda keeps a reference to the catalogue entry. The session's report title is set
        // before the window is built, and the window runs modally on the stack.
        connect(a, &QAction::triggered, this, [this, &r] {
            settings::glob().reportTitle = r.title;
            reports::SummaryTableWindow form(r, this);
            form.exec();
        });
    }
}

void MainWindow::openSummaryLevel() {
    reports::SummaryLevelDialog form(this);
    // When the dialog saves, menu visibility is redone. The title changes only when a non-empty
    // level is now set.
    connect(&form, &reports::SummaryLevelDialog::saved, this, [this] {
        const settings::Session& s = settings::glob();
        applyEdition();
        if (!s.summaryLevel.trimmed().isEmpty())
            setWindowTitle(reports::summaryCaption(
                {s.summaryLevel, s.summaryRegionCode, s.summaryProvince, s.summaryCity, s.summaryCounty}));
    });
    form.exec();
}

void MainWindow::buildMenus() {
    // The menu bar was set on the layout in the constructor and is recovered here from the layout.
    auto* bar = qobject_cast<QMenuBar*>(layout()->menuBar());

    QMenu* level = addMenu(bar, QStringLiteral("汇总级别"), QStringLiteral("N1"));
    connect(addItem(level, QStringLiteral("设置汇总级别"), QStringLiteral("N11")), &QAction::triggered, this,
            &MainWindow::openSummaryLevel);

    QMenu* dataMenu = addMenu(bar, QStringLiteral("数据维护"), QStringLiteral("N2"));
    QAction* query = addItem(dataMenu, QStringLiteral("专项调查基本情况"), QStringLiteral("N21"));
    connect(query, &QAction::triggered, this, &MainWindow::openEnterpriseQuery);

    QMenu* reports = addMenu(bar, QStringLiteral("统计报表"), QStringLiteral("N3"));
    QMenu* basic = reports->addMenu(QStringLiteral("基本情况汇总"));
    // Submenus are made with QMenu::addMenu, not the helper, so they are registered in menus_ by
    // hand under their titles.
    basic->setObjectName(QStringLiteral("N31"));
    menus_.insert(basic->title(), basic);
    addReportItems(basic, 1, 10);
    QMenu* facilities = reports->addMenu(QStringLiteral("仓房(油罐)汇总"));
    facilities->setObjectName(QStringLiteral("N32"));
    menus_.insert(facilities->title(), facilities);
    // The two ranges cover report numbers 1 to 27, split between the basic summary menu and the
    // facilities menu.
    addReportItems(facilities, 11, 27);

    // The audit looks at what the office sums, or at what the enterprise enters.
    QMenu* auditMenu = settings::glob().config.summaryEdition() ? reports : dataMenu;
    connect(addItem(auditMenu, QStringLiteral("数据审核"), QStringLiteral("NAudit")), &QAction::triggered, this,
            [this] {
                audit::AuditWindow form(this);
                form.exec();
            });

    QMenu* transfer = addMenu(bar, QStringLiteral("数据传输"), QStringLiteral("N4"));
    connect(addItem(transfer, QStringLiteral("制作上报文件"), QStringLiteral("N41")), &QAction::triggered, this,
            [this] {
                exchange::MakePackageWindow form(this);
                // In the enterprise edition the audit is added to the package window before it
                // runs.
                if (!settings::glob().config.summaryEdition())
                    audit::showAuditInPackageWindow(form);
                form.exec();
            });
    connect(addItem(transfer, QStringLiteral("上报数据入库"), QStringLiteral("N42")), &QAction::triggered, this,
            [this] {
                exchange::ImportPackageWindow form(this);
                form.exec();
            });
    // What each import changed, and taking one back; the enterprise edition
    // keeps the same journal of its own workbook imports.
    connect(addItem(transfer, QStringLiteral("导入记录"), QStringLiteral("N43")), &QAction::triggered, this, [this] {
        // The history window is given the session's program folder as it is at the moment the item
        // is clicked.
        exchange::ImportHistoryWindow form(settings::glob().programFolder, this);
        form.exec();
    });

    QMenu* system = addMenu(bar, QStringLiteral("系统设置"), QStringLiteral("N5"));
    connect(addItem(system, QStringLiteral("用户管理"), QStringLiteral("N51")), &QAction::triggered, this,
            &MainWindow::openUserMaintenance);
    connect(addItem(system, QStringLiteral("备份"), QStringLiteral("N52")), &QAction::triggered, this,
            &MainWindow::backupDatabase);
    connect(addItem(system, QStringLiteral("恢复"), QStringLiteral("N53")), &QAction::triggered, this,
            &MainWindow::restoreDatabase);
    connect(addItem(system, QStringLiteral("清空"), QStringLiteral("N54")), &QAction::triggered, this,
            &MainWindow::clearDatabase);

    QMenu* help = addMenu(bar, QStringLiteral("帮助"), QStringLiteral("N6"));
    connect(addItem(help, QStringLiteral("指标解释"), QStringLiteral("N61")), &QAction::triggered, this,
            [this] { openHelp(QStringLiteral("指标解释.html")); });
    connect(addItem(help, QStringLiteral("使用说明"), QStringLiteral("N62")), &QAction::triggered, this, [this] {
        openHelp(settings::glob().config.summaryEdition() ? QStringLiteral("Dornaq使用手册 - 汇总版.html")
                                                          : QStringLiteral("Dornaq使用手册.html"));
    });
    connect(addItem(help, QStringLiteral("数据审核规则"), QStringLiteral("NAuditRules")), &QAction::triggered, this,
            [this] { openHelp(QStringLiteral("数据审核规则.html")); });
    connect(addItem(help, QStringLiteral("关于"), QStringLiteral("N63")), &QAction::triggered, this,
            &MainWindow::showAbout);

    // "退出" sits directly on the bar as an action. Closing the dialog ends its exec(), and the
    // login window then closes and ends the program.
    QAction* quit = bar->addAction(QStringLiteral("退出"));
    quit->setObjectName(QStringLiteral("N7"));
    items_.insert(quit->text(), quit);
    connect(quit, &QAction::triggered, this, &QDialog::close);
}

void MainWindow::applyEdition() {
    const bool summary = settings::glob().config.summaryEdition();
    editionLabel_->setText(summary ? QStringLiteral("汇总版") : QStringLiteral("企业版"));
    const bool levelSet = !settings::glob().summaryLevel.trimmed().isEmpty();
    // The outcome, case by case. Enterprise edition: the work menus show, and the level menu,
    // reports menu and hint are hidden. Summary edition with no level: only the level menu and the
    // hint show. Summary edition with a level: every menu shows and the hint is hidden.
    const bool work = !summary || levelSet;
    menus_.value(QStringLiteral("汇总级别"))->menuAction()->setVisible(summary);
    menus_.value(QStringLiteral("统计报表"))->menuAction()->setVisible(summary && levelSet);
    for (const char* caption : {"数据维护", "数据传输", "系统设置"})
        menus_.value(QString::fromUtf8(caption))->menuAction()->setVisible(work);
    // hint_ is null only until buildFirstStepHint has run.
    if (hint_)
        hint_->setVisible(!work);
}

// The pages open in the program's own help window, so help works on a desk
// without a browser; one window serves every page and stays open beside
// the others.
void MainWindow::openHelp(const QString& file) {
    // The help window is created once, on first use, and parented to this window. When open()
    // fails it is not shown, and it is not raised either.
    if (!help_)
        help_ = new widgets::HelpWindow(settings::glob().docFolder(), this);
    if (!help_->open(file))
        return;
    help_->show();
    help_->raise();
    help_->activateWindow();
}

// A summary edition without a summary level offers only "汇总级别", "帮助"
// and "退出": the window says what to do first and offers to do it.
QWidget* MainWindow::buildFirstStepHint() {
    // The hint starts hidden, and only applyEdition shows it.
    hint_ = new QWidget(this);
    hint_->setObjectName(QStringLiteral("FirstStepHint"));
    auto* text = new QLabel(QStringLiteral("使用汇总版之前，请先设置汇总级别：选择本单位的汇总级别（国家、省、地市或县）"
                                           "和所在地区。设置后才会出现“数据维护”“统计报表”“数据传输”和“系统设置”"
                                           "菜单。"),
                            hint_);
    text->setObjectName(QStringLiteral("FirstStepText"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    auto* go = new QPushButton(QStringLiteral("设置汇总级别"), hint_);
    go->setObjectName(QStringLiteral("FirstStepButton"));
    // Buttons in a dialog are auto-default, so this one is turned off to keep Enter from opening
    // the level dialog.
    go->setAutoDefault(false);
    connect(go, &QPushButton::clicked, this, &MainWindow::openSummaryLevel);
    auto* box = new QVBoxLayout(hint_);
    box->addWidget(text);
    box->addWidget(go, 0, Qt::AlignCenter);
    hint_->hide();
    return hint_;
}

void MainWindow::showAbout() {
    AboutDialog about(this);
    about.exec();
}

void MainWindow::openUserMaintenance() {
    UserEditDialog form(this);
    form.exec();
}

void MainWindow::openEnterpriseQuery() {
    entry::EnterpriseQueryWindow form(this);
    form.exec();
}

void MainWindow::backupDatabase() {
    ConnectionsClosed closed;
    if (!widgets::Messages::question(this, kAsk, QStringLiteral("请确认是否要进行数据备份！")))
        return;
    // The proposed name starts in the program folder, and the .bak suffix is the default
    // extension.
    const QString target = widgets::Dialogs::saveFileName(
        this, widgets::Dialogs::SaveKind::Backup, QStringLiteral("备份"), settings::glob().programFolder + maintenance::proposedBackupName(),
        QStringLiteral("备份文件 (*.bak)"), QStringLiteral("bak"));
    if (target.isEmpty()) {
        widgets::Messages::information(this, kResult, QStringLiteral("数据备份取消！"));
        return;
    }
    // A target that is the database in use is refused before anything is written.
    if (maintenance::isLiveDatabaseFile(target)) {
        widgets::Messages::information(this, kResult,
                                       QStringLiteral("不能备份到本系统正在使用的数据库文件，请选择其他文件名！"));
        return;
    }
    const maintenance::Result result = maintenance::backup(target);
    // There are three cases: Done; UnsoundCopy, where the file was written but failed its
    // integrity check; and any other outcome, which shows the reason and target when there is a
    // reason and kUnusable when there is none.
    switch (result.outcome) {
        case maintenance::Outcome::Done:
            widgets::Messages::information(this, kResult, QStringLiteral("数据备份成功！"));
            break;
        case maintenance::Outcome::UnsoundCopy:
            widgets::Messages::information(
                this, kResult, QStringLiteral("备份文件未通过完整性检查，当前数据库可能已损坏，请勿依靠这份备份！"));
            break;
        default:
            if (result.reason.isEmpty())
                widgets::Messages::information(this, kResult, kUnusable);
            else
                widgets::Messages::information(
                    this, kResult, QStringLiteral("数据备份失败，没有写入 %1：%2").arg(target, result.reason));
            break;
    }
}

void MainWindow::restoreDatabase() {
    ConnectionsClosed closed;
    if (!widgets::Messages::question(this, kAsk, QStringLiteral("请确认是否要进行数据恢复！")))
        return;
    const QString source = widgets::Dialogs::openFileName(this, QStringLiteral("恢复"), settings::glob().programFolder);
    if (source.isEmpty()) {
        widgets::Messages::information(this, kResult, QStringLiteral("数据恢复取消！"));
        return;
    }
    const maintenance::Result result = maintenance::restore(source);
    // The safety-copy outcomes are checked first. Each shows its own message and returns before
    // the switch below.
    if (reportSafetyCopy(this, result.outcome))
        return;
    switch (result.outcome) {
        case maintenance::Outcome::Done:
            widgets::Messages::information(this, kResult, QStringLiteral("数据恢复成功！"));
            // The list of out-of-range values follows the success message, and only after a
            // successful restore.
            if (!result.listed.isEmpty())
                widgets::Messages::information(this, kResult, listedValuesText(result));
            break;
        case maintenance::Outcome::Refused:
            // Nothing was touched: a restart would not help, another file would.
            if (result.problems.isEmpty())
                widgets::Messages::information(this, kResult,
                                               QStringLiteral("所选文件不是本系统的数据库备份，数据库未做任何更改。"));
            else
                widgets::Messages::information(this, kResult,
                                               QStringLiteral("所选文件不能用于恢复：%1。数据库未做任何更改。")
                                                   .arg(result.problems.join(QStringLiteral("；"))));
            break;
        default:
            if (result.reason.isEmpty())
                widgets::Messages::information(this, kResult, kUnusable);
            else
                widgets::Messages::information(
                    this, kResult, QStringLiteral("数据恢复失败：%1。数据库未做任何更改。").arg(result.reason));
            break;
    }
}

void MainWindow::clearDatabase() {
    ConnectionsClosed closed;
    if (!widgets::Messages::question(this, kAsk,
                                     QStringLiteral("请确认是否要清空数据！此操作会清空所有数据(包括照片文件)，"
                                                    "请注意备份之前的数据，防止数据丢失！")))
        return;
    const maintenance::Outcome cleared = maintenance::clearDatabase();
    // The same safety-copy messages as for restore are shown here, and either one stops before any
    // other message.
    if (reportSafetyCopy(this, cleared))
        return;
    if (cleared != maintenance::Outcome::Done) {
        widgets::Messages::information(this, kResult, kUnusable);
        return;
    }
    // After a successful clear in the summary edition, the four work menus are hidden and the
    // title is reset. The level menu and help stay visible.
    if (settings::glob().config.summaryEdition()) {
        // The blank database has no summary level: only "汇总级别", help and
        // quit stay until one is set.
        for (const char* caption : {"数据维护", "统计报表", "数据传输", "系统设置"})
            menus_.value(QString::fromUtf8(caption))->menuAction()->setVisible(false);
        setWindowTitle(QStringLiteral("Skelvar-汇总版"));
    }
    // The photos are kept aside (upload/images.bk) until the next clear, as
    // ccdata.db.bk keeps the database.
    if (!maintenance::removePhotoFolder())
        widgets::Messages::information(
            this, kResult, QStringLiteral("照片目录删除失败，请手动删除安装目录下的\\upload\\images目录！"));
    widgets::Messages::information(this, kResult, QStringLiteral("数据清空成功！"));
}

}  // namespace app
