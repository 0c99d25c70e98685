#pragma once
// What every editor of the survey hierarchy does the same way, so that an
// editor holds only its description and what is really its own:
//
//  - the window: title, object name, tool bar with "保存" and "返回", the
//    form scrolled under it, Esc that does not throw the typing away;
//  - the record: looking the code up when the clerk leaves the code box,
//    loading a stored row;
//  - the save: the checks on the inputs' values, the row (and its photos)
//    through the store, the wait and "数据保存成功！", the photos that could
//    not follow, the signal `saved`;
//  - the keyboard: Tab visits only what the clerk can type in, in reading
//    order, and the editor opens with the focus in its first such box.
//
// Closing is told by QDialog::finished; the editor's connection closes with
// the window.
#include <QDialog>
#include <QList>
#include <QSize>

#include "db/Connection.h"
#include "facilities/Store.h"
#include "fields/Photo.h"
#include "settings/Config.h"
#include "survey/Checks.h"
#include "survey/Record.h"
#include "widgets/ToolActions.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolBar;
class QVBoxLayout;

namespace widgets {
class FieldView;
class PhotoBox;
}  // namespace widgets

namespace entry {

struct StorageAreaRef;

// What tells one editor window from another.
struct EditorDescription {
    const char* title;
    const char* objectName;  // the original form's name, which tests and screenshots use
    const char* table;
    const char* codeColumn;  // the code box the clerk types to load a stored row
    // Between "保存" (first) and "返回" (last), which every editor has; each
    // tool's `run` is the editor's own.
    QList<widgets::Tool> tools;
    QSize size;
    // How long the save waits before it says it saved (conf.ini).
    int settings::Config::*saveWait = &settings::Config::freshTime;
};

// The key of a storage area, as the owner of its warehouses and tanks.
survey::Values ownerKey(const StorageAreaRef& area);

class EditorFrame : public QDialog {
    Q_OBJECT
  public:
    // The code of the row this editor works on: the one it loaded or saved
    // last; empty while it is a new one.
    const QString& editingCode() const { return editingCode_; }
    QAction* action(const QString& caption) const;
    QScrollArea* scrollArea() const { return scroll_; }
    // Puts the focus in the input of `column` (scrolled into view), as a
    // list of findings opens the editor on the value it is about; false when
    // the form shows no input for it.
    bool focusField(const QString& column);

  public slots:
    bool save();  // 保存; true when the row was written

  signals:
    void saved();

  protected:
    // `owner` is the key of the row above the edited one (the enterprise,
    // the storage area), empty for an enterprise.
    EditorFrame(const EditorDescription& description, const survey::Values& owner, QWidget* parent);

    // The form, top to bottom, scrolled under the tool bar.
    QWidget* page() const { return page_; }
    QVBoxLayout* pageLayout() const { return pageLayout_; }
    // A panel of `view`'s inputs, two caption/input pairs a row.
    QGroupBox* addFieldPanel(widgets::FieldView& view, const QString& title = QString());
    // "库区名称：" and the name of `area` on a line of the form.
    QLabel* addStorageAreaName(const StorageAreaRef& area);
    // Call once the form is built.
    void finishPage();
    // Leaving `box` (not to another window or a popup) calls codeBoxLeft().
    void watchCodeBox(QLineEdit* box);
    // Forgets the row worked on and loads the stored one of the typed code,
    // if there is one.
    virtual void codeBoxLeft();
    // The stored row of the owner with `code` in the code column; empty
    // when there is none. Throws db::Error.
    survey::Values readStored(const QString& code);
    // Reads that row and loads it; false when there is none or reading
    // failed (which was shown).
    bool loadStored(const QString& code);
    virtual void loadRecord(const survey::Values& row) = 0;
    // A photo of this editor in the box of its column in `view`, with
    // "选择" and "浏览" beside it. The frame stores it with the row and
    // shows the stored path after the save.
    widgets::PhotoBox* addPhoto(const fields::PhotoSlot& slot, widgets::FieldView& view);

    // The save's steps that differ between the editors.
    virtual void beforeSave() {}
    virtual survey::Values values() const = 0;
    virtual survey::CheckList checks() = 0;
    // The row to write (photos are added by the frame). Throws errors::Error.
    virtual facilities::RowChange change(const survey::Values& values) = 0;
    virtual void afterSave() {}

    // The panels of the form in reading order, which the checks point into:
    // Tab visits the inputs of `views` the clerk can type in, then
    // `alsoTyped`, and nothing else; the first of them has the focus.
    void useInputs(const QList<const widgets::FieldView*>& views, const QList<QWidget*>& alsoTyped = {});

    // Runs `step`; a database failure is shown and gives false.
    template <typename Step>
    bool shown(Step step) {
        try {
            step();
            return true;
        } catch (const db::Error& e) {
            showFailure(e);
            return false;
        }
    }

    db::Connection& connection() { return c_; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

  private:
    void showFailure(const errors::Error& e);
    QList<QWidget*> typedInputs(const widgets::FieldView& view) const;
    void orderTabs(const QList<QWidget*>& chain);
    QStringList write(const survey::Values& values);

    db::Connection c_;
    const survey::Table* table_;
    int settings::Config::*saveWait_;
    widgets::ToolActions tools_;
    QToolBar* toolBar_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* page_ = nullptr;
    QVBoxLayout* pageLayout_ = nullptr;
    QLineEdit* codeBox_ = nullptr;
    survey::Values owner_;
    QString codeColumn_;
    QString editingCode_;
    QList<const widgets::FieldView*> views_;
    QList<widgets::PhotoBox*> photos_;
};

}  // namespace entry
