#pragma once
// "汇总级别设置": the summary office chooses its level and region. Saving
// stores them in the first user row and in the session; the main window
// follows through `saved`.
#include <QDialog>

#include "db/Connection.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace reports {

class SummaryLevelDialog : public QDialog {
    Q_OBJECT
  public:
    explicit SummaryLevelDialog(QWidget* parent = nullptr);

    QComboBox* levelList() const { return level_; }
    QComboBox* provinceList() const { return province_; }
    QComboBox* cityList() const { return city_; }
    QComboBox* countyList() const { return county_; }
    // The hidden region code of the current choice.
    QString regionCode() const;

    // What a choice in each list does (the lists' `activated` signals).
    void chooseLevel(int index);
    void chooseProvince(int index);
    void chooseCity(int index);
    void chooseCounty(int index);

  public slots:
    // "确定": true when the choice was complete and stored.
    bool save();

  signals:
    // The session holds the new level and region.
    void saved();

  protected:
    void done(int result) override;

  private:
    void open();
    void fillProvinces();
    void fillCities(const QString& provinceCode);
    void fillCounties(const QString& cityCode);
    void store();

    db::Connection conn_;
    QComboBox* level_ = nullptr;
    QComboBox* province_ = nullptr;
    QComboBox* city_ = nullptr;
    QComboBox* county_ = nullptr;
    QLineEdit* code_ = nullptr;
};

}  // namespace reports
