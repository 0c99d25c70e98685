/*
 * Turns package outcomes into text. outcomeLine and picturesLine give one key=value line per
 * package for scripts. rowCountsText, enterpriseText and noteLines give the clerk's wording, and
 * noteLines looks up times of copies in other packages of the run through copyTime.
 */
#include "exchange/OutcomeText.h"

#include <QFileInfo>

#include "facilities/ImportJournal.h"
#include "survey/DateText.h"
#include "survey/Tables.h"

namespace exchange {

namespace {

// A full-width comma joins every list in the clerk's text.
const QString kListSeparator = QStringLiteral("，");

QString fileName(const QString& path) { return QFileInfo(path).fileName(); }

QString timeText(const QDateTime& changed) {
    // An invalid time shows "时间不详" instead of an empty date.
    return changed.isValid() ? survey::dateTimeText(changed) : QStringLiteral("时间不详");
}

// When the copy of `code` in the package `file` of the run was changed.
QString copyTime(const QList<PackageOutcome>& run, const QString& file, const QString& code) {
    // Takes the first package of the run with this file and the first copy whose code matches
    // regardless of case ("ab12" matches "AB12"); no match gives an empty text.
    for (const PackageOutcome& o : run) {
        if (o.file != file)
            continue;
        for (const EnterpriseCopy& e : o.carried)
            if (e.code.compare(code, Qt::CaseInsensitive) == 0)
                return timeText(e.changed);
    }
    return QString();
}

// Wraps o in a one-package run so the lookup searches o's own carried copies.
QString ownTime(const PackageOutcome& o, const QString& code) { return copyTime({o}, o.file, code); }

// Both packages and the copy kept, each copy with its time.
QStringList runLines(const PackageOutcome& o, const QList<PackageOutcome>& run) {
    QStringList lines;
    // Superseded lines name the other package as the one kept; prevailed lines name this package.
    // With an empty run the other package's time is empty.
    for (const RunCopy& s : o.superseded)
        lines << QStringLiteral("企业 %1 也在 %2 中：保留 %2 中的一份（%3），本包的一份（%4）不导入")
                     .arg(enterpriseText(o, s.code), fileName(s.other), copyTime(run, s.other, s.code),
                          ownTime(o, s.code));
    for (const RunCopy& p : o.prevailed)
        lines << QStringLiteral("企业 %1 也在 %2 中（%3）：保留本包的一份（%4）")
                     .arg(enterpriseText(o, p.code), fileName(p.other), copyTime(run, p.other, p.code),
                          ownTime(o, p.code));
    return lines;
}

}  // namespace

QString rowCountsText(const TableRowCounts& counts) {
    QStringList parts;
    for (const auto& [table, n] : counts)
        parts << QStringLiteral("%1 %2 行").arg(survey::table(table).caption).arg(n);
    return parts.join(kListSeparator);
}

QString enterpriseText(const PackageOutcome& o, const QString& code) {
    const QString name = o.nameOf(code);
    // Without a name only the code is shown, e.g. "X1" instead of "X1 name".
    return name.isEmpty() ? code : code + u' ' + name;
}

QStringList noteLines(const PackageOutcome& o, const QList<PackageOutcome>& run) {
    QStringList lines;
    if (!o.foreignRows.isEmpty()) {
        QString line = QStringLiteral("其他企业的数据未导入：") + rowCountsText(o.foreignRows);
        if (!o.foreignCodes.isEmpty())
            line += QStringLiteral("（企业代码：%1）").arg(o.foreignCodes.join(kListSeparator));
        lines << line;
    }
    if (!o.unfiled.isEmpty())
        lines << QStringLiteral("未入库的照片：") + o.unfiled.join(kListSeparator);
    lines << runLines(o, run);
    // The first time is this package's copy; the name and time after it are those of the stored
    // copy it would replace.
    for (const EnterpriseCopy& stored : o.older)
        lines << QStringLiteral("企业 %1：本包的一份（%2）比库中已有的“%3”（%4）旧")
                     .arg(enterpriseText(o, stored.code), ownTime(o, stored.code), stored.name,
                          timeText(stored.changed));
    if (!o.outside.isEmpty()) {
        QStringList named;
        for (const QString& code : o.outside)
            named << enterpriseText(o, code);
        lines << QStringLiteral("不在本单位汇总范围内的企业：") + named.join(kListSeparator);
    }
    return lines;
}

QString outcomeLine(const PackageOutcome& o) {
    // A refused package gives only its reason, with none of the counts.
    if (o.refused())
        return QStringLiteral("%1: refused: %2").arg(o.file, o.reason);
    // Row counts come from facilities::countsText, the "<table>:N" form for scripts, not the
    // captions of rowCountsText.
    QString line = QStringLiteral("%1: replaced=%2 added=%3 rows=%4")
                       .arg(o.file)
                       .arg(o.replaced.size())
                       .arg(o.added.size())
                       .arg(facilities::countsText(o.rows));
    if (!o.duplicateCodes.isEmpty())
        line += QStringLiteral(" duplicates=") + o.duplicateCodes.join(u',');
    if (!o.foreignRows.isEmpty())
        line += QStringLiteral(" foreign=") + facilities::countsText(o.foreignRows);
    if (!o.foreignCodes.isEmpty())
        line += QStringLiteral(" foreign-codes=") + o.foreignCodes.join(u',');
    if (!o.unfiled.isEmpty())
        line += QStringLiteral(" unfiled=") + o.unfiled.join(u',');
    QStringList superseded;
    for (const RunCopy& s : o.superseded)
        superseded << s.code + u'@' + s.other;
    if (!superseded.isEmpty())
        line += QStringLiteral(" superseded=") + superseded.join(u',');
    QStringList older;
    for (const EnterpriseCopy& e : o.older)
        older << e.code;
    if (!older.isEmpty())
        line += QStringLiteral(" older=") + older.join(u',');
    if (!o.outside.isEmpty())
        line += QStringLiteral(" outside=") + o.outside.join(u',');
    return line;
}

QString picturesLine(const PackageOutcome& o) {
    if (o.refused())
        return QStringLiteral("%1: refused: %2").arg(o.file, o.reason);
    // Photos filed and replaced are always printed, zero included.
    QString line = QStringLiteral("%1: photos=%2 replaced=%3").arg(o.file).arg(o.photos).arg(o.photosReplaced);
    if (!o.unfiled.isEmpty())
        line += QStringLiteral(" unfiled=") + o.unfiled.join(u',');
    return line;
}

}  // namespace exchange
