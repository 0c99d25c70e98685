#pragma once
// A throw-away program folder holding a small sample survey, for the
// screenshots: the blank database of the build, conf.ini of the edition
// asked for, one enterprise with a storage area, warehouses and a tank.
#include <QString>
#include <QTemporaryDir>

namespace screenshots {

enum class Edition { Enterprise, Summary };

class SampleHome {
  public:
    // `buildHome`: the program folder of the build (its doc/ holds the
    // blank database). Throws std::runtime_error when it cannot be laid out.
    explicit SampleHome(const QString& buildHome);
    ~SampleHome();

    // Writes conf.ini for `edition` and restarts the session from it.
    void use(Edition edition);

  private:
    void writeSurvey();
    QTemporaryDir dir_;
};

}  // namespace screenshots
