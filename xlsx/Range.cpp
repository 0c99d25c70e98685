/*
 * Converts between column numbers and letters, and between A1 text and Range values. parse reads
 * either one cell or two corners split at the first colon, and address writes a range back without
 * "$" markers, so parsing "$B$7" and writing it again gives "B7".
 */
#include "xlsx/Range.h"

#include <algorithm>

#include "xlsx/Error.h"

namespace xlsx {

// Bijective base 26, built last letter first: 28 gives r = 1 ('B'), then column 1 gives 'A', so
// "AB". Zero or a negative number yields an empty string.
QString columnName(int column) {
    QString s;
    while (column > 0) {
        const int r = (column - 1) % 26;
        s.prepend(QChar(u'A' + r));
        column = (column - 1) / 26;
    }
    return s;
}

// At most three letters, in either case: "AB" is 1 * 26 + 2 = 28. "ZZZ" reaches 18278, which is
// above kMaxColumns, so it gives 0.
int columnNumber(const QString& letters) {
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int n = 0;
    for (const QChar c : letters) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            return 0;
        n = n * 26 + (u - u'A' + 1);
    }
    return n <= kMaxColumns ? n : 0;
}

Range::Range(int row1, int column1, int row2, int column2)
    : firstRow(std::min(row1, row2)),
      firstColumn(std::min(column1, column2)),
      lastRow(std::max(row1, row2)),
      lastColumn(std::max(column1, column2)) {}

namespace {
bool parseCell(const QString& text, int* row, int* column) {
    int i = 0;
    const int n = int(text.size());
    if (i < n && text[i] == u'$')
        ++i;
    const int lb = i;
    while (i < n && text[i].isLetter() && text[i].unicode() < 128)
        ++i;
    const int col = columnNumber(text.mid(lb, i - lb));
    if (i < n && text[i] == u'$')
        ++i;
    const int db = i;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128)
        ++i;
    // The whole text must be consumed, with 1 to 7 digits after the letters. Seven digits cannot
    // overflow toInt, and the row range is checked next.
    if (i != n || db == i || i - db > 7)
        return false;
    bool ok = false;
    const int r = text.mid(db).toInt(&ok);
    if (!ok || col == 0 || r < 1 || r > kMaxRows)
        return false;
    *row = r;
    *column = col;
    return true;
}
}  // namespace

Range Range::parse(const QString& address) {
    const QString a = address.trimmed();
    const qsizetype colon = a.indexOf(u':');
    int r1, c1, r2, c2;
    bool ok = colon < 0 ? parseCell(a, &r1, &c1) : parseCell(a.left(colon), &r1, &c1);
    if (ok && colon < 0) {
        r2 = r1;
        c2 = c1;
    } else if (ok) {
        ok = parseCell(a.mid(colon + 1), &r2, &c2);
    }
    if (!ok)
        throw Error(QStringLiteral("单元格地址“%1”无效").arg(address));
    return Range(r1, c1, r2, c2);
}

QString Range::address() const {
    const QString first = columnName(firstColumn) + QString::number(firstRow);
    if (firstRow == lastRow && firstColumn == lastColumn)
        return first;
    return first + u':' + columnName(lastColumn) + QString::number(lastRow);
}

}  // namespace xlsx
