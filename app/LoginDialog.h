#pragma once
// "系统登录": the login window, the application's main window. A successful
// login loads the summary scope and opens the main window modally; when that
// closes, the program ends.
#include <QWidget>

#include <functional>

#include "db/Connection.h"

class QLabel;
class QLineEdit;

namespace app {

class MainWindow;

class LoginDialog : public QWidget {
    Q_OBJECT
  public:
    explicit LoginDialog(QWidget* parent = nullptr);

    // How the main window is shown after a login; tests replace the modal run.
    void setMainWindowRunner(std::function<void(MainWindow&)> runner) { runner_ = std::move(runner); }

  public slots:
    // "登录": true when the account matched and the main window ran.
    bool login();

  signals:
    // The main window of a login has closed: the program's work is done.
    void sessionEnded();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void loadSummaryScope();
    void prepareMainWindow(MainWindow& main) const;

    QLineEdit* userName_;
    QLineEdit* password_;
    QLabel* title_;
    db::Connection conn_;
    std::function<void(MainWindow&)> runner_;
};

// The summary unit line of the reports for a summary level.
QString summaryUnitLabel(const QString& level, const QString& province, const QString& city, const QString& county);

// Shows the login window and runs the event loop until the program ends.
int runDesktop();

}  // namespace app
