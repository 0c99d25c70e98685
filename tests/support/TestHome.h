#pragma once
// A temporary program folder for one test: conf.ini with zero waits, a fresh
// copy of the blank database, the generated templates and help pages. The
// session points at it while the object lives.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class TestHome {
  public:
    // `extraIni` goes into conf.ini (for example "[sys]\nversion=1\n"),
    // before the zero waits, so its own keys win.
    explicit TestHome(const QString& extraIni = {});
    ~TestHome();

    QString path() const;                         // with a trailing '/'
    QString file(const QString& relative) const;  // path() + relative
    // Writes conf.ini again and restarts the session from it.
    void reconfigure(const QString& extraIni);

  private:
    QTemporaryDir dir_;
};

// Writes `bytes` to `path`, creating its folders; fails the test when the
// file cannot be opened.
void writeFile(const QString& path, const QByteArray& bytes);

// build/test-output/<sub>/, created on demand, for files people may open.
QString outputFolder(const QString& sub);

}  // namespace testsupport
