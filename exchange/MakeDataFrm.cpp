/*
 * A fixed-size modal dialog that makes the data package or the picture package, one per button.
 * Each slot builds a proposed name from the session and the first enterprise in db_, asks for a
 * save path, and then makes the package while the buttons are disabled and the progress bar is
 * shown. Any failure is reported in one message box, and the busy state is always cleared before
 * that box appears. A summary edition hides the picture button.
 */
#include "exchange/MakeDataFrm.h"

#include <QDateTime>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "exchange/ExchangeError.h"
#include "exchange/PackageMaker.h"
#include "settings/Glob.h"
#include "widgets/Dialogs.h"
#include "widgets/Messages.h"

namespace exchange {

namespace {

// Buttons are centred horizontally: (400 − 260) / 2 = 70.
constexpr int kButtonWidth = 260;
constexpr int kButtonHeight = 60;

}  // namespace

TMakeDataForm::TMakeDataForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MakeDataForm"));
    setWindowTitle(QStringLiteral("制作上报文件"));
    setModal(true);
    // The fixed size keeps the absolute geometry below valid; every position is computed from
    // width() = 400.
    setFixedSize(400, 320);
    auto* heading = new QLabel(QStringLiteral("制作数据包"), this);
    heading->setObjectName(QStringLiteral("heading"));
    QFont font = heading->font();
    // The heading is six points larger than the default font and bold.
    font.setPointSize(font.pointSize() + 6);
    font.setBold(true);
    heading->setFont(font);
    heading->setGeometry(0, 20, width(), 40);
    heading->setAlignment(Qt::AlignCenter);

    dataButton_ = new QPushButton(QStringLiteral("制作上报数据包"), this);
    dataButton_->setObjectName(QStringLiteral("dataButton"));
    // Placed at y 90; the picture button at y 170 leaves a 20-pixel gap between the two 60-pixel
    // buttons.
    dataButton_->setGeometry((width() - kButtonWidth) / 2, 90, kButtonWidth, kButtonHeight);
    pictureButton_ = new QPushButton(QStringLiteral("制作上报图片包"), this);
    pictureButton_->setObjectName(QStringLiteral("pictureButton"));
    pictureButton_->setGeometry((width() - kButtonWidth) / 2, 170, kButtonWidth, kButtonHeight);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progress"));
    // The bar runs from x 30 to x 370, a 30-pixel margin on each side.
    progress_->setGeometry(30, 260, width() - 60, 24);
    progress_->hide();

    // A summary office passes its whole database up and has no photos of its own.
    if (settings::glob().config.summaryEdition()) {
        pictureButton_->hide();
        // With the picture button hidden, the data button moves down to y 150 in the space it
        // frees.
        dataButton_->move(dataButton_->x(), 150);
    }
    connect(dataButton_, &QPushButton::clicked, this, &TMakeDataForm::makeDataPackage);
    connect(pictureButton_, &QPushButton::clicked, this, &TMakeDataForm::makePicturePackage);
}

QString TMakeDataForm::chooseName(const QString& proposed) {
    const QString chosen = widgets::Dialogs::saveFileName(this, QStringLiteral("保存上报文件"), proposed,
                                                          QStringLiteral("ZIP文件(*.zip)"));
    // The suffix is added only to a real choice, so a cancel stays empty and callers return
    // without making anything.
    return chosen.isEmpty() ? QString() : withZipSuffix(chosen);
}

void TMakeDataForm::setBusy(bool busy) {
    // Disabling both buttons keeps a second package from being started while one is being made.
    dataButton_->setEnabled(!busy);
    pictureButton_->setEnabled(!busy);
    progress_->setVisible(busy);
}

void TMakeDataForm::makeDataPackage() {
    const settings::Session& session = settings::glob();
    // The bar is reset before the save dialog, so a previous run's value is never shown.
    progress_->setRange(0, 100);
    progress_->setValue(0);
    const QDateTime now = QDateTime::currentDateTime();
    QString out;
    try {
        // firstEnterpriseName reads db_ and may throw; a db::Error is shown with its own message
        // and nothing is made.
        PackageNaming naming{session.config.summaryEdition(), session.summaryLevel, session.summaryProvince,
                             session.summaryCity, session.summaryCounty, firstEnterpriseName(db_)};
        out = chooseName(defaultDataPackageName(naming, now));
    } catch (const db::Error& e) {
        widgets::Messages::critical(this, QStringLiteral("错误"), e.message());
        return;
    }
    if (out.isEmpty())
        return;
    setBusy(true);
    progress_->setValue(10);
    progress_->setValue(20);
    QString stopped;
    bool failed = false;
    try {
        // The route depends on the database, the edition and the configured record count.
        const Route route = chooseRoute(db_, session.config.summaryEdition(), session.config.recordCount);
        const MakeResult result = exchange::makeDataPackage(db_, session.programFolder, route, out, now);
        // An unmade result carries its message; an empty `stopped` later means success.
        stopped = result.made ? QString() : result.message;
    } catch (const Error&) {
        failed = true;
    } catch (const db::Error&) {
        failed = true;
    }
    // Buttons are re-enabled before any message box, whatever the outcome.
    setBusy(false);
    if (failed)
        widgets::Messages::critical(this, QStringLiteral("错误"), QStringLiteral("压缩文件失败"));
    else if (!stopped.isEmpty())
        widgets::Messages::critical(this, QStringLiteral("错误"), stopped);
    else
        widgets::Messages::information(this, QStringLiteral("提示"), QStringLiteral("文件保存成功！"));
}

// The same flow as makeDataPackage, but without naming or a result object: only an exception
// counts as failure.
void TMakeDataForm::makePicturePackage() {
    progress_->setRange(0, 100);
    progress_->setValue(0);
    QString out;
    try {
        out = chooseName(defaultPicturePackageName(firstEnterpriseName(db_), QDateTime::currentDateTime()));
    } catch (const db::Error& e) {
        widgets::Messages::critical(this, QStringLiteral("错误"), e.message());
        return;
    }
    if (out.isEmpty())
        return;
    setBusy(true);
    progress_->setValue(10);
    progress_->setValue(20);
    bool failed = false;
    try {
        exchange::makePicturePackage(db_, settings::glob().programFolder, out);
    } catch (const Error&) {
        failed = true;
    } catch (const db::Error&) {
        failed = true;
    }
    setBusy(false);
    if (failed)
        widgets::Messages::critical(this, QStringLiteral("错误"), QStringLiteral("压缩文件失败"));
    else
        widgets::Messages::information(this, QStringLiteral("提示"), QStringLiteral("文件保存成功！"));
}

}  // namespace exchange
