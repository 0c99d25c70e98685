#pragma once
// The main window: the program's menu, help, about box, and backup, restore
// and clearing of the database.
#include <QDialog>
#include <QHash>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressBar;

namespace widgets {
class HelpWindow;
}

namespace app {

class MainWindow : public QDialog {
    Q_OBJECT
  public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Shows or hides the menus by edition and summary level.
    void applyEdition();

    // The menu bar's menus and items by caption, for the windows of later
    // subsystems to hook into and for tests.
    QMenu* menu(const QString& caption) const { return menus_.value(caption); }
    QAction* item(const QString& caption) const { return items_.value(caption); }
    QLabel* editionLabel() const { return editionLabel_; }
    // What the summary edition says to do first while no summary level is set.
    QWidget* firstStepHint() const { return hint_; }
    // The help window, once a page was opened.
    widgets::HelpWindow* helpWindow() const { return help_; }

  public slots:
    void backupDatabase();
    void restoreDatabase();
    void clearDatabase();
    void openUserMaintenance();
    void openEnterpriseQuery();
    void openSummaryLevel();
    void showAbout();

  private:
    void buildMenus();
    QMenu* addMenu(QMenuBar* bar, const QString& caption, const QString& objectName);
    QAction* addItem(QMenu* menu, const QString& caption, const QString& objectName);
    // The summary tables numbered first..last, from the report catalogue.
    void addReportItems(QMenu* menu, int first, int last);
    void openHelp(const QString& file);
    QWidget* buildFirstStepHint();

    QHash<QString, QMenu*> menus_;
    QHash<QString, QAction*> items_;
    QLabel* editionLabel_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QWidget* hint_ = nullptr;
    widgets::HelpWindow* help_ = nullptr;
};

}  // namespace app
