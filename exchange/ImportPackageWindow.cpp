/*
 * Imports report packages chosen in an open dialog: the data button runs importDataPackages and
 * the picture button runs importPicturePackage. A data import first dry-runs every chosen file to
 * build one preview question. Only after a yes are the files imported one by one under the shared
 * progress bar, and the database is compacted if any package changed it. Picture imports skip the
 * preview. Both paths end with one short message for a single clean package, or with
 * showClosingList for several packages or any warning. The db_ connection and progress_ bar are
 * shared by every step.
 */
#include "exchange/ImportPackageWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

#include "settings/Glob.h"
#include "survey/Tables.h"
#include "widgets/Dialogs.h"
#include "widgets/Messages.h"

namespace exchange {

namespace {

// The open dialog lists only .zip files.
const char* const kFilter = "ZIP文件(*.zip)";

// Rows per table under the names the clerks know ("企业 1 行，库区 3 行").
QString countsText(const TableRowCounts& counts) {
    QStringList parts;
    // Each table key is shown under its survey caption, so a count reads like the clerks' "企业 1
    // 行".
    for (const auto& [table, n] : counts)
        parts << QStringLiteral("%1 %2 行").arg(survey::table(table).caption).arg(n);
    return parts.join(QStringLiteral("，"));
}

// A named function with the same signature as the `brought` parameter of showClosingList, so data
// imports can pass it directly.
QString rowsText(const PackageOutcome& o) { return countsText(o.rows); }

// What a package left out although it was imported: rows of enterprises it
// does not carry and photos it could not file. One indented line each.
QStringList warningLines(const PackageOutcome& o) {
    // A package with foreign rows and codes A and B gets one line like "  其他企业的数据未导入：企业 2
    // 行（企业代码：A，B）"; an empty result adds nothing to the list.
    QStringList lines;
    if (!o.foreignRows.isEmpty()) {
        QString line = QStringLiteral("  其他企业的数据未导入：") + countsText(o.foreignRows);
        if (!o.foreignCodes.isEmpty())
            line += QStringLiteral("（企业代码：%1）").arg(o.foreignCodes.join(QStringLiteral("，")));
        lines << line;
    }
    if (!o.unfiled.isEmpty())
        lines << QStringLiteral("  未入库的照片：") + o.unfiled.join(QStringLiteral("，"));
    return lines;
}

}  // namespace

// The buttons are made by PackageWindow from these captions; this constructor only connects them
// to the two import slots.
ImportPackageWindow::ImportPackageWindow(QWidget* parent)
    : PackageWindow(QStringLiteral("ImportDataForm"), QStringLiteral("上报数据入库"), QStringLiteral("数据包导入"),
                    QStringLiteral("数据文件入库"), QStringLiteral(" 图片入库"), parent) {
    connect(dataButton_, &QPushButton::clicked, this, &ImportPackageWindow::importDataPackages);
    connect(pictureButton_, &QPushButton::clicked, this, &ImportPackageWindow::importPicturePackage);
}

// Several packages can be chosen at once; they are imported one after the
// other under one progress bar.
QStringList ImportPackageWindow::choosePackages(const QString& caption) {
    // Ensures the temporary folder exists before the dialog opens; an existing folder is left as
    // it is and the result is not checked.
    QDir().mkpath(settings::glob().tempFolder());
    return widgets::Dialogs::openFileNames(this, caption, QString(), QString::fromUtf8(kFilter));
}

void ImportPackageWindow::stepProgress() {
    progress_->setValue(progress_->value() + 1);
    // Lets the bar repaint between packages while the import runs on the GUI thread; user input is
    // held back, so no button can start a second import meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// After several packages, or one that left something out: what each
// imported package brought (as `brought` says it) with what it left out, and
// why each refused one was refused.
void ImportPackageWindow::showClosingList(const QList<PackageOutcome>& outcomes,
                                          const std::function<QString(const PackageOutcome&)>& brought) {
    QStringList imported, refused;
    bool warnings = false;
    for (const PackageOutcome& o : outcomes) {
        // The bare file name plus a colon prefixes each line, in both the imported and the refused
        // list.
        const QString name = QFileInfo(o.file).fileName() + QStringLiteral("：");
        if (o.refused()) {
            refused << name + o.reason;
            continue;
        }
        imported << name + brought(o) << warningLines(o);
        warnings = warnings || o.hasWarnings();
    }
    QStringList text;
    // One refused package turns the heading into "导入失败", even if the others were imported. For
    // three packages with one refused, both lists appear under a critical box.
    text << (refused.isEmpty() ? QStringLiteral("文件导入成功！") : QStringLiteral("导入失败"));
    if (!imported.isEmpty())
        text << QString() << QStringLiteral("已导入：") << imported;
    if (!refused.isEmpty())
        text << QString() << QStringLiteral("未导入：") << refused;
    // Severity goes from refusal, to warnings, to plain success, and picks the message box.
    if (!refused.isEmpty())
        widgets::Messages::critical(this, QStringLiteral("错误"), text.join(u'\n'));
    else if (warnings)
        widgets::Messages::warning(this, QStringLiteral("提示"), text.join(u'\n'));
    else
        widgets::Messages::information(this, QStringLiteral("提示"), text.join(u'\n'));
}

// Static and free of side effects: for each file it gives the name line and then either the
// refusal reason or the added, replaced and duplicate enterprises, row counts and warning lines.
QString ImportPackageWindow::previewText(const QList<PackageOutcome>& preview) {
    QStringList lines;
    for (const PackageOutcome& o : preview) {
        lines << QFileInfo(o.file).fileName() + QStringLiteral("：");
        if (o.refused()) {
            lines << QStringLiteral("  不能导入：") + o.reason;
            continue;
        }
        if (!o.added.isEmpty())
            lines << QStringLiteral("  新增企业：") + o.added.join(QStringLiteral("，"));
        for (const StoredEnterprise& e : o.replaced)
            lines << QStringLiteral("  覆盖企业：%1 %2").arg(e.code, e.name);
        if (!o.duplicateCodes.isEmpty())
            lines << QStringLiteral("  重复的企业代码（只导入一条）：") + o.duplicateCodes.join(QStringLiteral("，"));
        lines << QStringLiteral("  ") + rowsText(o);
        lines << warningLines(o);
    }
    // A blank line separates the question from the last package block.
    lines << QString() << QStringLiteral("是否导入？");
    return lines.join(u'\n');
}

// Asked once for all chosen packages; the answer also stands for replacing
// the stored enterprises a workbook brings.
bool ImportPackageWindow::confirm(const QStringList& files) {
    const settings::Session& session = settings::glob();
    ImportOptions dry;
    dry.dryRun = true;
    QList<PackageOutcome> preview;
    for (const QString& file : files)
        preview << importDataPackage(db_, session.programFolder, session.config.dbPassword, file, dry);
    // One answer covers every chosen file; "no" imports none of them.
    return widgets::Messages::question(this, QStringLiteral("提示"), previewText(preview));
}

QList<PackageOutcome> ImportPackageWindow::importEach(const QStringList& files,
                                                      const std::function<PackageOutcome(const QString&)>& importOne) {
    // One step per package: three files move the bar 0, 1, 2, 3.
    progress_->setRange(0, files.size());
    progress_->setValue(0);
    QList<PackageOutcome> outcomes;
    for (const QString& file : files) {
        // A refused package is recorded in its outcome and the loop moves on to the next file.
        outcomes << importOne(file);
        stepProgress();
    }
    return outcomes;
}

void ImportPackageWindow::importDataPackages() {
    const QStringList files = choosePackages(QStringLiteral("选择数据包"));
    // An empty list means the dialog was cancelled; returning here leaves the window not busy.
    if (files.isEmpty() || !confirm(files))
        return;
    const settings::Session& session = settings::glob();
    setBusy(true);
    const QList<PackageOutcome> outcomes = importEach(files, [&](const QString& file) {
        // Default-constructed options here, unlike the dry-run options that confirm uses.
        return importDataPackage(db_, session.programFolder, session.config.dbPassword, file, {});
    });
    try {
        // Compaction runs only if at least one package changed the database; a compaction error
        // only informs and does not touch the outcomes.
        if (std::any_of(outcomes.cbegin(), outcomes.cend(),
                        [](const PackageOutcome& o) { return o.changedDatabase(); }))
            compactIfWorthwhile(db_);
    } catch (const db::Error&) {
        widgets::Messages::information(this, QStringLiteral("提示"), QStringLiteral("压缩数据库失败！"));
    }
    setBusy(false);
    // Only a single package that was neither refused nor warned gets the short message; every
    // other case lists the packages.
    if (outcomes.size() == 1 && !outcomes.first().refused() && !outcomes.first().hasWarnings()) {
        widgets::Messages::information(this, QStringLiteral("提示"), QStringLiteral("文件导入成功！"));
        return;
    }
    showClosingList(outcomes, rowsText);
}

void ImportPackageWindow::importPicturePackage() {
    const QStringList files = choosePackages(QStringLiteral("选择图片包"));
    if (files.isEmpty())
        return;
    setBusy(true);
    const QList<PackageOutcome> outcomes = importEach(files, [&](const QString& file) {
        // Qualified with the namespace because the slot has the same name as the free import
        // function.
        return exchange::importPicturePackage(db_, settings::glob().programFolder, file, {});
    });
    setBusy(false);
    // A single clean picture package gets one of three short messages; an empty package
    // (NothingToImport) has its own wording.
    if (outcomes.size() == 1 && !outcomes.first().hasWarnings()) {
        const PackageOutcome& o = outcomes.first();
        if (!o.refused())
            widgets::Messages::information(this, QStringLiteral("提示"), QStringLiteral("文件导入成功！"));
        else if (o.refusal == Refusal::NothingToImport)
            widgets::Messages::information(this, QStringLiteral("提示"), QStringLiteral("没有找到相应文件，导入结束"));
        else
            widgets::Messages::information(this, QStringLiteral("提示"), QStringLiteral("文件导入失败！\n") + o.reason);
        return;
    }
    // For pictures the list reports the photo count; o.photos = 12 gives "12 张照片".
    showClosingList(outcomes, [](const PackageOutcome& o) { return QStringLiteral("%1 张照片").arg(o.photos); });
}

}  // namespace exchange
