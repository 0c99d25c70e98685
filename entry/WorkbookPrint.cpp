/*
 * Runs the two workbook exports offered in an enterprise window. Each one checks that an
 * enterprise code was given, proposes a dated file name, asks for a target path ending in ".xlsx",
 * writes the workbook and reports the outcome in a message box. runExport turns any std::exception
 * thrown by a write into a false result and logs its text, so each action only branches on a
 * boolean. The enterprise workbook reads the enterprise's name first, on the same connection later
 * used to write. The QR workbook is named after the code and opens its connection only once a
 * target is chosen.
 */
#include "entry/WorkbookPrint.h"

#include <QDebug>
#include <QDir>
#include <QRegularExpression>
#include <exception>

#include "widgets/Dialogs.h"
#include "widgets/Failure.h"
#include "settings/Glob.h"
#include "widgets/Messages.h"
#include "db/Connection.h"
#include "enterprisebook/QrCards.h"
#include "enterprisebook/EnterpriseWorkbook.h"

namespace entry {

using namespace Qt::StringLiterals;

namespace {

const QString kTitle = u"操作提示"_s;
const QString kFilter = u"Excel 工作簿 (*.xlsx)"_s;

// The M and d patterns print month and day without leading zeros.
QString longDate(const QDate& day) { return day.toString(u"yyyy年M月d日"_s); }

// A name typed by a person may hold separators the file system would take
// for folders.
QString safeName(QString name) { return name.replace(QRegularExpression(u"[/\\\\]"_s), u"_"_s); }

// Any non-empty code passes, even one made only of blanks; only the empty code shows the error box
// and returns false.
bool hasEnterprise(QWidget* parent, const QString& code) {
    if (!code.isEmpty())
        return true;
    widgets::Messages::critical(parent, kTitle, u"企业信息为空，请先添加企业信息或选择已有企业！"_s);
    return false;
}

// Asks for the file; empty when the user cancelled.
QString chooseTarget(QWidget* parent, const QString& proposedName) {
    // The dialog starts at the program folder followed by the proposed name, joined as plain text.
    const QString chosen = widgets::Dialogs::saveFileName(
        parent, widgets::Dialogs::SaveKind::Workbook, u"保存"_s, settings::glob().programFolder + proposedName, kFilter, u"xlsx"_s);
    if (chosen.isEmpty())
        return {};
    // The suffix is added before the own-file check, so that check sees the path that will
    // actually be written.
    const QString target = withWorkbookSuffix(chosen);
    // A refused target comes back empty, so the caller treats it exactly like a cancelled dialog.
    return widgets::refusedAsOwnFile(parent, target) ? QString() : target;
}

// Runs the export; the box says only whether it worked, the reason goes to
// the log for whoever supports the clerk.
template <typename Write>
bool runExport(Write write) {
    // Only exceptions derived from std::exception are caught here; errors::Error derives from
    // std::runtime_error, so every layer's own errors end up here.
    try {
        write();
        return true;
    } catch (const std::exception& e) {
        // noquote keeps the message out of quotation marks in the log.
        qWarning().noquote() << QString::fromUtf8(e.what());
        return false;
    }
}

}  // namespace

// For example, a name "A/B" becomes "A_B_" followed by the fixed middle part, the long date and
// ".xlsx".
QString enterpriseWorkbookName(const QString& enterpriseName, const QDate& day) {
    return safeName(enterpriseName) + u"_汇总报表_"_s + longDate(day) + u".xlsx"_s;
}

QString qrWorkbookName(const QString& enterpriseCode, const QDate& day) {
    return safeName(enterpriseCode) + u"_二维码_"_s + longDate(day) + u".xlsx"_s;
}

// "report.XLSX" is kept as it stands because the comparison ignores case, "report" becomes
// "report.xlsx", and "report.xls" becomes "report.xls.xlsx".
QString withWorkbookSuffix(const QString& chosen) {
    return chosen.endsWith(u".xlsx"_s, Qt::CaseInsensitive) ? chosen : chosen + u".xlsx"_s;
}

void printEnterpriseWorkbook(QWidget* parent, const QString& enterpriseCode) {
    if (!hasEnterprise(parent, enterpriseCode))
        return;
    // The connection is opened before the dialog so the name lookup and the later write share it.
    db::Connection c;
    QString name;
    // The lookup runs through runExport so that a database failure shows the same failure box as a
    // failed write.
    if (!runExport(
            [&] { name = c.scalar(u"SELECT qymc FROM tz_qiye WHERE qyzzjgdm = ?"_s, {enterpriseCode}).toString(); })) {
        widgets::Messages::warning(parent, kTitle, u"报表导出失败！"_s);
        return;
    }
    const QString target = chooseTarget(parent, enterpriseWorkbookName(name, QDate::currentDate()));
    if (target.isEmpty())
        return;
    const bool ok = runExport(
        [&] { enterprisebook::writeEnterpriseWorkbook(c, enterpriseCode, settings::glob().templateFolder(), target); });
    // Success and failure both go through the warning box, with only the text differing.
    widgets::Messages::warning(parent, kTitle, ok ? u"报表导出成功！"_s : u"报表导出失败！"_s);
}

void printQrCards(QWidget* parent, const QString& enterpriseCode) {
    if (!hasEnterprise(parent, enterpriseCode))
        return;
    const QString target = chooseTarget(parent, qrWorkbookName(enterpriseCode, QDate::currentDate()));
    if (target.isEmpty())
        return;
    // The connection is opened only after a target is chosen, so cancelling the dialog touches no
    // database.
    db::Connection c;
    const bool ok = runExport(
        [&] { enterprisebook::writeQrWorkbook(c, enterpriseCode, settings::glob().templateFolder(), target); });
    widgets::Messages::warning(parent, kTitle, ok ? u"二维码导出成功！"_s : u"二维码导出失败！"_s);
}

}  // namespace entry
