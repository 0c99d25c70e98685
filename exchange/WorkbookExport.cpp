#include "exchange/WorkbookExport.h"

#include <QStringList>

#include "db/Connection.h"
#include "db/Schema.h"
#include "exchange/ExchangeError.h"
#include "exchange/ExchangeMapping.h"
#include "exchange/PhotoCheck.h"
#include "xlsx/Workbook.h"
#include "survey/DateText.h"

namespace exchange {

namespace {

// Every cell is text: a code keeps its leading zeros, a long number its digits.
QString cellText(const QVariant& value, const MappedColumn& m) {
    const QString text = db::valueText(value);
    if (!m.isDate || text.isEmpty())
        return text;
    // Stored in the user's date format; the workbook always carries one form.
    // A text in that form already (what the editors write) is kept without
    // building a local date-time, which consults the zone file every time.
    if (text.size() == 19 && survey::storedDateTimeText(text) == text)
        return text;
    const QDateTime when = survey::readDateTimeText(text);
    return when.isValid() ? when.toString(QLatin1String(kWorkbookDateTimeFormat)) : text;
}

QString selectStatement(const MappedTable& t) {
    QStringList names;
    for (const MappedColumn& m : t.columns)
        names << db::quoteIdentifier(m.column.name);
    if (names.isEmpty())
        names << QStringLiteral("NULL");
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(names.join(u','), db::quoteIdentifier(t.table));
}

void fillSheet(db::Connection& c, xlsx::Worksheet& sheet, const MappedTable& t) {
    for (const MappedColumn& m : t.columns)
        sheet.setText(1, m.position, m.caption);
    db::Statement s = c.prepare(selectStatement(t));
    int row = 2;
    while (s.next()) {
        sheet.setRowNumberFormat(row, QStringLiteral("@"));
        sheet.setRowHeight(row, 14.25);
        for (int i = 0; i < t.columns.size(); ++i)
            sheet.setText(row, t.columns[i].position, cellText(s.value(i), t.columns[i]));
        ++row;
    }
}

// Sheet `index` of the copy, added when the copy has fewer sheets.
xlsx::Worksheet& sheetAt(xlsx::Workbook& book, int index) {
    while (book.sheetCount() < index)
        book.addSheet();
    return book.sheet(index);
}

void fill(db::Connection& c, xlsx::Workbook& book, const QList<MappedTable>& tables) {
    // A later sheet of the template may already carry a name the export
    // gives to an earlier one; such a sheet steps aside first.
    for (int i = 0; i < tables.size(); ++i)
        for (int k = 1; k <= book.sheetCount(); ++k)
            if (k != i + 1 && book.sheet(k).name().compare(tables[i].sheetName, Qt::CaseInsensitive) == 0)
                book.sheet(k).setName(QStringLiteral("_%1").arg(book.sheet(k).name()).left(31));
    for (int i = 0; i < tables.size(); ++i) {
        xlsx::Worksheet& sheet = sheetAt(book, i + 1);
        sheet.setName(tables[i].sheetName);
        fillSheet(c, sheet, tables[i]);
    }
    book.activate(1);
}

}  // namespace

ExportResult fillDataWorkbook(db::Connection& c, const QString& programFolder, const QString& copyPath) {
    try {
        if (const QString missing = missingPhotoMessage(c); !missing.isEmpty())
            return {-1, missing};
        const Mapping mapping = readMapping(mappingPath(programFolder));
        if (mapping.listRows == 0)
            return {0, {}};
        xlsx::Workbook book = xlsx::Workbook::open(copyPath);
        fill(c, book, mapping.tables);
        if (!book.saved())
            book.save();
        return {1, {}};
    } catch (const xlsx::Error& e) {
        throw Error(e.message());
    } catch (const db::Error& e) {
        throw Error(e.message());
    }
}

}  // namespace exchange
