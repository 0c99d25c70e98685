/*
 * Turns the outcome of each package in a run into a row of text cells and serves those rows to a
 * table view. importListRows builds the rows from PackageOutcome values, tags each enterprise and
 * sorts the rows by mark; leftOutRows, importListSummary and importResultTitle then work on the
 * finished rows. ImportListModel owns the rows, shows each cell on one line with the whole text in
 * its tooltip, keeps the tick state of preview rows and gives back the ticked files in the order
 * they were chosen. Cells are reached through member pointers in importListColumns, whose order
 * must match the Column enum.
 */
#include "exchange/window/ImportListModel.h"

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

// Joins the items within one line; kLineSeparator takes the place of line breaks wherever a cell
// must fit on one line, in the display and in the copy.
const QString kListSeparator = QStringLiteral("，");
const QString kLineSeparator = QStringLiteral("；");
// A county package may carry hundreds of enterprises; the cell shows this
// many and says how many there are, the tooltip, the detail pane and the
// copy hold all.
constexpr int kShownEnterpriseLines = 12;

// Codes match without regard to case, here and in the two helpers below.
bool containsCode(const QStringList& codes, const QString& code) {
    return std::any_of(codes.cbegin(), codes.cend(),
                       [&code](const QString& c) { return c.compare(code, Qt::CaseInsensitive) == 0; });
}

bool containsCode(const QList<StoredEnterprise>& list, const QString& code) {
    return std::any_of(list.cbegin(), list.cend(),
                       [&code](const StoredEnterprise& e) { return e.code.compare(code, Qt::CaseInsensitive) == 0; });
}

// The first entry of o.superseded with this code; the pointer points into o and holds only while o
// lives.
const RunCopy* supersededCopy(const PackageOutcome& o, const QString& code) {
    for (const RunCopy& s : o.superseded)
        if (s.code.compare(code, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

// Empty when changeCount gives nothing, so no bare separator trails the tag.
QString withChangeCount(const PackageOutcome& o, const QString& code) {
    const QString count = changeCount(o, code);
    return count.isEmpty() ? QString() : kListSeparator + count;
}

// One line per carried enterprise. The tag is chosen in this order: a copy taken from another
// package wins over 新增 and 覆盖, and an enterprise in none of the three lists is one whose stored
// copy stays.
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

// Picture results only tell in or not; a photos-only package gets its own text before the refused
// check, so it reads as photos going in even when refused() also holds.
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
    // What is left of the carried enterprises after the three groups is the kept count: 5 carried,
    // 2 added, 1 replaced and 1 superseded give 1 kept; only a positive remainder is shown.
    const qsizetype kept = o.carried.size() - o.added.size() - o.replaced.size() - o.superseded.size();
    if (kept > 0)
        parts << QStringLiteral("保留库中已有 %1 家").arg(kept);
    // With no part at all the text is the bare verb, without the colon.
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

// A photos-only package is never Refused, even when refused() holds; it is Noted like a package
// with warnings. The order of Mark's values is the order the rows are sorted in.
ImportListRow::Mark markOf(const PackageOutcome& o) {
    if (o.refused() && !o.photosOnly())
        return ImportListRow::Mark::Refused;
    return o.hasWarnings() || o.photosOnly() ? ImportListRow::Mark::Noted : ImportListRow::Mark::Plain;
}

// Why a package the office most likely does not want starts unticked:
// it would put an older copy over a stored one, or it brings enterprises
// from outside the office's region.
QString untickedReason(const PackageOutcome& o) {
    // Both reasons may hold and go into one text; any non-empty text keeps the package unticked in
    // importListRows.
    QStringList reasons;
    if (!o.older.isEmpty())
        reasons << QStringLiteral("比库中已有的旧");
    if (!o.outside.isEmpty())
        reasons << QStringLiteral("不在本单位汇总范围内");
    return reasons.join(kListSeparator);
}

// Shown in the 处理 cell in place of the stored action while the row is tickable and unticked.
QString untickedAction(const ImportListRow& r) {
    return r.untickedReason.isEmpty() ? QStringLiteral("不导入（未勾选）")
                                      : QStringLiteral("不导入：") + r.untickedReason;
}

// Over the limit, the first 11 lines are kept and a count line makes the twelfth: 30 enterprises
// show 11 lines and "……共 30 家".
QString shortened(const QString& lines) {
    const QStringList all = lines.split(u'\n');
    if (all.size() <= kShownEnterpriseLines)
        return lines;
    return (all.mid(0, kShownEnterpriseLines - 1) << QStringLiteral("……共 %1 家").arg(all.size())).join(u'\n');
}

qsizetype countMark(const QList<ImportListRow>& rows, ImportListRow::Mark m) {
    return std::count_if(rows.cbegin(), rows.cend(), [m](const ImportListRow& r) { return r.mark == m; });
}

// The sum of the counts in a text such as "企业 1 行，库区 3 行".
qint64 countsIn(const QString& text) {
    // Words are split on single spaces and only words that parse whole as integers count: "企业 1
    // 行，库区 3 行" splits into 企业, 1, 行，库区, 3, 行 and sums to 4. This lets the 行数 column sort by size
    // rather than by text.
    qint64 sum = 0;
    for (const QString& word : text.split(u' ')) {
        bool ok = false;
        const qint64 n = word.toLongLong(&ok);
        if (ok)
            sum += n;
    }
    return sum;
}

}  // namespace

const QList<ImportListColumn>& importListColumns() {
    // Built once on first call and shared; the widths add up to 100, and the order must follow
    // ImportListModel::Column because cells are looked up by that index.
    static const QList<ImportListColumn> columns = {
        {QStringLiteral("数据包"), &ImportListRow::package, 20},
        {QStringLiteral("企业"), &ImportListRow::enterprises, 24},
        {QStringLiteral("处理"), &ImportListRow::action, 17},
        {QStringLiteral("行数"), &ImportListRow::rows, 17},
        {QStringLiteral("原因及提示"), &ImportListRow::notes, 22},
    };
    return columns;
}

QList<ImportListRow> importListRows(const QList<PackageOutcome>& outcomes, ImportPhase phase) {
    QList<ImportListRow> rows;
    for (const PackageOutcome& o : outcomes) {
        ImportListRow r;
        // The number of rows made so far equals the outcome's index, so chosen records the order
        // the packages came in, which the sort below keeps within groups and tickedFiles restores.
        r.chosen = int(rows.size());
        r.mark = markOf(o);
        r.file = o.file;
        r.package = QFileInfo(o.file).fileName();
        r.enterprises = enterpriseLines(o);
        r.action = actionText(o, phase);
        r.rows = rowsText(o);
        QStringList notes;
        // A refusal's reason leads the notes; noteLines is given every outcome of the run, not
        // just this one.
        if (o.refused())
            notes << o.reason;
        notes << noteLines(o, outcomes);
        r.notes = notes.join(u'\n');
        // Only a preview gets tick boxes; result rows keep tickable false, so they have no check
        // box and cellText shows their stored action. A package starts ticked only when it can be
        // imported and has no unticked reason.
        if (phase == ImportPhase::Preview) {
            r.tickable = r.mark != ImportListRow::Mark::Refused;
            r.untickedReason = r.tickable ? untickedReason(o) : QString();
            r.ticked = r.tickable && r.untickedReason.isEmpty();
        }
        r.changes = changeDetails(o);
        rows << r;
    }
    // stable_sort keeps the chosen order within each mark, so refused rows come first, then noted,
    // then plain, each group in the order chosen.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ImportListRow& a, const ImportListRow& b) { return int(a.mark) < int(b.mark); });
    return rows;
}

QList<ImportListRow> leftOutRows(const QList<ImportListRow>& previewRows) {
    QList<ImportListRow> out;
    // Each row is taken as a copy, so the preview rows stay as they were.
    for (ImportListRow r : previewRows) {
        if (!r.tickable || r.ticked)
            continue;
        // The row loses its counts and its tick box; with tickable false, cellText returns this
        // action rather than the unticked text.
        r.mark = ImportListRow::Mark::LeftOut;
        r.action = r.untickedReason.isEmpty() ? QStringLiteral("未导入（未勾选）")
                                              : QStringLiteral("未导入（未勾选：%1）").arg(r.untickedReason);
        r.rows.clear();
        r.tickable = false;
        out << r;
    }
    return out;
}

QString importListSummary(const QList<ImportListRow>& rows, ImportPhase phase) {
    // Rows that are neither refused, noted nor left out count as fine.
    const qsizetype refused = countMark(rows, ImportListRow::Mark::Refused);
    const qsizetype noted = countMark(rows, ImportListRow::Mark::Noted);
    const qsizetype leftOut = countMark(rows, ImportListRow::Mark::LeftOut);
    const qsizetype fine = rows.size() - refused - noted - leftOut;
    const QString kind = phase == ImportPhase::PictureResult ? QStringLiteral("图片包") : QStringLiteral("数据包");
    QStringList parts;
    if (phase == ImportPhase::Preview) {
        if (refused > 0)
            parts << QStringLiteral("%1 个不能导入").arg(refused);
        if (noted > 0)
            parts << QStringLiteral("%1 个需要注意").arg(noted);
        if (fine > 0)
            parts << QStringLiteral("%1 个可以导入").arg(fine);
    } else {
        // What went in first, those with something to look at counted among them.
        if (fine + noted > 0)
            parts << QStringLiteral("%1 个已导入").arg(fine + noted) +
                         (noted > 0 ? QStringLiteral("（其中 %1 个需要注意）").arg(noted) : QString());
        if (refused > 0)
            parts << QStringLiteral("%1 个未导入").arg(refused);
        if (leftOut > 0)
            parts << QStringLiteral("%1 个未勾选，未导入").arg(leftOut);
    }
    // Example after a data import of 4 rows, 1 noted and 1 refused: fine is 2, and the text is "共
    // 4 个数据包：3 个已导入（其中 1 个需要注意），1 个未导入。".
    return QStringLiteral("共 %1 个%2：%3。").arg(rows.size()).arg(kind, parts.join(kListSeparator));
}

ImportResultTitle importResultTitle(const QList<ImportListRow>& rows, ImportPhase phase) {
    const qsizetype refused = countMark(rows, ImportListRow::Mark::Refused);
    const qsizetype leftOut = countMark(rows, ImportListRow::Mark::LeftOut);
    // Noted rows count as imported. With 5 rows, 1 refused and none left out, imported is 4 and
    // the heading starts 导入完成; with none refused or left out it starts 文件导入成功！; with every row
    // refused or left out it is 导入失败 under the title 错误.
    const qsizetype imported = rows.size() - refused - leftOut;
    const QString summary = importListSummary(rows, phase);
    if (imported == 0)
        return {QStringLiteral("错误"), QStringLiteral("导入失败\n") + summary};
    if (refused == 0 && leftOut == 0)
        return {QStringLiteral("提示"), QStringLiteral("文件导入成功！\n") + summary};
    return {QStringLiteral("提示"), QStringLiteral("导入完成\n") + summary};
}

ImportListModel::ImportListModel(QList<ImportListRow> rows, QObject* parent)
    : QAbstractTableModel(parent), rows_(std::move(rows)) {}

// A flat table: any valid parent has no children.
int ImportListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int ImportListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(importListColumns().size());
}

QString ImportListModel::cellText(int row, int column) const {
    // Rows or columns out of range give an empty text.
    if (row < 0 || row >= rows_.size() || column < 0 || column >= importListColumns().size())
        return QString();
    const ImportListRow& r = rows_[row];
    // An unticked tickable row shows why it stays out instead of its planned action.
    if (column == Action && r.tickable && !r.ticked)
        return untickedAction(r);
    // Reads the row's member named by the column's member pointer.
    return r.*(importListColumns()[column].text);
}

// Empty cells are left out, so a row without notes shows no 原因及提示 heading.
QString ImportListModel::detailText(int row) const {
    QStringList parts;
    for (int c = 0; c < importListColumns().size(); ++c) {
        const QString text = cellText(row, c);
        if (!text.isEmpty())
            parts << importListColumns()[c].heading + QStringLiteral("：\n") + text;
    }
    return parts.join(QStringLiteral("\n\n"));
}

QVariant ImportListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size())
        return QVariant();
    const ImportListRow& r = rows_[index.row()];
    const QString whole = cellText(index.row(), index.column());
    switch (role) {
        case Qt::DisplayRole:
            // One line a package: the lines of a cell side by side, the
            // whole text in the tooltip and the detail pane.
            return QString(index.column() == Enterprises ? shortened(whole) : whole).replace(u'\n', kLineSeparator);
        case Qt::ToolTipRole:
            return whole;
        // The tick box sits only in the 数据包 column of tickable rows; returning no value elsewhere
        // hides it.
        case Qt::CheckStateRole:
            if (index.column() != Package || !r.tickable)
                return QVariant();
            return r.ticked ? Qt::Checked : Qt::Unchecked;
        case Qt::DecorationRole:
            // Icons only for refused rows (critical) and noted rows (warning); plain and left-out
            // rows show none.
            if (index.column() != Package || r.mark == ImportListRow::Mark::Plain ||
                r.mark == ImportListRow::Mark::LeftOut)
                return QVariant();
            return QApplication::style()->standardIcon(
                r.mark == ImportListRow::Mark::Refused ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxWarning);
        case Qt::BackgroundRole:
            if (r.mark == ImportListRow::Mark::Refused)
                return QBrush(QColor(0xFD, 0xE2, 0xE1));
            if (r.mark == ImportListRow::Mark::Noted)
                return QBrush(QColor(0xFF, 0xF4, 0xCE));
            return QVariant();
        case Qt::ForegroundRole:
            // Unticked and left-out rows are greyed.
            if ((r.tickable && !r.ticked) || r.mark == ImportListRow::Mark::LeftOut)
                return QBrush(QColor(0x70, 0x70, 0x70));
            return QVariant();
        case MarkRole:
            return int(r.mark);
        case SortRole:
            // The 行数 column sorts by its summed number, so 10 rows follow 9; other columns sort by
            // their whole text, not the shortened display.
            if (index.column() == Rows)
                return countsIn(whole);
            return whole;
        default:
            return QVariant();
    }
}

bool ImportListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only tick changes on the 数据包 column of a tickable row are accepted.
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != Package)
        return false;
    if (!rows_[index.row()].tickable)
        return false;
    setTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

void ImportListModel::setTicked(int row, bool ticked) {
    // No signal is sent when the state would not change or the row cannot be ticked.
    if (row < 0 || row >= rows_.size() || !rows_[row].tickable || rows_[row].ticked == ticked)
        return;
    rows_[row].ticked = ticked;
    // The whole row is refreshed because the 处理 text and the grey foreground both follow the tick;
    // tickedChanged then lets the window recount.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit tickedChanged();
}

Qt::ItemFlags ImportListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only here does a cell become checkable; without this flag the view would not toggle the box.
    if (index.isValid() && index.column() == Package && rows_[index.row()].tickable)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant ImportListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    return section >= 0 && section < importListColumns().size() ? importListColumns()[section].heading : QVariant();
}

QString ImportListModel::copyText(const QList<int>& rows) const {
    QList<int> chosen = rows;
    // No rows asked for means every row.
    if (chosen.isEmpty())
        for (int i = 0; i < rows_.size(); ++i)
            chosen << i;
    // Sorting puts the lines in the model's order, refused first, whatever order the selection was
    // made in.
    std::sort(chosen.begin(), chosen.end());
    QStringList lines;
    QStringList headings;
    for (const ImportListColumn& c : importListColumns())
        headings << c.heading;
    lines << headings.join(u'\t');
    for (int row : chosen) {
        QStringList cells;
        for (int c = 0; c < columnCount(); ++c)
            cells << cellText(row, c).replace(u'\n', kLineSeparator).replace(u'\t', u' ');
        lines << cells.join(u'\t');
    }
    // Ends with a line break after the last row.
    return lines.join(u'\n') + u'\n';
}

QStringList ImportListModel::tickedFiles() const {
    // The order the clerk chose the files in, which the run keeps for ties.
    QList<const ImportListRow*> ticked;
    // Refused rows go along even though they cannot be ticked.
    for (const ImportListRow& r : rows_)
        if ((r.tickable && r.ticked) || r.mark == ImportListRow::Mark::Refused)
            ticked << &r;
    // Back to the chosen order, undoing the sort by mark done in importListRows.
    std::sort(ticked.begin(), ticked.end(),
              [](const ImportListRow* a, const ImportListRow* b) { return a->chosen < b->chosen; });
    QStringList files;
    for (const ImportListRow* r : ticked)
        files << r->file;
    return files;
}

int ImportListModel::tickedCount() const {
    // Unlike tickedFiles, refused rows are not counted.
    return int(std::count_if(rows_.cbegin(), rows_.cend(), [](const ImportListRow& r) { return r.tickable && r.ticked; }));
}

}  // namespace exchange
