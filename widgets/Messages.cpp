/*
 * Every message box and question goes through show() or ask(), which first record a Shown in
 * gShown, so tests read everything, including in test mode where no box appears. In test mode
 * ask() takes answers from the gAnswers queue in order; otherwise a QMessageBox with Chinese
 * button texts runs modally. fitTitle() widens each box so its title is not cut by the window
 * frame. The state lives in file globals shared by all callers until clearShown().
 */
#include "widgets/Messages.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QPushButton>

namespace widgets::Messages {

namespace {

bool gTestMode = false;
QList<bool> gAnswers;
QList<Shown> gShown;

// NoIcon only for a value outside the enum.
QMessageBox::Icon boxIcon(Icon icon) {
    switch (icon) {
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::Warning:
            return QMessageBox::Warning;
        case Icon::Critical:
            return QMessageBox::Critical;
        case Icon::Question:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// A short text gives a narrow box whose title the window frame cuts to
// "操…示": make the box at least as wide as its title needs.
void fitTitle(QMessageBox& box) {
    // Relies on QMessageBox laying itself out in a QGridLayout; any other layout leaves the box as
    // it is.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    // A zero-height spacer in a new bottom row spanning all columns sets the box's minimum width;
    // a title 60 px wide gives 220 px.
    const int width = QFontMetrics(box.font()).horizontalAdvance(box.windowTitle()) + kTitleFrameAllowance;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

void show(QWidget* parent, const QString& title, const QString& text, Icon icon) {
    gShown.append({title, text, icon});
    if (gTestMode)
        return;
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::Ok, parent);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    fitTitle(box);
    box.exec();
}

bool ask(QWidget* parent, const QString& title, const QString& text, QMessageBox::StandardButton yes,
         QMessageBox::StandardButton no, const QString& yesText, const QString& noText,
         const QString& details = QString()) {
    gShown.append({title, text, Icon::Question, details});
    // An empty queue answers false, i.e. Cancel or No.
    if (gTestMode)
        return gAnswers.isEmpty() ? false : gAnswers.takeFirst();
    QMessageBox box(QMessageBox::Question, title, text, yes | no, parent);
    box.button(yes)->setText(yesText);
    box.button(no)->setText(noText);
    // Yes is the default button, so Enter confirms.
    box.setDefaultButton(yes);
    if (!details.isEmpty())
        box.setDetailedText(details);
    fitTitle(box);
    // Closing the box or pressing the other button counts as no.
    return box.exec() == yes;
}

}  // namespace

void information(QWidget* parent, const QString& title, const QString& text) {
    show(parent, title, text, Icon::Information);
}
void warning(QWidget* parent, const QString& title, const QString& text) { show(parent, title, text, Icon::Warning); }
void critical(QWidget* parent, const QString& title, const QString& text) { show(parent, title, text, Icon::Critical); }

bool question(QWidget* parent, const QString& title, const QString& text) {
    return ask(parent, title, text, QMessageBox::Ok, QMessageBox::Cancel, QStringLiteral("确定"),
               QStringLiteral("取消"));
}

bool question(QWidget* parent, const QString& title, const QString& text, const QString& details) {
    return ask(parent, title, text, QMessageBox::Ok, QMessageBox::Cancel, QStringLiteral("确定"),
               QStringLiteral("取消"), details);
}

bool yesNo(QWidget* parent, const QString& title, const QString& text) {
    return ask(parent, title, text, QMessageBox::Yes, QMessageBox::No, QStringLiteral("是"), QStringLiteral("否"));
}

void prepareForTitle(QMessageBox& box) { fitTitle(box); }

void setTestMode(bool on) { gTestMode = on; }
bool testMode() { return gTestMode; }
void setNextAnswers(const QList<bool>& answers) { gAnswers = answers; }
const QList<Shown>& shown() { return gShown; }
// Also drops unused preset answers, so the next test starts with an empty queue.
void clearShown() {
    gShown.clear();
    gAnswers.clear();
}

}  // namespace widgets::Messages
