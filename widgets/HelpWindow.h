#pragma once
// The help pages read inside the program: the manual, 指标解释 and
// 数据审核规则 are HTML pages under doc/, shown here with their pictures and
// links, a list of the pages, back and forward, and a search box, so help
// works on a desk where no browser is installed. Links to the web still go
// to the desktop's browser.
#include <QDialog>
#include <QUrl>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;

namespace widgets {

class HelpWindow : public QDialog {
    Q_OBJECT
  public:
    // `folder` holds the pages (the program's doc/ folder).
    explicit HelpWindow(const QString& folder, QWidget* parent = nullptr);

    // Shows the page `file` of the folder (a name such as "指标解释.html",
    // perhaps with "#anchor"); a missing page is reported with "无法打开帮助文件"
    // and the window keeps what it showed. True when the page is shown.
    bool open(const QString& file);

    QTextBrowser* page() const { return page_; }
    QComboBox* pages() const { return pages_; }
    QLineEdit* search() const { return search_; }
    QLabel* searchResult() const { return searchResult_; }
    // The page's file name, without the folder.
    QString currentFile() const;

  public slots:
    // Finds the next (or, backwards, the previous) place of the search text,
    // from the top again after the last; marks every place on the page.
    bool findNext();
    bool findPrevious();

  private:
    bool find(bool backwards);
    void markAll(const QString& text);
    void follow(const QUrl& link);
    void listPages();
    void pageShown();

    QString folder_;
    QTextBrowser* page_;
    QComboBox* pages_;
    QLineEdit* search_;
    QLabel* searchResult_;
    QPushButton* back_;
    QPushButton* forward_;
};

}  // namespace widgets
