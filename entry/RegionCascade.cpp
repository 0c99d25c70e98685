/*
 * Keeps three region combo boxes in step. Choosing a province relists its cities, and choosing a
 * city relists its counties. Choosing a county looks up the region code and writes the province,
 * city and county names into the address line. Each change first clears the boxes below it, the
 * code and the address, so a partly chosen region keeps no old code. load() sets a stored region
 * with signals blocked, so none of this clearing runs and the stored code is kept.
 */
#include "entry/RegionCascade.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include "db/Connection.h"
#include "entry/CodeList.h"

namespace entry {

RegionCascade::RegionCascade(db::Connection& c, QComboBox* province, QComboBox* city, QComboBox* county,
                             QLineEdit* address, QObject* parent)
    : QObject(parent), c_(c), province_(province), city_(city), county_(county), address_(address) {
    county_->setPlaceholderText(countyHint());
    if (county_->lineEdit())
        county_->lineEdit()->setPlaceholderText(countyHint());
    // The hint is the clerk's only instruction for a county of a province's
    // own administration: the box must show it whole.
    county_->setMinimumWidth(county_->fontMetrics().horizontalAdvance(countyHint()) + kHintMargin);
    // currentTextChanged follows both a choice from the list and typing.
    connect(province_, &QComboBox::currentTextChanged, this, &RegionCascade::provinceChanged);
    connect(city_, &QComboBox::currentTextChanged, this, &RegionCascade::cityChanged);
    connect(county_, &QComboBox::currentTextChanged, this, &RegionCascade::countyChanged);
}

void RegionCascade::fillProvinces() {
    fillCombo(province_, c_, QStringLiteral("SELECT 名称 FROM province ORDER BY 代码"));
    // The city and county boxes start empty, because WHERE 0 matches no row.
    fillCombo(city_, c_, QStringLiteral("SELECT 名称 FROM city WHERE 0"));
    fillCombo(county_, c_, QStringLiteral("SELECT 名称 FROM county WHERE 0"));
}

void RegionCascade::setAddress(const QString& text) {
    if (address_)
        address_->setText(text);
}

void RegionCascade::listCities() {
    const QVariant code =
        c_.scalar(QStringLiteral("SELECT 代码 FROM province WHERE 名称 = ? ORDER BY 代码"), {province_->currentText()});
    fillCombo(county_, c_, QStringLiteral("SELECT 名称 FROM county WHERE 0"));
    // Cities are matched on the first two characters of the province code. For example, a province
    // code 440000 lists the cities whose code starts with 44.
    fillCombo(city_, c_, QStringLiteral("SELECT 名称 FROM city WHERE substr(代码, 1, 2) = ? ORDER BY 代码"),
              {code.toString().left(2)});
}

void RegionCascade::listCounties() {
    const QVariant code = c_.scalar(QStringLiteral("SELECT 代码 FROM city WHERE 名称 = ? AND 省 = ? ORDER BY 代码"),
                                    {city_->currentText(), province_->currentText()});
    // Counties are matched on the first four characters of the city code. The city itself is found
    // by its name and 省 together.
    fillCombo(county_, c_, QStringLiteral("SELECT 名称 FROM county WHERE substr(代码, 1, 4) = ? ORDER BY 代码"),
              {code.toString().left(4)});
    // This class only ever enables the county box, and only when the city has at least one county.
    if (county_->count() > 0)
        county_->setEnabled(true);
}

namespace {

// No item chosen and nothing typed, without the box reacting to it.
void clearChoice(QComboBox* box) {
    const QSignalBlocker blocker(box);
    box->setEditText(QString());
    box->setCurrentIndex(-1);
}

}  // namespace

void RegionCascade::provinceChanged() {
    clearChoice(city_);
    clearChoice(county_);
    regionCode_.clear();
    setAddress(QString());
    listCities();
}

void RegionCascade::cityChanged() {
    clearChoice(county_);
    regionCode_.clear();
    setAddress(QString());
    listCounties();
}

void RegionCascade::countyChanged() {
    regionCode_.clear();
    setAddress(QString());
    regionCode_ =
        c_.scalar(QStringLiteral("SELECT 代码 FROM county WHERE 省 = ? AND 市 = ? AND 名称 = ? ORDER BY 代码"),
                  {province_->currentText(), city_->currentText(), county_->currentText()})
            .toString();
    // The address is the three names, each trimmed, joined without separators.
    setAddress(province_->currentText().trimmed() + city_->currentText().trimmed() + county_->currentText().trimmed());
}

void RegionCascade::load(const QString& province, const QString& city, const QString& county,
                         const QString& regionCode) {
    // Signals stay blocked throughout, so the change slots do not clear the boxes, the address or
    // the code while they are being filled.
    const QSignalBlocker b1(province_), b2(city_), b3(county_);
    province_->setCurrentIndex(province_->findText(province, Qt::MatchExactly | Qt::MatchCaseSensitive));
    // setEditText keeps a stored name that is not in the list, where findText returned -1 and left
    // no item chosen.
    province_->setEditText(province);
    listCities();
    city_->setCurrentIndex(city_->findText(city, Qt::MatchExactly | Qt::MatchCaseSensitive));
    city_->setEditText(city);
    listCounties();
    county_->setCurrentIndex(county_->findText(county, Qt::MatchExactly | Qt::MatchCaseSensitive));
    county_->setEditText(county);
    // The stored code is taken as given instead of being looked up again.
    regionCode_ = regionCode;
}

}  // namespace entry
