/*
 * Lays out the fixed 400×320 frame shared by both package windows: a centred heading 6 points
 * larger and bold at the top, two 260×60 buttons one above the other, and a progress bar that
 * starts hidden. Subclasses connect the buttons themselves and call setBusy around each run.
 */
#include "exchange/window/PackageWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace exchange {

namespace {

constexpr int kButtonWidth = 260;
constexpr int kButtonHeight = 60;

}  // namespace

PackageWindow::PackageWindow(const QString& objectName, const QString& title, const QString& heading,
                             const QString& dataText, const QString& pictureText, QWidget* parent)
    : QDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(title);
    setModal(true);
    setFixedSize(400, 320);
    auto* label = new QLabel(heading, this);
    label->setObjectName(QStringLiteral("heading"));
    QFont font = label->font();
    font.setPointSize(font.pointSize() + 6);
    font.setBold(true);
    label->setFont(font);
    label->setGeometry(0, 20, width(), 40);
    label->setAlignment(Qt::AlignCenter);

    dataButton_ = new QPushButton(dataText, this);
    dataButton_->setObjectName(QStringLiteral("dataButton"));
    // Centred: (400 − 260) / 2 = 70. The buttons sit at y 90 and y 170, which leaves room for the
    // bar at y 260.
    dataButton_->setGeometry((width() - kButtonWidth) / 2, 90, kButtonWidth, kButtonHeight);
    pictureButton_ = new QPushButton(pictureText, this);
    pictureButton_->setObjectName(QStringLiteral("pictureButton"));
    pictureButton_->setGeometry((width() - kButtonWidth) / 2, 170, kButtonWidth, kButtonHeight);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setGeometry(30, 260, width() - 60, 24);
    progress_->hide();
}

void PackageWindow::setBusy(bool busy) {
    dataButton_->setEnabled(!busy);
    pictureButton_->setEnabled(!busy);
    // Hiding the bar does not reset its value; chooseName and runEach reset it before the next
    // run.
    progress_->setVisible(busy);
}

}  // namespace exchange
