#pragma once
// Province → city → county drop-downs over the region tables, shared by the
// editors that record a location. Choosing a province lists its cities,
// choosing a city its counties, and a county gives the six-character region
// code; an optional address field follows the names.
#include <QObject>
#include <QString>

class QComboBox;
class QLineEdit;

namespace db {
class Connection;
}

namespace entry {

class RegionCascade : public QObject {
    Q_OBJECT
  public:
    // `address` may be null when the window keeps no address.
    RegionCascade(db::Connection& c, QComboBox* province, QComboBox* city, QComboBox* county, QLineEdit* address,
                  QObject* parent);

    // Lists every province; city and county start without items.
    void fillProvinces();
    // Shows a stored location without the reactions of a user's choice: the
    // names as stored, the code as stored, and the lists that belong to them.
    void load(const QString& province, const QString& city, const QString& county, const QString& regionCode);

    QString regionCode() const { return regionCode_; }

    // The county drop-down's hint for counties under a province.
    static QString countyHint() { return QStringLiteral("省直辖县请手工输入县名"); }
    // Room beside the hint for the box's frame and its drop-down arrow.
    static constexpr int kHintMargin = 48;

  private:
    void provinceChanged();
    void cityChanged();
    void countyChanged();
    void listCities();
    void listCounties();
    void setAddress(const QString& text);

    db::Connection& c_;
    QComboBox* province_;
    QComboBox* city_;
    QComboBox* county_;
    QLineEdit* address_;
    QString regionCode_;
};

}  // namespace entry
