/*
 * Imports the data and picture packages chosen in an open dialog into db_, one file after another
 * under the inherited progress bar. A data package is first run with dryRun true to get a preview
 * outcome, then the clerk is asked (a question box for one file, an ImportListWindow with tick
 * boxes for several), and only the accepted files are run again for real, followed by compact.
 * Picture packages have no preview: they are imported at once and then reported. runEach is shared
 * by both paths: it turns the buttons off through setBusy and steps the bar once per file.
 */
#include "exchange/window/ImportPackageWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

#include "exchange/window/ImportListWindow.h"
#include "exchange/OutcomeText.h"
#include "exchange/PackageRun.h"
#include "exchange/PreviewChanges.h"
#include "settings/Glob.h"
#include "widgets/Dialogs.h"
#include "widgets/Messages.h"

namespace exchange {

namespace {

const char* const kFilter = "ZIP文件(*.zip)";
const QString kIndent = QStringLiteral("  ");
const QString kListSeparator = QStringLiteral("，");
const QString kImported = QStringLiteral("文件导入成功！");
const QString kImportFailed = QStringLiteral("文件导入失败！");
const QString kNothingFound = QStringLiteral("没有找到相应文件，导入结束");

// Only the file name is kept, without its folder: a path ending in /in/a.zip gives a.zip.
QString nameOf(const PackageOutcome& o) { return QFileInfo(o.file).fileName(); }

// Prefixes each line with kIndent so notes sit under the package's name line; an empty list gives
// an empty list.
QStringList indented(const QStringList& lines) {
    QStringList out;
    for (const QString& line : lines)
        out << kIndent + line;
    return out;
}

// The refusal message: the failure headline, a blank line, then "name：reason" on one line.
QString failureText(const PackageOutcome& o) {
    return kImportFailed + QStringLiteral("\n\n") + nameOf(o) + QStringLiteral("：") + o.reason;
}

// Something a run can do: import data, or at least file a data package's photos.
bool importable(const PackageOutcome& o) { return !o.refused() || o.photosOnly(); }

}  // namespace

// The base class has already placed the buttons and the progress bar; this constructor only wires
// both buttons to their slots.
ImportPackageWindow::ImportPackageWindow(QWidget* parent)
    : PackageWindow(QStringLiteral("ImportDataForm"), QStringLiteral("上报数据入库"), QStringLiteral("数据包导入"),
                    QStringLiteral("数据文件入库"), QStringLiteral(" 图片入库"), parent) {
    connect(dataButton_, &QPushButton::clicked, this, &ImportPackageWindow::importDataPackages);
    connect(pictureButton_, &QPushButton::clicked, this, &ImportPackageWindow::importPicturePackage);
}

// Several packages can be chosen at once; they are imported one after the
// other under one progress bar.
QStringList ImportPackageWindow::choosePackages(const QString& caption) {
    // mkpath creates the temp folder and any missing parents, and does nothing when it exists; it
    // runs before the dialog opens.
    QDir().mkpath(settings::glob().tempFolder());
    return widgets::Dialogs::openFileNames(this, caption, QString(), QString::fromUtf8(kFilter));
}

// Every field comes from the session (the summary scope, the journal size, the user name); dryRun
// is the only thing that differs between the preview and the real import.
ImportOptions ImportPackageWindow::options(bool dryRun) const {
    const settings::Session& session = settings::glob();
    ImportOptions o;
    o.dryRun = dryRun;
    o.scope.level = session.summaryLevel;
    o.scope.regionCode = session.summaryRegionCode;
    o.scope.province = session.summaryProvince;
    o.scope.city = session.summaryCity;
    o.scope.county = session.summaryCounty;
    o.journalSize = session.config.importJournal;
    o.user = session.userName;
    return o;
}

void ImportPackageWindow::stepProgress() {
    progress_->setValue(progress_->value() + 1);
    // Lets the bar repaint between packages while user input is held back, so a click cannot reach
    // the window during the loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The range is the number of files, so the bar is full after the last one. For files a, b, c the
// calls are (a, b), (b, c), (c, ""), because QList::value past the end gives an empty QString.
void ImportPackageWindow::runEach(const QStringList& files,
                                  const std::function<void(const QString&, const QString&)>& importOne) {
    setBusy(true);
    progress_->setRange(0, int(files.size()));
    progress_->setValue(0);
    for (qsizetype i = 0; i < files.size(); ++i) {
        importOne(files[i], files.value(i + 1));
        stepProgress();
    }
    setBusy(false);
}

QList<PackageOutcome> ImportPackageWindow::importRun(const QStringList& files, bool dryRun) {
    const settings::Session& session = settings::glob();
    // A new PackageRun is built on each call, so the preview run and the real run start from
    // nothing.
    PackageRun run(db_, session.programFolder, session.config.dbPassword, options(dryRun));
    // The next package's key is derived on the other core while this one merges.
    runEach(files, [&run](const QString& file, const QString& next) { run.importData(file, next); });
    return run.outcomes();
}

// Compaction runs only when at least one outcome changed the database. A db::Error is shown as a
// notice rather than passed on.
void ImportPackageWindow::compact(const QList<PackageOutcome>& outcomes) {
    try {
        if (std::any_of(outcomes.cbegin(), outcomes.cend(),
                        [](const PackageOutcome& o) { return o.changedDatabase(); }))
            compactIfWorthwhile(db_);
    } catch (const db::Error&) {
        widgets::Messages::information(this, QStringLiteral("提示"), QStringLiteral("压缩数据库失败！"));
    }
}

// Line order: the name, the new enterprises joined by the full-width comma, one line per replaced
// enterprise with its change count in brackets when changeCount gives any text, the duplicate
// codes, the row counts, the indented notes, then a blank line and the question.
QString ImportPackageWindow::previewText(const PackageOutcome& o) {
    QStringList lines;
    lines << nameOf(o) + QStringLiteral("：");
    if (!o.added.isEmpty()) {
        QStringList named;
        for (const QString& code : o.added)
            named << enterpriseText(o, code);
        lines << kIndent + QStringLiteral("新增企业：") + named.join(kListSeparator);
    }
    for (const StoredEnterprise& e : o.replaced) {
        const QString changed = changeCount(o, e.code);
        lines << kIndent + QStringLiteral("覆盖企业：%1 %2").arg(e.code, e.name) +
                     (changed.isEmpty() ? QString() : QStringLiteral("（%1）").arg(changed));
    }
    if (!o.duplicateCodes.isEmpty())
        lines << kIndent + QStringLiteral("重复的企业代码（只导入一条）：") + o.duplicateCodes.join(kListSeparator);
    lines << kIndent + rowCountsText(o.rows);
    lines << indented(noteLines(o));
    lines << QString() << QStringLiteral("是否导入？");
    return lines.join(u'\n');
}

void ImportPackageWindow::importDataPackages() {
    const QStringList files = choosePackages(QStringLiteral("选择数据包"));
    // One file goes through message boxes and several through list windows; an empty choice, as
    // from a cancelled dialog, does nothing.
    if (files.size() == 1)
        importOneDataPackage(files.first());
    else if (files.size() > 1)
        importDataRun(files);
}

// One package: the preview as a question, then one message. A package that
// cannot be imported is not asked about.
void ImportPackageWindow::importOneDataPackage(const QString& file) {
    const PackageOutcome preview = importRun({file}, true).first();
    // A refused package that still has photos to file counts as importable. It passes this check
    // and, since it is refused, also skips the question below, going straight to the real run.
    if (preview.refused() && !importable(preview)) {
        widgets::Messages::information(this, QStringLiteral("提示"), failureText(preview));
        return;
    }
    // The changes of the replaced enterprises wait behind the box's details button.
    if (!preview.refused() &&
        !widgets::Messages::question(this, QStringLiteral("操作提示"), previewText(preview), changeDetails(preview)))
        return;
    const QList<PackageOutcome> outcomes = importRun({file}, false);
    compact(outcomes);
    showOneDataOutcome(outcomes.first());
}

void ImportPackageWindow::showOneDataOutcome(const PackageOutcome& o) {
    // The cases are tried in order: nothing to import (listing unfiled photos when there are any),
    // any other refusal, an import with warnings, then plain success.
    if (o.refusal == Refusal::NothingToImport) {
        QStringList text{kNothingFound};
        if (!o.unfiled.isEmpty())
            text << QString() << QStringLiteral("未入库的照片：") + o.unfiled.join(kListSeparator);
        widgets::Messages::information(this, QStringLiteral("提示"), text.join(u'\n'));
    } else if (o.refused()) {
        widgets::Messages::information(this, QStringLiteral("提示"), failureText(o));
    } else if (o.hasWarnings()) {
        showClosingMessage(o, rowCountsText(o.rows));
    } else {
        widgets::Messages::information(this, QStringLiteral("提示"), kImported);
    }
}

// A package imported with something to look at: what it brought, and below
// it what it left out or what to check.
void ImportPackageWindow::showClosingMessage(const PackageOutcome& o, const QString& brought) {
    // For example: the success line, a blank line, "已导入：", "a.zip：<counts>", then each note
    // indented by two spaces.
    QStringList text{kImported, QString(), QStringLiteral("已导入："), nameOf(o) + QStringLiteral("：") + brought};
    text << indented(noteLines(o));
    widgets::Messages::warning(this, QStringLiteral("提示"), text.join(u'\n'));
}

bool ImportPackageWindow::showList(const QString& title, const QString& heading, const QList<ImportListRow>& rows,
                                   bool ask, QStringList* ticked) {
    ImportListWindow list(title, heading, rows, ask ? QStringLiteral("是否导入？") : QString(), this);
    // `ask` is part of the result, so a report-only list returns false even when it is closed with
    // 确定. The ticked files are read after exec whether or not the list was accepted.
    const bool accepted = list.exec() == QDialog::Accepted && ask;
    if (ticked)
        *ticked = list.model()->tickedFiles();
    return accepted;
}

// Several packages: one preview list in which the clerk ticks the packages
// to import, one question (none when nothing can be imported), one list of
// what happened to every package chosen.
void ImportPackageWindow::importDataRun(const QStringList& files) {
    const QList<PackageOutcome> preview = importRun(files, true);
    const QList<ImportListRow> previewRows = importListRows(preview, ImportPhase::Preview);
    // When no package is importable, the list is shown without a question. showList then returns
    // false and nothing is imported; the heading says why.
    const bool anything = std::any_of(preview.cbegin(), preview.cend(), importable);
    QString heading = importListSummary(previewRows, ImportPhase::Preview);
    if (!anything)
        heading += QStringLiteral("没有可以导入的数据包。");
    QStringList ticked;
    if (!showList(QStringLiteral("操作提示"), heading, previewRows, anything, &ticked))
        return;
    // The packages the clerk left out are listed after the import as well.
    QList<ImportListRow> leftOut = previewRows;
    for (ImportListRow& r : leftOut)
        r.ticked = ticked.contains(r.file);
    // Only the ticked files are run for real; the preview outcomes are not reused.
    const QList<PackageOutcome> outcomes = importRun(ticked, false);
    compact(outcomes);
    showResultList(outcomes, ImportPhase::DataResult, leftOutRows(leftOut));
}

// After a run of several packages: a completed import with its counts when
// any package went in; "导入失败" (title "错误") only when none did.
void ImportPackageWindow::showResultList(const QList<PackageOutcome>& outcomes, ImportPhase phase,
                                         const QList<ImportListRow>& leftOut) {
    QList<ImportListRow> rows = importListRows(outcomes, phase);
    // The left-out rows follow the result rows, and the title and heading are chosen from both
    // together.
    rows << leftOut;
    const ImportResultTitle said = importResultTitle(rows, phase);
    showList(said.title, said.heading, rows, false);
}

// What a picture package did: how many photos were filed (and how many of
// them replaced one of the same name), and which could not be.
QString ImportPackageWindow::picturesText(const PackageOutcome& o) {
    QStringList lines;
    // With photos 5 and photosReplaced 2 this gives "已入库照片 5 张（其中 2 张替换了同名照片）。"; with
    // photosReplaced 0 the bracket is left out.
    QString filed = QStringLiteral("已入库照片 %1 张").arg(o.photos);
    if (o.photosReplaced > 0)
        filed += QStringLiteral("（其中 %1 张替换了同名照片）").arg(o.photosReplaced);
    lines << filed + QStringLiteral("。");
    if (!o.unfiled.isEmpty())
        lines << QStringLiteral("未能入库的照片 %1 张：").arg(o.unfiled.size()) + o.unfiled.join(kListSeparator);
    return lines.join(u'\n');
}

void ImportPackageWindow::showOnePictureOutcome(const PackageOutcome& o) {
    if (o.refusal == Refusal::NothingToImport) {
        QStringList text{kNothingFound};
        if (!o.unfiled.isEmpty())
            text << QString() << QStringLiteral("未能入库的照片：") + o.unfiled.join(kListSeparator);
        widgets::Messages::information(this, QStringLiteral("提示"), text.join(u'\n'));
    } else if (o.refused()) {
        // Unlike failureText, the reason goes straight under the headline, without the package
        // name.
        widgets::Messages::information(this, QStringLiteral("提示"), kImportFailed + u'\n' + o.reason);
    } else if (o.hasWarnings()) {
        widgets::Messages::warning(this, QStringLiteral("提示"),
                                   kImported + QStringLiteral("\n\n") + nameOf(o) + QStringLiteral("：") +
                                       picturesText(o));
    } else {
        widgets::Messages::information(this, QStringLiteral("提示"), kImported + QStringLiteral("\n\n") + picturesText(o));
    }
}

void ImportPackageWindow::importPicturePackage() {
    const QStringList files = choosePackages(QStringLiteral("选择图片包"));
    if (files.isEmpty())
        return;
    QList<PackageOutcome> outcomes;
    // The next-file argument is ignored here, and each package gets empty options.
    runEach(files, [&](const QString& file, const QString&) {
        outcomes << exchange::importPicturePackage(db_, settings::glob().programFolder, file, {});
    });
    // A single outcome is answered with message boxes; several go to a result list with no
    // left-out rows.
    if (outcomes.size() == 1) {
        showOnePictureOutcome(outcomes.first());
        return;
    }
    showResultList(outcomes, ImportPhase::PictureResult);
}

}  // namespace exchange
