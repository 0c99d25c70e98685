/*
 * Makes the data or picture package that goes one level up. Each button first calls chooseName,
 * which proposes a default name, opens a save dialog and adds ".zip", then calls make, which runs
 * the work with the buttons off and ends with a single message. showAudit adds a summary line and
 * a button below the progress bar the first time it is called, and later calls reuse them.
 */
#include "exchange/window/MakePackageWindow.h"

#include <QDateTime>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "exchange/ExchangeError.h"
#include "exchange/PackageMaker.h"
#include "settings/Glob.h"
#include "widgets/Dialogs.h"
#include "widgets/Failure.h"
#include "widgets/Messages.h"

namespace exchange {

MakePackageWindow::MakePackageWindow(QWidget* parent)
    : PackageWindow(QStringLiteral("MakeDataForm"), QStringLiteral("制作上报文件"), QStringLiteral("制作数据包"),
                    QStringLiteral("制作上报数据包"), QStringLiteral("制作上报图片包"), parent) {
    // A summary office passes its whole database up and has no photos of its own.
    if (settings::glob().config.summaryEdition()) {
        pictureButton_->hide();
        // With the picture button hidden, the data button moves down from y 90 to y 150.
        dataButton_->move(dataButton_->x(), 150);
    }
    connect(dataButton_, &QPushButton::clicked, this, &MakePackageWindow::makeDataPackage);
    connect(pictureButton_, &QPushButton::clicked, this, &MakePackageWindow::makePicturePackage);
}

// The first call grows the window from 320 to 390 px high and puts the label at y 300 and the
// button at y 332–362, below the bar that ends at 284. disconnect(this) drops the button's earlier
// connections to this window, so one click runs only the latest showList.
void MakePackageWindow::showAudit(const QString& summary, const QString& details, std::function<void()> showList) {
    if (!auditLabel_) {
        // Below the progress bar, in room added for it.
        setFixedSize(width(), height() + 70);
        auditLabel_ = new QLabel(this);
        auditLabel_->setObjectName(QStringLiteral("auditLabel"));
        auditLabel_->setGeometry(30, 300, width() - 60, 24);
        auditButton_ = new QPushButton(QStringLiteral("查看审核结果"), this);
        auditButton_->setObjectName(QStringLiteral("auditButton"));
        // Centres the 140 px button: (400 − 140) / 2 = 130.
        auditButton_->setGeometry((width() - 140) / 2, 332, 140, 30);
    }
    auditLabel_->setText(summary);
    auditLabel_->setToolTip(details);
    auditLabel_->show();
    auditButton_->disconnect(this);
    connect(auditButton_, &QPushButton::clicked, this, std::move(showList));
    auditButton_->show();
}

QString MakePackageWindow::chooseName(const std::function<QString()>& proposal) {
    // The bar is reset before the proposal is made; it stays hidden until make calls setBusy.
    progress_->setRange(0, 100);
    progress_->setValue(0);
    QString proposed;
    try {
        proposed = proposal();
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
        return {};
    }
    const QString chosen = widgets::Dialogs::saveFileName(this, widgets::Dialogs::SaveKind::Package,
                                                          QStringLiteral("保存上报文件"), proposed,
                                                          QStringLiteral("ZIP文件(*.zip)"));
    if (chosen.isEmpty())
        return {};
    const QString target = withZipSuffix(chosen);
    return widgets::refusedAsOwnFile(this, target) ? QString() : target;
}

void MakePackageWindow::make(const std::function<QString()>& work) {
    setBusy(true);
    progress_->setValue(10);
    // These are fixed steps: the bar shows 20 while work runs and is not moved during it.
    progress_->setValue(20);
    QString stopped;
    QString failed;
    try {
        stopped = work();
    } catch (const Error& e) {
        failed = e.message();
    } catch (const db::Error& e) {
        failed = e.message();
    }
    setBusy(false);
    // Why it failed (a photo not found, a full disk) is what the clerk can act on.
    if (!failed.isEmpty())
        widgets::Messages::critical(this, QStringLiteral("错误"), QStringLiteral("压缩文件失败：%1").arg(failed));
    else if (!stopped.isEmpty())
        widgets::Messages::critical(this, QStringLiteral("错误"), stopped);
    else
        widgets::Messages::information(this, QStringLiteral("提示"), QStringLiteral("文件保存成功！"));
}

void MakePackageWindow::makeDataPackage() {
    const settings::Session& session = settings::glob();
    // `now` is taken once, so the proposed name and the package get the same time.
    const QDateTime now = QDateTime::currentDateTime();
    const QString out = chooseName([&] {
        const PackageNaming naming{session.config.summaryEdition(), session.summaryLevel,
                                   session.summaryProvince,         session.summaryCity,
                                   session.summaryCounty,           firstEnterpriseName(db_)};
        return defaultDataPackageName(naming, now);
    });
    if (out.isEmpty())
        return;
    make([&] {
        // The route is chosen after the name, from the edition and recordCount.
        const Route route = chooseRoute(db_, session.config.summaryEdition(), session.config.recordCount);
        const MakeResult result = exchange::makeDataPackage(db_, session.programFolder, route, out, now);
        return result.made ? QString() : result.message;
    });
}

void MakePackageWindow::makePicturePackage() {
    const QString out =
        chooseName([&] { return defaultPicturePackageName(firstEnterpriseName(db_), QDateTime::currentDateTime()); });
    if (out.isEmpty())
        return;
    make([&] {
        exchange::makePicturePackage(db_, settings::glob().programFolder, out);
        // The picture maker returns nothing, so its failures reach make only as exceptions.
        return QString();
    });
}

}  // namespace exchange
