/*
 * Lets the user pick a summary level and, as that level needs, a province, city and county, stores
 * the choice in the first userinfo row and copies it into the session. The constructor builds the
 * lists and calls open(), which reads the stored row and fills the lists it names. Each activated
 * signal then fills the next list by code prefix and sets the hidden code_ field to the code of
 * the latest region chosen. save() checks that every enabled list has a choice, writes through
 * store(), updates settings::glob() and emits saved(); done() closes conn_ however the dialog
 * ends.
 */
#include "reports/window/SummaryLevelDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "settings/Glob.h"
#include "widgets/Failure.h"
#include "widgets/Messages.h"
#include "reports/SummaryScope.h"

namespace reports {

namespace {

QComboBox* makeList(QWidget* parent, const QString& objectName) {
    auto* list = new QComboBox(parent);
    list->setObjectName(objectName);
    // Not editable, so the current text is always one of the items filled in.
    list->setEditable(false);
    list->setMinimumWidth(220);
    return list;
}

// Fills a list with names, keeping each code beside its name.
void fillList(QComboBox* list, const QList<db::Row>& rows) {
    list->clear();
    for (const db::Row& r : rows)
        list->addItem(r.text(1), r.text(0));
    // No item is chosen after a fill, so save() rejects an enabled list the user has not picked
    // from.
    list->setCurrentIndex(-1);
}

// findText gives -1 for a name not in the list, which clears the selection rather than keeping an
// earlier one.
void select(QComboBox* list, const QString& name) { list->setCurrentIndex(list->findText(name)); }

}  // namespace

SummaryLevelDialog::SummaryLevelDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("HzjbForm"));
    setWindowTitle(QStringLiteral("汇总级别设置"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("汇总级别设置"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    QFont big = heading->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    heading->setFont(big);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    auto* form = new QFormLayout;
    level_ = makeList(this, QStringLiteral("LevelList"));
    province_ = makeList(this, QStringLiteral("ProvinceList"));
    city_ = makeList(this, QStringLiteral("CityList"));
    county_ = makeList(this, QStringLiteral("CountyList"));
    form->addRow(QStringLiteral("汇总级别："), level_);
    form->addRow(QStringLiteral("省："), province_);
    form->addRow(QStringLiteral("地市："), city_);
    form->addRow(QStringLiteral("县："), county_);
    layout->addLayout(form);
    // Hidden: holds the chosen region's code for regionCode() and for store() to write as hzxzqh.
    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("RegionCode"));
    code_->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    buttons->addWidget(ok);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &SummaryLevelDialog::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(level_, &QComboBox::activated, this, &SummaryLevelDialog::chooseLevel);
    connect(province_, &QComboBox::activated, this, &SummaryLevelDialog::chooseProvince);
    connect(city_, &QComboBox::activated, this, &SummaryLevelDialog::chooseCity);
    connect(county_, &QComboBox::activated, this, &SummaryLevelDialog::chooseCounty);

    // A database failure here is shown and the dialog still opens, with whatever lists were filled
    // before it.
    try {
        open();
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
}

QString SummaryLevelDialog::regionCode() const { return code_->text(); }

// Shows the stored choice: each region list that has a stored name is filled
// and set to it, the others stay disabled.
void SummaryLevelDialog::open() {
    // The lowest rowid is the same row that store() updates.
    const QList<db::Row> rows =
        conn_.query(QStringLiteral("SELECT hzjb, hzxzqh, sheng, shi, xian FROM userinfo ORDER BY rowid LIMIT 1"));
    const db::Row stored = rows.isEmpty() ? db::Row() : rows.first();
    const QString sheng = stored.text(2), shi = stored.text(3), xian = stored.text(4);
    // A list is enabled only when the stored row names a region for it, so a stored province
    // choice leaves city and county disabled.
    province_->setEnabled(!sheng.isEmpty());
    city_->setEnabled(!shi.isEmpty());
    county_->setEnabled(!xian.isEmpty());
    if (!sheng.isEmpty()) {
        fillProvinces();
        select(province_, sheng);
    }
    if (!shi.isEmpty()) {
        // The order matters: the province must be selected before its code is read here to fill
        // the cities, and the city before the counties.
        fillCities(province_->currentData().toString());
        select(city_, shi);
    }
    if (!xian.isEmpty()) {
        fillCounties(city_->currentData().toString());
        select(county_, xian);
    }
    // The code is taken as stored, not rebuilt from the lists.
    code_->setText(stored.text(1));
    for (const db::Row& r : conn_.query(QStringLiteral("SELECT 汇总级别 FROM 汇总级别 ORDER BY 序号")))
        level_->addItem(r.text(0));
    select(level_, stored.text(0));
}

void SummaryLevelDialog::fillProvinces() {
    fillList(province_, conn_.query(QStringLiteral("SELECT 代码, 名称 FROM province ORDER BY 代码")));
}

// Cities and counties are found by the leading digits of their codes, which
// name their province and city whatever the names say.
void SummaryLevelDialog::fillCities(const QString& provinceCode) {
    // Example: province code "123456" gives left(2) = "12", so every city whose code begins "12";
    // fillCounties takes left(4) of a city code the same way.
    fillList(city_,
             conn_.query(QStringLiteral("SELECT 代码, 名称 FROM city WHERE substr(代码, 1, 2) = ? ORDER BY 代码"),
                         {provinceCode.left(2)}));
}

void SummaryLevelDialog::fillCounties(const QString& cityCode) {
    fillList(county_,
             conn_.query(QStringLiteral("SELECT 代码, 名称 FROM county WHERE substr(代码, 1, 4) = ? ORDER BY 代码"),
                         {cityCode.left(4)}));
}

void SummaryLevelDialog::chooseLevel(int index) {
    // A new level empties every region list and the code, then enables province for any level
    // needing a region, city for City and County, county only for County; only provinces are
    // filled until one is picked.
    province_->clear();
    city_->clear();
    county_->clear();
    code_->clear();
    const LevelKind kind = levelKind(level_->itemText(index));
    province_->setEnabled(needsRegion(kind));
    city_->setEnabled(kind == LevelKind::City || kind == LevelKind::County);
    county_->setEnabled(kind == LevelKind::County);
    try {
        if (needsRegion(kind))
            fillProvinces();
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
}

void SummaryLevelDialog::chooseProvince(int index) {
    const QString code = province_->itemData(index).toString();
    code_->setText(code);
    // The counties belonged to the old province's city; code_ holds the province code until a city
    // is chosen.
    county_->clear();
    try {
        fillCities(code);
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
}

void SummaryLevelDialog::chooseCity(int index) {
    const QString code = city_->itemData(index).toString();
    code_->setText(code);
    try {
        fillCounties(code);
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
}

void SummaryLevelDialog::chooseCounty(int index) { code_->setText(county_->itemData(index).toString()); }

bool SummaryLevelDialog::save() {
    // Complete means a level is chosen and every enabled list has a choice; disabled lists may
    // stay empty.
    bool complete = level_->currentIndex() >= 0 && !level_->currentText().isEmpty();
    for (QComboBox* list : {province_, city_, county_})
        if (list->isEnabled() && list->currentIndex() < 0)
            complete = false;
    if (!complete) {
        widgets::Messages::information(this, QStringLiteral("输入错误提示"), QStringLiteral("请将数据输入完整！"));
        return false;
    }
    try {
        // The database is written first; on failure the session keeps its old values and the
        // dialog stays open.
        store();
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
        return false;
    }
    settings::Session& s = settings::glob();
    s.summaryLevel = level_->currentText();
    s.summaryRegionCode = code_->text();
    s.summaryProvince = province_->currentText();
    s.summaryCity = city_->currentText();
    s.summaryCounty = county_->currentText();
    // The unit label is worked out again only for a non-blank level.
    if (!s.summaryLevel.trimmed().isEmpty())
        s.summaryUnitLabel = summaryUnitLabel(s.summaryLevel, s.summaryProvince, s.summaryCity, s.summaryCounty);
    emit saved();
    widgets::Messages::information(this, QStringLiteral("操作提示"), QStringLiteral("保存成功！"));
    accept();
    return true;
}

// The first user row holds the office's choice; a database without users
// gets one.
void SummaryLevelDialog::store() {
    const QVariantList values = {level_->currentText(), code_->text(), province_->currentText(), city_->currentText(),
                                 county_->currentText()};
    // The change is committed only once the UPDATE, and the INSERT when needed, have run without
    // throwing.
    db::Connection::Transaction t(conn_);
    const int changed =
        conn_.exec(QStringLiteral("UPDATE userinfo SET hzjb = ?, hzxzqh = ?, sheng = ?, shi = ?, xian = ? "
                                  "WHERE rowid = (SELECT min(rowid) FROM userinfo)"),
                   values);
    // On an empty userinfo, min(rowid) is NULL, no row matches, changed is 0, and the choice
    // becomes the first row.
    if (changed == 0)
        conn_.exec(QStringLiteral("INSERT INTO userinfo (hzjb, hzxzqh, sheng, shi, xian) VALUES (?, ?, ?, ?, ?)"),
                   values);
    t.commit();
}

void SummaryLevelDialog::done(int result) {
    // accept() and reject() both end in done(), so the connection is closed on either path.
    conn_.close();
    QDialog::done(result);
}

}  // namespace reports
