#pragma once
// Small event filters the editors and query windows share: key filters that
// drop typed characters a field cannot hold, and the mouse wheel turned
// into Up/Down key presses or into scrolling a form.
#include <QObject>
#include <QString>
#include <functional>

class QAbstractScrollArea;
class QWidget;

class QLineEdit;

namespace widgets {

// Drops every typed character for which `accept(character, current text)`
// answers no. Keys that type nothing (arrows, Delete, Tab) pass untouched;
// Backspace is offered as u'\b' and Enter as u'\r'. Pasted text is not a
// key press, so fields that must refuse it carry a validator as well.
class KeyFilter : public QObject {
  public:
    using Accept = std::function<bool(QChar typed, const QString& current)>;
    KeyFilter(QWidget* field, Accept accept);
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Accept accept_;
};

// Backspace, 0-9, A-Z and a-z only (organisation codes).
bool isCodeKey(QChar typed, const QString& current);

// Letters typed or pasted into `box` become upper case: codes compare
// without regard to case, and are shown and stored the way they are printed.
void upperCaseInput(QLineEdit* box);
// Backspace, 0-9 only.
bool isDigitKey(QChar typed, const QString& current);
// Backspace, 0-9 and one decimal point. How many decimals may follow is
// the field's validator's business, as it knows where the cursor is.
bool isDecimalKey(QChar typed, const QString& current);

// While `list` has the focus, each wheel turn becomes one key press on it:
// towards the user (delta zero or below) Down, away from the user Up.
class WheelToKeys : public QObject {
  public:
    explicit WheelToKeys(QAbstractScrollArea* list);
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QAbstractScrollArea* list_;
};

// A wheel turn anywhere on `form` scrolls `area` by one line (down when the
// wheel turns towards the user), so drop-downs under the pointer keep their
// value. Call install() once the form's controls exist.
class WheelScrollsForm : public QObject {
  public:
    WheelScrollsForm(QWidget* form, QAbstractScrollArea* area);
    void install();
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* form_;
    QAbstractScrollArea* area_;
};

}  // namespace widgets
