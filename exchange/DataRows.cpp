#include "exchange/DataRows.h"

#include <QLocale>
#include <cmath>
#include <functional>
#include <future>

#include "exchange/ExchangeError.h"
#include "xlsx/Range.h"
#include "xlsx/Workbook.h"
#include "survey/DateText.h"

namespace exchange {

namespace {

QVariant numberValue(const QString& text, const MappedColumn& m, QString* problem) {
    bool ok = false;
    const double v = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(v)) {
        *problem = QStringLiteral("“%1”不是数字").arg(text);
        return {};
    }
    // A whole-number column stores whole numbers as such; a fraction it may
    // already hold travels as it is rather than stopping the import.
    if (m.column.kind == ValueKind::Integer && v == std::floor(v) && std::fabs(v) < 9.0e15)
        return qint64(v);
    return v;
}

QString cellPlace(const xlsx::Worksheet& sheet, int row, const MappedColumn& m) {
    return QStringLiteral("工作表“%1”第 %2 行第 %3 列（%4）")
        .arg(sheet.name())
        .arg(row)
        .arg(xlsx::columnName(m.position), m.column.name);
}

DataRow readRow(const xlsx::Worksheet& sheet, int row, const MappedTable& t) {
    DataRow data;
    data.sheetRow = row;
    data.values.reserve(t.columns.size());
    for (const MappedColumn& m : t.columns) {
        const QString text = sheet.text(row, m.position);
        // A formula whose result the file does not carry (a legacy workbook,
        // a file from a tool that never calculates) would be stored as empty.
        // A cell with text is not empty: only an empty text needs the look.
        if (text.isEmpty() && sheet.hasFormula(row, m.position) && sheet.isEmpty(row, m.position))
            throw Error(QStringLiteral("%1 是公式，文件中没有它的计算结果").arg(cellPlace(sheet, row, m)));
        QString problem;
        const QVariant value = cellValue(text, m, &problem);
        if (!problem.isEmpty())
            throw Error(QStringLiteral("%1：%2").arg(cellPlace(sheet, row, m), problem));
        data.values << value;
        if (!text.trimmed().isEmpty())
            ++data.filledCells;
        if (m.column.name == QLatin1String("qyzzjgdm"))
            data.enterprise = value.toString();
    }
    return data;
}

}  // namespace

QVariant cellValue(const QString& text, const MappedColumn& m, QString* problem) {
    if (m.column.isNumber()) {
        const QString trimmed = text.trimmed();
        return trimmed.isEmpty() ? QVariant() : numberValue(trimmed, m, problem);
    }
    if (m.isDate && !text.trimmed().isEmpty()) {
        // Stored as the editors write it, so that they read it back.
        const QString stored = survey::storedDateTimeText(text);
        if (!stored.isEmpty())
            return stored;
    }
    return text;
}

namespace {

// Sheets with fewer rows are read on this thread alone.
constexpr qsizetype kRowsWorthASecondThread = 4000;

QList<DataRow> readRows(const xlsx::Worksheet& sheet, const MappedTable& t, const int* first, const int* last) {
    QList<DataRow> rows;
    rows.reserve(last - first);
    for (const int* row = first; row != last; ++row)
        rows << readRow(sheet, *row, t);
    return rows;
}

// The sheet is only read here, so its later half is turned into rows on a
// second thread while this one does the first. What is wrong in the first
// half is reported before what is wrong in the second, as one thread would.
QList<DataRow> readRowsInTwoHalves(const xlsx::Worksheet& sheet, const MappedTable& t, const QList<int>& numbers) {
    const int* first = numbers.constData();
    const int* middle = first + numbers.size() / 2;
    const int* last = first + numbers.size();
    std::future<QList<DataRow>> later =
        std::async(std::launch::async, readRows, std::cref(sheet), std::cref(t), middle, last);
    QList<DataRow> rows;
    try {
        rows = readRows(sheet, t, first, middle);
    } catch (...) {
        later.wait();
        throw;
    }
    rows << later.get();
    return rows;
}

}  // namespace

QList<TableRows> readDataRows(xlsx::Workbook& book, const QList<MappedTable>& tables) {
    QList<TableRows> all;
    for (const MappedTable& t : tables) {
        const xlsx::Worksheet* sheet = book.findSheet(t.sheetName);
        if (!sheet)
            throw Error(QStringLiteral("数据工作簿中没有工作表“%1”").arg(t.sheetName));
        TableRows rows{t, {}};
        // Only the rows that hold values: a format reaching the sheet's last
        // row would otherwise cost a million empty rows.
        QList<int> numbers;
        int previous = 1;
        for (int row = sheet->nextValueRow(1); row; row = sheet->nextValueRow(row)) {
            rows.emptyRowsBetween += row - previous - 1;
            numbers << row;
            previous = row;
        }
        rows.rows = numbers.size() < kRowsWorthASecondThread
                        ? readRows(*sheet, t, numbers.constData(), numbers.constData() + numbers.size())
                        : readRowsInTwoHalves(*sheet, t, numbers);
        all << rows;
    }
    return all;
}

}  // namespace exchange
