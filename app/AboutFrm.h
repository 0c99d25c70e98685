#pragma once
#include <QDialog>

namespace app {

// "关于": title, edition and update date of the edition in use.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);
};

}  // namespace app
