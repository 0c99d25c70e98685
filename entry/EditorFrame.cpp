#include "entry/EditorFrame.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

#include "entry/StorageAreaRef.h"
#include "settings/Glob.h"
#include "survey/DateText.h"
#include "widgets/CheckRunner.h"
#include "widgets/Dialogs.h"
#include "widgets/Failure.h"
#include "widgets/FieldView.h"
#include "widgets/FocusLeft.h"
#include "widgets/InputFilters.h"
#include "widgets/KeepOpenOnEscape.h"
#include "widgets/Messages.h"
#include "widgets/PhotoPicker.h"
#include "widgets/ScrolledPage.h"

namespace entry {

namespace {

// A box the clerk can type in or a choice the clerk can make; read-only
// boxes only show what the editor or the store fills in.
bool typedIn(const QWidget* w) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        return !edit->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
        return !spin->isReadOnly();
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractButton*>(w);
}

}  // namespace

survey::Values ownerKey(const StorageAreaRef& area) {
    return {{QStringLiteral("qyzzjgdm"), area.qyzzjgdm.trimmed()}, {QStringLiteral("kdbm"), area.kdbm.trimmed()}};
}

EditorFrame::EditorFrame(const EditorDescription& d, const survey::Values& owner, QWidget* parent)
    : QDialog(parent),
      table_(&survey::table(QString::fromLatin1(d.table))),
      saveWait_(d.saveWait),
      owner_(owner),
      codeColumn_(QString::fromLatin1(d.codeColumn)) {
    setWindowTitle(QString::fromUtf8(d.title));
    setObjectName(QString::fromLatin1(d.objectName));
    // Only "返回" and the close box close an editor: Esc would throw the typing away.
    widgets::KeepOpenOnEscape::install(this);
    QList<widgets::Tool> tools{{.caption = "保存", .run = [this] { save(); }}};
    tools << d.tools << widgets::Tool{.caption = "返回", .run = [this] { reject(); }};
    toolBar_ = tools_.build(this, tools);
    page_ = new QWidget(this);
    pageLayout_ = new QVBoxLayout(page_);
    resize(d.size);
}

QAction* EditorFrame::action(const QString& caption) const { return tools_.action(caption); }

QGroupBox* EditorFrame::addFieldPanel(widgets::FieldView& view, const QString& title) {
    auto* panel = new QGroupBox(title, page_);
    panel->setLayout(view.build(panel, 2));
    pageLayout_->addWidget(panel);
    return panel;
}

void EditorFrame::finishPage() {
    pageLayout_->addStretch();
    scroll_ = widgets::layOutScrolledPage(this, toolBar_, page_);
    // The form scrolls by the wheel (see below) and by the bars; the frame
    // itself is no stop of the Tab chain.
    scroll_->setFocusPolicy(Qt::NoFocus);
    (new widgets::WheelScrollsForm(this, scroll_))->install();
}

QLabel* EditorFrame::addStorageAreaName(const StorageAreaRef& area) {
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("库区名称："), page_));
    auto* name = new QLabel(page_);
    name->setObjectName(QStringLiteral("KdmcLabel"));
    line->addWidget(name, 1);
    pageLayout_->addLayout(line);
    shown([&] {
        name->setText(c_.scalar(QStringLiteral("SELECT kdmc FROM tz_kudian WHERE qyzzjgdm = ? AND kdbm = ?"),
                                {area.qyzzjgdm, area.kdbm})
                          .toString());
    });
    return name;
}

widgets::PhotoBox* EditorFrame::addPhoto(const fields::PhotoSlot& slot, widgets::FieldView& view) {
    const QString column = QString::fromLatin1(slot.column);
    auto* photo = new widgets::PhotoBox(slot, view.lineEdit(column));
    view.addBeside(column, photo->chooseButton());
    view.addBeside(column, photo->viewButton());
    photos_ << photo;
    return photo;
}

void EditorFrame::watchCodeBox(QLineEdit* box) {
    codeBox_ = box;
    box->installEventFilter(this);
}

bool EditorFrame::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the code box looks the code up; a window losing the focus to
    // another window or a popup is no leaving.
    if (watched == codeBox_ && widgets::focusLeft(event))
        codeBoxLeft();
    return QDialog::eventFilter(watched, event);
}

void EditorFrame::codeBoxLeft() {
    // What the clerk chose (a photo) stays unless a stored row is loaded
    // over it: typing a code already drops what belonged to the old one,
    // and dropping it here too would save the new row without the photo its
    // box still names.
    editingCode_.clear();
    const QString code = codeBox_->text().trimmed();
    if (!code.isEmpty())
        loadStored(code);
}

survey::Values EditorFrame::readStored(const QString& code) {
    survey::Values key = owner_;
    key.insert(codeColumn_, code);
    return survey::readRecord(c_, *table_, key);
}

bool EditorFrame::loadStored(const QString& code) {
    survey::Values row;
    if (!shown([&] { row = readStored(code); }) || row.isEmpty())
        return false;
    loadRecord(row);
    editingCode_ = survey::trimmed(row, codeColumn_);
    return true;
}

QStringList EditorFrame::write(const survey::Values& values) {
    facilities::RowChange row = change(values);
    for (const widgets::PhotoBox* photo : std::as_const(photos_)) {
        row.values.insert(photo->column(), photo->pathToStore());
        if (!photo->sourceToPlace().isEmpty())
            row.photos.append({photo->column(), photo->sourceToPlace()});
    }
    facilities::Store store(c_, widgets::photoSettings());
    const facilities::SaveResult result = store.save(row);
    for (widgets::PhotoBox* photo : std::as_const(photos_))
        if (result.photoPaths.contains(photo->column()))
            photo->placed(result.photoPaths.value(photo->column()));
    return result.unplaced;
}

bool EditorFrame::save() {
    beforeSave();
    const survey::Values typed = values();
    QStringList unplaced;
    try {
        if (!widgets::runChecks(this, checks(), typed, views_))
            return false;
        unplaced = write(typed);
    } catch (const errors::Error& e) {
        showFailure(e);
        return false;
    }
    editingCode_ = survey::trimmed(typed, codeColumn_);
    afterSave();
    widgets::Dialogs::wait(settings::glob().config.*saveWait_);
    widgets::Messages::warning(this, QStringLiteral("操作提示"), QStringLiteral("数据保存成功！"));
    widgets::warnPhotosNotFollowed(this, widgets::PhotoFollowUp::Placed, unplaced);
    emit saved();
    return true;
}

QList<QWidget*> EditorFrame::typedInputs(const widgets::FieldView& view) const {
    QList<QWidget*> inputs;
    for (QWidget* w : view.widgets()) {
        if (typedIn(w))
            inputs << w;
        for (const widgets::PhotoBox* photo : photos_)
            if (photo->box() == w)
                inputs << photo->chooseButton() << photo->viewButton();
    }
    return inputs;
}

void EditorFrame::useInputs(const QList<const widgets::FieldView*>& views, const QList<QWidget*>& alsoTyped) {
    views_ = views;
    QList<QWidget*> chain;
    for (const widgets::FieldView* view : views)
        chain << typedInputs(*view);
    orderTabs(chain << alsoTyped);
}

void EditorFrame::orderTabs(const QList<QWidget*>& chain) {
    for (QWidget* w : findChildren<QWidget*>()) {
        // The line inside a drop-down or a date picker belongs to it.
        const QWidget* owner = w->parentWidget();
        if (qobject_cast<const QComboBox*>(owner) || qobject_cast<const QAbstractSpinBox*>(owner))
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && !chain.contains(w))
            // A read-only box still takes a click, so its text can be copied.
            w->setFocusPolicy(qobject_cast<QLineEdit*>(w) ? Qt::ClickFocus : Qt::NoFocus);
    }
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain.at(i - 1), chain.at(i));
    if (!chain.isEmpty())
        chain.first()->setFocus(Qt::OtherFocusReason);
}

bool EditorFrame::focusField(const QString& column) {
    for (const widgets::FieldView* view : std::as_const(views_)) {
        if (!view->has(column))
            continue;
        QWidget* input = view->widget(column);
        if (!input->isEnabled() || input->focusPolicy() == Qt::NoFocus)
            return false;
        scroll_->ensureWidgetVisible(input);
        input->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

void EditorFrame::showFailure(const errors::Error& e) { widgets::showFailure(this, e); }

void EditorFrame::done(int result) {
    c_.close();
    QDialog::done(result);
}

}  // namespace entry
