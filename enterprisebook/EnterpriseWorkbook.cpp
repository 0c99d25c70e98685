#include "enterprisebook/EnterpriseWorkbook.h"

#include <QDir>

#include <algorithm>

#include "db/Connection.h"
#include "enterprisebook/ExportError.h"
#include "enterprisebook/EnterpriseLists.h"
#include "enterprisebook/EnterpriseSheets.h"
#include "xlsx/PrintLayout.h"
#include "xlsx/Workbook.h"

namespace enterprisebook {

using namespace Qt::StringLiterals;

namespace {

db::Row readEnterprise(db::Connection& c, const QString& code) {
    const QList<db::Row> rows = c.query(u"SELECT * FROM tz_qiye WHERE qyzzjgdm = ?"_s, {code});
    if (rows.isEmpty())
        throw ExportError(u"没有企业 %1"_s.arg(code));
    return rows.first();
}

// One copy of the storage-area sheet per storage area, each named after its
// area; returns the number of areas. With none the template's sheet stays.
int writeStorageAreas(db::Connection& c, xlsx::Workbook& book, const QString& code) {
    const QList<db::Row> areas = c.query(u"SELECT * FROM tz_kudian WHERE qyzzjgdm = ? ORDER BY kdbm"_s, {code});
    book.activate(2);
    for (int i = 1; i < areas.size(); ++i)
        book.copySheet(2);
    for (int i = 0; i < areas.size(); ++i) {
        xlsx::Worksheet& sheet = book.sheet(2 + i);
        sheet.setName(u"库区汇总表-"_s + areas[i].text(u"kdbm"_s));
        writeStorageAreaSheet(c, sheet, areas[i]);
    }
    return int(areas.size());
}

// Every sheet on A4 with page numbers, in the orientation and with the
// repeated rows the template gives it, its 11 pt text never printed below
// 8 pt: a sheet too wide for that continues on the next page, the list
// sheets with their running number and first name column repeated.
void setPrintSetup(xlsx::Workbook& book, int firstList) {
    constexpr double kTextPoints = 11;
    for (int i = 1; i <= book.sheetCount(); ++i) {
        xlsx::Worksheet& s = book.sheet(i);
        xlsx::PrintLayout layout = xlsx::printLayout(book, s);
        if (i >= firstList) {
            layout.titleFirstColumn = 1;
            layout.titleLastColumn = 2;
        }
        xlsx::setReadablePrintLayout(book, s, layout, 1, std::max(1, s.lastUsedColumn()), kTextPoints);
    }
}

}  // namespace

void writeEnterpriseWorkbook(db::Connection& c, const QString& enterpriseCode, const QString& templateFolder,
                             const QString& target) {
    const db::Row enterprise = readEnterprise(c, enterpriseCode);
    xlsx::Workbook book = xlsx::Workbook::open(QDir(templateFolder).filePath(u"Templete.xlsx"_s));
    if (book.sheetCount() < 5)
        throw ExportError(u"the template Templete.xlsx needs five sheets, it has %1"_s.arg(book.sheetCount()));
    writeEnterpriseSheet(c, book.activate(1), enterprise);
    const int areas = writeStorageAreas(c, book, enterpriseCode);
    const int firstList = areas == 0 ? 3 : areas + 2;
    for (int i = 0; i < listSheets().size(); ++i)
        writeListSheet(c, book.sheet(firstList + i), listSheets()[i], enterprise);
    setPrintSetup(book, firstList);
    book.activate(1);
    // Written beside the target and renamed over it: a failure on the way
    // leaves the user's earlier file whole.
    book.saveAs(target);
}

}  // namespace enterprisebook
