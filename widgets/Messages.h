#pragma once
// Every message box and question of the program goes through here, so tests
// can answer questions in advance and read what was shown.
#include <QList>
#include <QString>

class QMessageBox;
class QWidget;

namespace widgets::Messages {

enum class Icon { Information, Warning, Critical, Question };

struct Shown {
    QString title;
    QString text;
    Icon icon;
    QString details = {};  // shown only when the person asks for them
};

void information(QWidget* parent, const QString& title, const QString& text);
void warning(QWidget* parent, const QString& title, const QString& text);
void critical(QWidget* parent, const QString& title, const QString& text);
// OK/Cancel question with the question icon; true on OK.
bool question(QWidget* parent, const QString& title, const QString& text);
// The same with `details` behind a button of the box (a long list the
// person may want to read before answering).
bool question(QWidget* parent, const QString& title, const QString& text, const QString& details);
// Yes/No question with the question icon; true on Yes.
bool yesNo(QWidget* parent, const QString& title, const QString& text);

// Room beside the title for the window frame's icon and buttons.
inline constexpr int kTitleFrameAllowance = 160;
// Widens a box so its title shows whole; every box shown here gets it.
void prepareForTitle(QMessageBox& box);

// --- for tests -----------------------------------------------------------
// When test mode is on no box is shown: every message is recorded, and a
// question takes the next preset answer (true = OK/Yes), or Cancel/No when
// none is left.
void setTestMode(bool on);
bool testMode();
void setNextAnswers(const QList<bool>& answers);
const QList<Shown>& shown();
void clearShown();

}  // namespace widgets::Messages
