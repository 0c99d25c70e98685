/*
 * Turns the PackageOutcome values of a run into display texts and serves them as a table model.
 * importListRows builds one ImportListRow per outcome: a mark, a tagged line per enterprise, a
 * sentence for the action, row counts, notes and change details. It then sorts the rows by mark.
 * importListSummary counts the marks for a line above the list. ImportListModel holds the finished
 * rows: the display shortens the enterprise cell, while tooltips and copyText give the full text.
 */
#include "exchange/ImportListModel.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QFileInfo>
#include <QStyle>

#include <algorithm>

#include "exchange/OutcomeText.h"
#include "exchange/PreviewChanges.h"

namespace exchange {

namespace {

const QString kListSeparator = QStringLiteral("，");
// A county package may carry hundreds of enterprises; the cell shows this
// many lines and says how many there are, the copy and the tooltip hold all.
constexpr int kShownEnterpriseLines = 12;

// Enterprise codes are compared without case throughout, so "ab1" and "AB1" are the same
// enterprise.
bool containsCode(const QStringList& codes, const QString& code) {
    return std::any_of(codes.cbegin(), codes.cend(),
                       [&code](const QString& c) { return c.compare(code, Qt::CaseInsensitive) == 0; });
}

bool containsCode(const QList<StoredEnterprise>& list, const QString& code) {
    return std::any_of(list.cbegin(), list.cend(),
                       [&code](const StoredEnterprise& e) { return e.code.compare(code, Qt::CaseInsensitive) == 0; });
}

// Returns a pointer into o.superseded, which is valid only while `o` lives; it is null when the
// code was not superseded.
const RunCopy* supersededCopy(const PackageOutcome& o, const QString& code) {
    for (const RunCopy& s : o.superseded)
        if (s.code.compare(code, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

// An empty count adds nothing, so the tag stays plain "覆盖" and does not end in a stray "，".
QString withChangeCount(const PackageOutcome& o, const QString& code) {
    const QString count = changeCount(o, code);
    return count.isEmpty() ? QString() : kListSeparator + count;
}

// The tags are chosen in order: superseded first, then added, then replaced, and otherwise kept. A
// code that is listed both as superseded and as added shows only the superseded tag.
QString enterpriseLines(const PackageOutcome& o) {
    QStringList lines;
    for (const EnterpriseCopy& e : o.carried) {
        QString tag;
        if (const RunCopy* s = supersededCopy(o, e.code))
            tag = QStringLiteral("采用 %1 中的一份").arg(QFileInfo(s->other).fileName());
        else if (containsCode(o.added, e.code))
            tag = QStringLiteral("新增");
        else if (containsCode(o.replaced, e.code))
            tag = QStringLiteral("覆盖") + withChangeCount(o, e.code);
        else
            tag = QStringLiteral("保留库中已有");
        lines << QStringLiteral("%1（%2）").arg(enterpriseText(o, e.code), tag);
    }
    return lines.join(u'\n');
}

// Picture results are only imported or not. A photos-only package is checked before the refusal
// test, so it reads as photos imported even when refused() is also true.
QString actionText(const PackageOutcome& o, ImportPhase phase) {
    const bool preview = phase == ImportPhase::Preview;
    if (phase == ImportPhase::PictureResult)
        return o.refused() ? QStringLiteral("未导入") : QStringLiteral("已入库");
    if (o.photosOnly())
        return preview ? QStringLiteral("没有数据文件，只将照片入库") : QStringLiteral("没有数据文件，照片已入库");
    if (o.refused())
        return preview ? QStringLiteral("不能导入") : QStringLiteral("未导入");
    QStringList parts;
    if (!o.added.isEmpty())
        parts << QStringLiteral("新增 %1 家").arg(o.added.size());
    if (!o.replaced.isEmpty())
        parts << QStringLiteral("覆盖 %1 家").arg(o.replaced.size());
    if (!o.superseded.isEmpty())
        parts << QStringLiteral("%1 家采用其他数据包中的一份").arg(o.superseded.size());
    // Example: 10 carried, 3 added, 2 replaced and 1 superseded gives 4 kept, read as "将导入：新增 3
    // 家，覆盖 2 家，1 家采用其他数据包中的一份，保留库中已有 4 家". A count of zero or below is left out.
    const qsizetype kept = o.carried.size() - o.added.size() - o.replaced.size() - o.superseded.size();
    if (kept > 0)
        parts << QStringLiteral("保留库中已有 %1 家").arg(kept);
    return (preview ? QStringLiteral("将导入") : QStringLiteral("已导入")) +
           (parts.isEmpty() ? QString() : QStringLiteral("：") + parts.join(kListSeparator));
}

QString rowsText(const PackageOutcome& o) {
    QStringList parts;
    if (!o.rows.isEmpty())
        parts << rowCountsText(o.rows);
    if (o.photos > 0)
        parts << QStringLiteral("照片 %1 张").arg(o.photos);
    return parts.join(kListSeparator);
}

// A refused package that carries only photos is marked Noted, not Refused, which matches the
// photos-only action text.
ImportListRow::Mark markOf(const PackageOutcome& o) {
    if (o.refused() && !o.photosOnly())
        return ImportListRow::Mark::Refused;
    return o.hasWarnings() || o.photosOnly() ? ImportListRow::Mark::Noted : ImportListRow::Mark::Plain;
}

// Example: 20 lines show as the first 11 followed by "……共 20 家", which keeps the cell at 12 lines;
// a text of 12 lines or fewer is returned unchanged.
QString shortened(const QString& lines) {
    const QStringList all = lines.split(u'\n');
    if (all.size() <= kShownEnterpriseLines)
        return lines;
    return (all.mid(0, kShownEnterpriseLines - 1) << QStringLiteral("……共 %1 家").arg(all.size())).join(u'\n');
}

}  // namespace

QList<ImportListRow> importListRows(const QList<PackageOutcome>& outcomes, ImportPhase phase) {
    QList<ImportListRow> rows;
    for (const PackageOutcome& o : outcomes) {
        ImportListRow r;
        r.mark = markOf(o);
        r.package = QFileInfo(o.file).fileName();
        r.enterprises = enterpriseLines(o);
        r.action = actionText(o, phase);
        r.rows = rowsText(o);
        QStringList notes;
        // The refusal reason comes first; noteLines receives the whole run as well as this
        // outcome.
        if (o.refused())
            notes << o.reason;
        notes << noteLines(o, outcomes);
        r.notes = notes.join(u'\n');
        r.changes = changeDetails(o);
        rows << r;
    }
    // A stable sort keeps the chosen order inside each mark, and the enum order puts Refused, then
    // Noted, then Plain.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ImportListRow& a, const ImportListRow& b) { return int(a.mark) < int(b.mark); });
    return rows;
}

// Example: 5 preview rows with 1 refused and 1 noted give "共 5 个数据包：1 个不能导入，1 个需要注意，3 个可以导入。".
QString importListSummary(const QList<ImportListRow>& rows, ImportPhase phase) {
    const auto count = [&rows](ImportListRow::Mark m) {
        return std::count_if(rows.cbegin(), rows.cend(), [m](const ImportListRow& r) { return r.mark == m; });
    };
    const qsizetype refused = count(ImportListRow::Mark::Refused);
    const qsizetype noted = count(ImportListRow::Mark::Noted);
    const QString kind = phase == ImportPhase::PictureResult ? QStringLiteral("图片包") : QStringLiteral("数据包");
    QStringList parts;
    if (refused > 0)
        parts << (phase == ImportPhase::Preview ? QStringLiteral("%1 个不能导入") : QStringLiteral("%1 个未导入"))
                     .arg(refused);
    if (noted > 0)
        parts << QStringLiteral("%1 个需要注意").arg(noted);
    const qsizetype fine = rows.size() - refused - noted;
    if (fine > 0)
        parts << (phase == ImportPhase::Preview ? QStringLiteral("%1 个可以导入") : QStringLiteral("%1 个已导入"))
                     .arg(fine);
    return QStringLiteral("共 %1 个%2：%3。").arg(rows.size()).arg(kind, parts.join(kListSeparator));
}

ImportListModel::ImportListModel(QList<ImportListRow> rows, QObject* parent)
    : QAbstractTableModel(parent), rows_(std::move(rows)) {}

// The model is a flat table, so any valid parent has no rows.
int ImportListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int ImportListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

// A row out of range gives empty text rather than failing.
QString ImportListModel::cellText(int row, int column) const {
    if (row < 0 || row >= rows_.size())
        return QString();
    const ImportListRow& r = rows_[row];
    switch (column) {
        case Package:
            return r.package;
        case Enterprises:
            return r.enterprises;
        case Action:
            return r.action;
        case Rows:
            return r.rows;
        case Notes:
            return r.notes;
        default:
            return QString();
    }
}

QVariant ImportListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size())
        return QVariant();
    const ImportListRow& r = rows_[index.row()];
    switch (role) {
        case Qt::DisplayRole:
            // Only the enterprise cell is shortened; its tooltip still shows every line.
            return index.column() == Enterprises ? shortened(r.enterprises) : cellText(index.row(), index.column());
        case Qt::ToolTipRole:
            return cellText(index.row(), index.column());
        case Qt::DecorationRole:
            // Only non-plain rows get an icon, and only in the package column.
            if (index.column() != Package || r.mark == ImportListRow::Mark::Plain)
                return QVariant();
            return QApplication::style()->standardIcon(
                r.mark == ImportListRow::Mark::Refused ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxWarning);
        case Qt::BackgroundRole:
            if (r.mark == ImportListRow::Mark::Refused)
                return QBrush(QColor(0xFD, 0xE2, 0xE1));
            if (r.mark == ImportListRow::Mark::Noted)
                return QBrush(QColor(0xFF, 0xF4, 0xCE));
            return QVariant();
        default:
            return QVariant();
    }
}

QVariant ImportListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return QVariant();
    // The vertical header numbers the rows from 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    static const QStringList headings = {QStringLiteral("数据包"), QStringLiteral("企业"), QStringLiteral("处理"),
                                         QStringLiteral("行数"), QStringLiteral("原因及提示")};
    // value() gives an empty heading for a section out of range.
    return headings.value(section);
}

QString ImportListModel::copyText(const QList<int>& rows) const {
    QList<int> chosen = rows;
    if (chosen.isEmpty())
        for (int i = 0; i < rows_.size(); ++i)
            chosen << i;
    // Sorting makes the copied lines follow the list order, whatever order the rows were selected
    // in; repeated row numbers are copied twice.
    std::sort(chosen.begin(), chosen.end());
    QStringList lines;
    QStringList headings;
    for (int c = 0; c < ColumnCount; ++c)
        headings << headerData(c, Qt::Horizontal).toString();
    lines << headings.join(u'\t');
    for (int row : chosen) {
        QStringList cells;
        for (int c = 0; c < ColumnCount; ++c)
            cells << cellText(row, c).replace(u'\n', QStringLiteral("；")).replace(u'\t', u' ');
        lines << cells.join(u'\t');
    }
    // The text ends with a line break after the last row.
    return lines.join(u'\n') + u'\n';
}

}  // namespace exchange
