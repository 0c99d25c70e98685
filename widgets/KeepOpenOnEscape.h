#pragma once
// Dialog windows close on Esc by default, which throws away an editor's
// typing or ends the program from the main window. Windows that close only
// through their own button or the close box install this filter.
#include <QObject>

class QDialog;

namespace widgets {

class KeepOpenOnEscape : public QObject {
    Q_OBJECT
  public:
    // Owned by `dialog`.
    static void install(QDialog* dialog);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit KeepOpenOnEscape(QObject* parent) : QObject(parent) {}
};

}  // namespace widgets
