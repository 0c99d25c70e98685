/*
 * Holds the table of screenshots. Each entry has a picture name, the edition the session must run
 * as, and a function that builds its window over the sample survey and grabs it. Most functions
 * construct a window on the stack, prepare it by filling fields, refreshing a list or setting the
 * session's summary scope, and pass it to grabWindow. The main-window shots go through a real
 * login, so the picture shows the window that login opens. make_screenshots calls SampleHome::use
 * before each take, and that call also discards session changes made by the summary shots.
 */
#include "screenshots/Shots.h"

#include <QLineEdit>
#include <QPushButton>

#include "app/LoginDialog.h"
#include "app/MainWindow.h"
#include "app/UserEditDialog.h"
#include "entry/BayCargoWindow.h"
#include "entry/WarehouseEditor.h"
#include "entry/StorageAreaEditor.h"
#include "entry/EnterpriseEditor.h"
#include "entry/EnterpriseQueryWindow.h"
#include "entry/TankEditor.h"
#include "exchange/window/ImportPackageWindow.h"
#include "exchange/window/MakePackageWindow.h"
#include "reports/window/SummaryTableWindow.h"
#include "reports/window/SummaryLevelDialog.h"
#include "reports/ReportCatalogue.h"
#include "screenshots/Grab.h"
#include "settings/Glob.h"

namespace screenshots {

namespace {

// The enterprise code that SampleHome writes; the editors here open the sample's records by it.
const QString kSample = QStringLiteral("MA1234567");

// Looks up a line edit by object name. If the form has no edit of that name, nothing happens, and
// the picture shows the field as the form left it.
void fill(QWidget& w, const char* name, const QString& text) {
    if (auto* edit = w.findChild<QLineEdit*>(QString::fromLatin1(name)))
        edit->setText(text);
}

QImage login() {
    app::LoginDialog form;
    fill(form, "UserName", QStringLiteral("admin"));
    fill(form, "Password", QString());
    return grabWindow(form);
}

// The main window as a login opens it, so its caption is the real one.
QImage mainWindow(const char* openMenu) {
    // The runner gets the main window that login() opens and grabs it while it exists; `picture`
    // is captured by reference to carry the image out. If the runner is never called, `picture`
    // stays null, and make_screenshots rejects a null picture.
    app::LoginDialog form;
    fill(form, "UserName", QStringLiteral("admin"));
    fill(form, "Password", QStringLiteral("123456"));
    QImage picture;
    form.setMainWindowRunner(
        [&](app::MainWindow& main) { picture = grabWithMenu(main, main.menu(QString::fromUtf8(openMenu))); });
    form.login();
    return picture;
}

QImage userEdit() {
    app::UserEditDialog form;
    return grabWindow(form);
}

QImage enterpriseList() {
    entry::EnterpriseQueryWindow form;
    // The list is filled before the grab.
    form.refreshList();
    return grabWindow(form);
}

QImage enterpriseEditor() {
    entry::EnterpriseEditor form(kSample);
    return grabWindow(form);
}

// The sample's storage area 001 of 鼓楼区, as its editor hands it on.
entry::StorageAreaRef sampleArea() { return {kSample, QStringLiteral("001"), QStringLiteral("320302")}; }

QImage storageAreaEditor() {
    entry::StorageAreaEditor form(kSample, QStringLiteral("001"));
    return grabWindow(form);
}

QImage warehouseEditor() {
    // Warehouse 001 of storage area 001, the first warehouse that writeSurvey writes.
    entry::WarehouseEditor form(sampleArea(), QStringLiteral("001"));
    return grabWindow(form);
}

QImage baysAndPositions() {
    // The bays and cargo positions of warehouse 001 in storage area 001.
    entry::BayCargoWindow form(kSample, QStringLiteral("001"), QStringLiteral("001"));
    return grabWindow(form);
}

QImage tankEditor() {
    entry::TankEditor form(sampleArea(), QStringLiteral("001"));
    return grabWindow(form);
}

QImage makeData() {
    exchange::MakePackageWindow form;
    return grabWindow(form);
}

QImage importData() {
    exchange::ImportPackageWindow form;
    return grabWindow(form);
}

QImage summaryLevel() {
    reports::SummaryLevelDialog form;
    return grabWindow(form);
}

// Table 11 over the sample, as the level of the sample's userinfo sets it.
QImage summaryTable() {
    // Puts the same city level on the session that writeSurvey stores in userinfo. The next use()
    // call replaces the session, so these values do not carry into later shots.
    settings::Session& s = settings::glob();
    s.summaryLevel = QStringLiteral("地级汇总");
    s.summaryRegionCode = QStringLiteral("320300");
    s.summaryProvince = QStringLiteral("江苏省");
    s.summaryCity = QStringLiteral("徐州市");
    // Dereferenced at once, so table 11 must exist in the catalogue.
    reports::SummaryTableWindow form(*reports::reportByNumber(11));
    return grabWindow(form);
}

// Table 1 of the whole country on a full-HD desktop: 15 columns and the 31
// provinces, beside the chart of every province's number of enterprises.
QImage nationalTable() {
    settings::Session& s = settings::glob();
    // The national level names no region, so each region field of the session is cleared.
    s.summaryLevel = QStringLiteral("国家汇总");
    s.summaryRegionCode.clear();
    s.summaryProvince.clear();
    s.summaryCity.clear();
    s.summaryCounty.clear();
    reports::SummaryTableWindow form(*reports::reportByNumber(1));
    // Clears any maximized or full-screen state the window may take, so the resize sets the
    // picture's size.
    form.setWindowState(Qt::WindowNoState);
    form.resize(1600, 900);
    return grabWindow(form);
}

}  // namespace

// Built once, on the first call. Pictures are made in this order, and every name here must also
// appear in the screenshot list.
const QList<Shot>& shots() {
    static const QList<Shot> all = {
        {QStringLiteral("login.png"), Edition::Enterprise, login},
        {QStringLiteral("useredit.png"), Edition::Enterprise, userEdit},
        {QStringLiteral("main-enterprise.png"), Edition::Enterprise, [] { return mainWindow("数据维护"); }},
        {QStringLiteral("main-summary.png"), Edition::Summary, [] { return mainWindow("统计报表"); }},
        {QStringLiteral("qiye-list.png"), Edition::Enterprise, enterpriseList},
        {QStringLiteral("qiye-edit.png"), Edition::Enterprise, enterpriseEditor},
        {QStringLiteral("kd-edit.png"), Edition::Enterprise, storageAreaEditor},
        {QStringLiteral("cf-edit.png"), Edition::Enterprise, warehouseEditor},
        {QStringLiteral("ajhw.png"), Edition::Enterprise, baysAndPositions},
        {QStringLiteral("yg-edit.png"), Edition::Enterprise, tankEditor},
        {QStringLiteral("makedata.png"), Edition::Enterprise, makeData},
        {QStringLiteral("importdata.png"), Edition::Summary, importData},
        {QStringLiteral("hzjb.png"), Edition::Summary, summaryLevel},
        {QStringLiteral("report.png"), Edition::Summary, summaryTable},
        {QStringLiteral("report-national.png"), Edition::Summary, nationalTable},
    };
    return all;
}

// Empty: every listed picture must have its own entry in shots().
const QStringList& notYetMade() {
    // Every window the pages show is grabbed now; a window added later goes
    // here until its line above exists.
    static const QStringList names;
    return names;
}

}  // namespace screenshots
