/*
 * A non-modal dialog that shows the HTML pages of one folder in a QTextBrowser, with a page list,
 * back and forward buttons and a search box. The browser's own link handling is off, so every
 * click goes through follow(), which shows folder pages here, scrolls within the page shown, hands
 * web addresses to the browser and other files to the desktop. open(), follow() and the browser's
 * sourceChanged all lead to pageShown(), which keeps the page list, the title and the search marks
 * in step with the page. find() moves the selection from hit to hit, wrapping once, while
 * markAll() highlights every hit and puts the count in searchResult_.
 */
#include "widgets/HelpWindow.h"

#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

#include "widgets/Dialogs.h"
#include "widgets/Messages.h"

namespace widgets {

namespace {

// Shared by open() and follow(), followed by "：" and the path that failed.
const QString kCannotOpen = QStringLiteral("无法打开帮助文件");

// The pages in the order a reader looks for them; other pages of the folder follow.
const QStringList kKnownPages = {QStringLiteral("Dornaq使用手册.html"), QStringLiteral("Dornaq使用手册 - 汇总版.html"),
                                 QStringLiteral("指标解释.html"), QStringLiteral("数据审核规则.html")};

// The caption is the name before the last dot, so "a.b.html" gives "a.b"; names starting with the
// manual's prefix get 使用说明 in its place, e.g. the 汇总版 page becomes "使用说明 - 汇总版".
QString pageCaption(const QString& file) {
    QString caption = QFileInfo(file).completeBaseName();
    if (caption.startsWith(QStringLiteral("Dornaq使用手册")))
        caption.replace(QStringLiteral("Dornaq使用手册"), QStringLiteral("使用说明"));
    return caption;
}

// Not auto-default, so Enter in the search box runs only findNext() and does not also press
// whichever button was last focused.
QPushButton* toolButton(const QString& caption, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// The folder is made absolute once, so later path joins and the browser's search path do not
// depend on the working directory.
HelpWindow::HelpWindow(const QString& folder, QWidget* parent) : QDialog(parent), folder_(QDir(folder).absolutePath()) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("帮助"));
    // Non-modal: the reader can keep working in the window behind while reading help.
    setModal(false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    page_ = new QTextBrowser(this);
    page_->setObjectName(QStringLiteral("page"));
    // Lets relative names of pictures and pages in the HTML resolve inside the folder.
    page_->setSearchPaths({folder_});
    // Every link comes to follow(): pages of the folder are shown here, a
    // missing one is reported, the web goes to the browser.
    page_->setOpenLinks(false);
    page_->setOpenExternalLinks(false);
    connect(page_, &QTextBrowser::anchorClicked, this, &HelpWindow::follow);

    pages_ = new QComboBox(this);
    pages_->setObjectName(QStringLiteral("pages"));
    pages_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Each item holds the file name as its data; activated fires only on the user's choice, not on
    // setCurrentIndex() in pageShown(), so the list and the page do not call each other in a loop.
    listPages();
    connect(pages_, &QComboBox::activated, this, [this](int index) { open(pages_->itemData(index).toString()); });

    back_ = toolButton(QStringLiteral("后退"), QStringLiteral("back"), this);
    forward_ = toolButton(QStringLiteral("前进"), QStringLiteral("forward"), this);
    // Disabled until the browser reports that it has history in that direction.
    back_->setEnabled(false);
    forward_->setEnabled(false);
    connect(back_, &QPushButton::clicked, page_, &QTextBrowser::backward);
    connect(forward_, &QPushButton::clicked, page_, &QTextBrowser::forward);
    connect(page_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
    connect(page_, &QTextBrowser::forwardAvailable, forward_, &QPushButton::setEnabled);
    // Covers moves through history too, so going back or forward also updates the list, the title
    // and the marks.
    connect(page_, &QTextBrowser::sourceChanged, this, &HelpWindow::pageShown);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("search"));
    search_->setPlaceholderText(QStringLiteral("在本页中查找"));
    search_->setClearButtonEnabled(true);
    connect(search_, &QLineEdit::returnPressed, this, &HelpWindow::findNext);
    // Marks are redrawn on every change of the text; Enter moves to the next hit.
    connect(search_, &QLineEdit::textChanged, this, &HelpWindow::markAll);
    auto* next = toolButton(QStringLiteral("查找下一个"), QStringLiteral("findNext"), this);
    auto* previous = toolButton(QStringLiteral("上一个"), QStringLiteral("findPrevious"), this);
    connect(next, &QPushButton::clicked, this, &HelpWindow::findNext);
    connect(previous, &QPushButton::clicked, this, &HelpWindow::findPrevious);
    searchResult_ = new QLabel(this);
    searchResult_->setObjectName(QStringLiteral("searchResult"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(back_);
    bar->addWidget(forward_);
    bar->addWidget(new QLabel(QStringLiteral("页面："), this));
    bar->addWidget(pages_);
    bar->addSpacing(16);
    bar->addWidget(new QLabel(QStringLiteral("查找："), this));
    bar->addWidget(search_, 1);
    bar->addWidget(next);
    bar->addWidget(previous);
    bar->addWidget(searchResult_);
    auto* close = toolButton(QStringLiteral("关闭"), QStringLiteral("close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    bar->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(page_, 1);

    // Falls back to the primary screen without a parent, and to 1024x768 without any screen; e.g.
    // 1920x1040 available gives 1100x960.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect free = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    resize(std::min(1100, free.width() - 40), free.height() - 80);
}

// Known pages that exist come first in kKnownPages order, then the folder's other .html files in
// name order, each file listed once.
void HelpWindow::listPages() {
    QStringList files;
    for (const QString& known : kKnownPages)
        if (QFileInfo::exists(QDir(folder_).filePath(known)))
            files << known;
    for (const QString& other : QDir(folder_).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name))
        if (!files.contains(other))
            files << other;
    for (const QString& file : files)
        pages_->addItem(pageCaption(file), file);
}

// The page list, the title and the search marks follow the page shown.
void HelpWindow::pageShown() {
    // A page not in the list, such as an .htm file reached by a link, leaves the list's selection
    // as it was.
    const int index = pages_->findData(currentFile());
    if (index >= 0)
        pages_->setCurrentIndex(index);
    setWindowTitle(QStringLiteral("帮助 - ") + pageCaption(currentFile()));
    // The old marks belong to the previous document, so the search text is marked again on the new
    // one.
    markAll(search_->text());
}

// The URL's file name, without folder or fragment.
QString HelpWindow::currentFile() const { return page_->source().fileName(); }

bool HelpWindow::open(const QString& file) {
    // "指标解释.html#a" gives name "指标解释.html" and anchor "a"; without '#' the anchor is empty.
    const QString name = file.section(u'#', 0, 0);
    const QString anchor = file.section(u'#', 1);
    const QString path = QDir(folder_).filePath(name);
    // Empty names, folders and unreadable files are reported and leave the page shown unchanged.
    if (name.isEmpty() || !QFileInfo(path).isFile() || !QFileInfo(path).isReadable()) {
        Messages::information(this, QStringLiteral("消息！"), kCannotOpen + QStringLiteral("：") + path);
        return false;
    }
    QUrl url = QUrl::fromLocalFile(path);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    page_->setSource(url);
    pageShown();
    return true;
}

void HelpWindow::follow(const QUrl& link) {
    // Resolved against the page shown, so relative links work; an absolute link comes back as it
    // is.
    const QUrl target = page_->source().resolved(link);
    if (!target.isLocalFile()) {
        // A web address: the browser, if the desk has one.
        if (!Dialogs::openUrl(target))
            Messages::information(this, QStringLiteral("消息！"),
                                  QStringLiteral("无法打开网址：") + target.toString());
        return;
    }
    // Same file with another fragment: only scroll, without loading the page again.
    if (target.adjusted(QUrl::RemoveFragment) == page_->source().adjusted(QUrl::RemoveFragment)) {
        page_->scrollToAnchor(target.fragment());
        return;
    }
    const QString local = target.toLocalFile();
    if (!QFileInfo(local).isFile()) {
        Messages::information(this, QStringLiteral("消息！"), kCannotOpen + QStringLiteral("：") + local);
        return;
    }
    // Only HTML pages open in this window; any other existing file goes to the desktop's own
    // program.
    if (local.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive) ||
        local.endsWith(QStringLiteral(".htm"), Qt::CaseInsensitive)) {
        page_->setSource(target);
        pageShown();
    } else {
        Dialogs::openWithDesktop(local);  // a workbook or picture the page offers
    }
}

bool HelpWindow::findNext() { return find(false); }
bool HelpWindow::findPrevious() { return find(true); }

// The search text is trimmed and so matches what markAll() counts; after a hit the label keeps
// markAll()'s count.
bool HelpWindow::find(bool backwards) {
    const QString text = search_->text().trimmed();
    if (text.isEmpty()) {
        searchResult_->clear();
        return false;
    }
    // No flags means forward and case-insensitive.
    const QTextDocument::FindFlags flags = backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    // The search starts at the browser's cursor; on a miss the cursor moves to the start (or,
    // backwards, the end) and the search runs once more, so it wraps around a single time.
    if (!page_->find(text, flags)) {
        // From the other end of the page again.
        QTextCursor start = page_->textCursor();
        start.movePosition(backwards ? QTextCursor::End : QTextCursor::Start);
        page_->setTextCursor(start);
        if (!page_->find(text, flags)) {
            searchResult_->setText(QStringLiteral("本页中找不到“%1”").arg(text));
            return false;
        }
    }
    return true;
}

// Every place of `text` on the page in yellow, so the reader sees them all.
void HelpWindow::markAll(const QString& text) {
    // Each found cursor holds its hit as a selection and the next search begins after it; a null
    // cursor ends the loop, which the non-empty text keeps finite.
    QList<QTextEdit::ExtraSelection> marks;
    const QString wanted = text.trimmed();
    if (!wanted.isEmpty()) {
        QTextCursor at(page_->document());
        while (!(at = page_->document()->find(wanted, at)).isNull()) {
            QTextEdit::ExtraSelection mark;
            mark.cursor = at;
            mark.format.setBackground(QColor(0xFF, 0xE0, 0x66));
            marks << mark;
        }
        searchResult_->setText(marks.isEmpty() ? QStringLiteral("本页中找不到“%1”").arg(wanted)
                                               : QStringLiteral("本页共 %1 处").arg(marks.size()));
    } else {
        searchResult_->clear();
    }
    // An empty list clears the marks of an earlier search.
    page_->setExtraSelections(marks);
}

}  // namespace widgets
