/*
 * Event filters and key predicates for input fields; each filter object takes the watched widget
 * (or form) as its parent, so it is deleted with it. KeyFilter asks an Accept predicate about each
 * typed character and swallows refused keys; WheelToKeys and WheelScrollsForm consume wheel events
 * and turn them into key presses or scroll steps.
 */
#include "widgets/InputFilters.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>

namespace widgets {

KeyFilter::KeyFilter(QWidget* field, Accept accept) : QObject(field), accept_(std::move(accept)) {
    field->installEventFilter(this);
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Shortcuts (copy, paste, select all) are not typing.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    QChar typed;
    if (key->key() == Qt::Key_Backspace)
        typed = QLatin1Char('\b');
    else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        typed = QLatin1Char('\r');
    else if (!key->text().isEmpty() && key->text().at(0).isPrint())
        typed = key->text().at(0);
    else
        return false;
    // Only a QLineEdit supplies its text; any other widget is offered an empty string, so
    // isDecimalKey always allows its '.'.
    auto* edit = qobject_cast<QLineEdit*>(watched);
    const QString current = edit ? edit->text() : QString();
    // Returning true consumes the key press, so the field never sees a refused character.
    return !accept_(typed, current);
}

bool isCodeKey(QChar typed, const QString&) {
    const char16_t c = typed.unicode();
    // ASCII ranges only: full-width digits and letters are refused.
    return c == u'\b' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isDigitKey(QChar typed, const QString&) {
    const char16_t c = typed.unicode();
    return c == u'\b' || (c >= u'0' && c <= u'9');
}

bool isDecimalKey(QChar typed, const QString& current) {
    // The current text is the one before the key, so "3.1" refuses a second '.'.
    return isDigitKey(typed, current) || (typed == u'.' && !current.contains(u'.'));
}

WheelToKeys::WheelToKeys(QAbstractScrollArea* list) : QObject(list), list_(list) {
    // Filters both the viewport, where wheel events usually arrive, and the list itself.
    list->viewport()->installEventFilter(this);
    list->installEventFilter(this);
}

bool WheelToKeys::eventFilter(QObject*, QEvent* event) {
    // Without the focus the wheel passes on and scrolls as usual.
    if (event->type() != QEvent::Wheel || !list_->hasFocus())
        return false;
    const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
    // The wheel event is consumed; only the synthetic key press acts.
    QKeyEvent press(QEvent::KeyPress, delta <= 0 ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(list_, &press);
    return true;
}

WheelScrollsForm::WheelScrollsForm(QWidget* form, QAbstractScrollArea* area)
    : QObject(form), form_(form), area_(area) {}

// Only controls that exist now are watched; any added later scroll the usual way.
void WheelScrollsForm::install() {
    form_->installEventFilter(this);
    for (QWidget* w : form_->findChildren<QWidget*>())
        w->installEventFilter(this);
}

bool WheelScrollsForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel)
        return false;
    // An open drop-down list is a window of its own and scrolls itself.
    if (auto* w = qobject_cast<QWidget*>(watched); w && w->window() != form_)
        return false;
    const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
    area_->verticalScrollBar()->triggerAction(delta <= 0 ? QAbstractSlider::SliderSingleStepAdd
                                                         : QAbstractSlider::SliderSingleStepSub);
    return true;
}

// textEdited fires for user edits only, not for setText(), so the rewrite does not call itself;
// the cursor is restored because setText() moves it to the end.
void upperCaseInput(QLineEdit* box) {
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int cursor = box->cursorPosition();
        box->setText(upper);
        box->setCursorPosition(cursor);
    });
}

}  // namespace widgets
