/*
 * Builds the "关于" dialog as a column of centred labels in one vertical layout, choosing the
 * edition and update texts by whether the configured edition is the summary edition, with a close
 * button that accepts the dialog.
 */
#include "app/AboutDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "settings/Glob.h"

namespace app {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("关于"));
    // The edition is read once, while the dialog is built, so an open dialog keeps the texts it
    // started with.
    const bool summary = settings::glob().config.summaryEdition();
    auto* layout = new QVBoxLayout(this);
    // Each line becomes a centred label owned by the dialog and given an object name, so findChild
    // can reach it by that name.
    auto addLine = [&](const QString& text, const QString& name) {
        auto* label = new QLabel(text, this);
        label->setObjectName(name);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    };
    addLine(QStringLiteral("Skelvar系统"), QStringLiteral("ProgramTitle"));
    // The edition flag picks the edition label and also which of two texts the update line shows.
    addLine(summary ? QStringLiteral("汇总版") : QStringLiteral("企业版"), QStringLiteral("EditionLabel"));
    addLine(
        QStringLiteral("更新时间：") + (summary ? QStringLiteral("2015年01月16日") : QStringLiteral("2015年1月16日")),
        QStringLiteral("UpdateLabel"));
    addLine(QStringLiteral("技术支持：Skelvar 开发组"), QStringLiteral("SupportLabel"));
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    // The button accepts rather than rejects, so exec() returns QDialog::Accepted when the dialog
    // is closed this way.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignCenter);
}

}  // namespace app
