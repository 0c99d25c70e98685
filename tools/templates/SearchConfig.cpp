// The indicator catalogue of the custom search window: which columns of the
// enterprise and storage-area tables a person may search. Names and whether
// they compare as numbers come from the survey description.
#include <QStringList>

#include "survey/Tables.h"
#include "tools/templates/Templates.h"
#include "xlsx/Workbook.h"

namespace templates {

namespace {

// A column offered to the search, with the catalogue's own wording where it
// differs from the column's caption and unit.
struct Indicator {
    const char* column;
    const char* caption = nullptr;
};

// Names, codes, addresses, nature, affiliation, then capacities and counts.
const Indicator kQiye[] = {
    {"qymc"},   {"qyzzjgdm"},      {"xzqhdm"},  {"sheng"},  {"shi"},       {"xian"},   {"xxdz"},  {"yzbm"},
    {"qyxzmc"}, {"jyywlxmc"},      {"lsgx"},    {"yqmc"},   {"fgs"},       {"sjdw"},   {"fddbr"}, {"lxdh"},
    {"tbr"},    {"kqh", "库区数"}, {"zdmj"},    {"kdmj"},   {"tdjz"},      {"ccssyz"}, {"cfzcr"}, {"ygzcr"},
    {"cyry"},   {"bgy"},           {"czlybgy"}, {"jhyy"},   {"czlyzljyy"}, {"tlzyx"},  {"yxcd"},  {"zymt"},
    {"dp"},     {"jsnl"},          {"fsnl"},    {"hgsbsl"}, {"hgnl"},      {"gwlqj"},
};

const Indicator kKudian[] = {
    {"kdmc"},  {"kdbm"}, {"qyzzjgdm"}, {"xzqhdm"}, {"sheng"}, {"shi"},  {"xian"},   {"xxdz"},  {"yzbm"},
    {"tbr"},   {"qyjd"}, {"qywd"},     {"zdmj"},   {"kdmj"},  {"tdjz"}, {"ccssyz"}, {"cfzcr"}, {"ygzcr"},
    {"tlzyx"}, {"yxcd"}, {"zymt"},     {"dp"},     {"jsnl"},  {"fsnl"}, {"hgsbsl"}, {"hgnl"},  {"synx", "已使用年限"},
    {"gwlqj"},
};

// "占地面积(平方米)": the caption that stands alone, and the unit if any.
QString catalogueCaption(const survey::Column& column) {
    const QString caption = column.standaloneCaption();
    return column.unit.isEmpty() ? caption : caption + QStringLiteral("(%1)").arg(column.unit);
}

template <size_t N>
void fill(xlsx::Worksheet& sheet, const QString& tableName, const Indicator (&list)[N]) {
    const survey::Table& table = survey::table(tableName);
    int row = 1;
    for (const Indicator& i : list) {
        // A column the table does not have throws here, at build time, rather
        // than in a person's search later.
        const survey::Column& column = table.column(QString::fromLatin1(i.column));
        sheet.setText(row, 1, column.name);
        sheet.setText(row, 2, i.caption ? QString::fromUtf8(i.caption) : catalogueCaption(column));
        sheet.setNumber(row, 3, column.isNumber() ? 1 : 0);
        ++row;
    }
    sheet.setColumnWidth(1, 14);
    sheet.setColumnWidth(2, 26);
    sheet.setColumnWidth(3, 8);
}

}  // namespace

void writeSearchConfig(const QString& path) {
    xlsx::Workbook book = xlsx::Workbook::create();
    xlsx::Worksheet& qiye = book.sheet(1);
    qiye.setName(QStringLiteral("tz_qiye"));
    fill(qiye, QStringLiteral("tz_qiye"), kQiye);
    fill(book.addSheet(QStringLiteral("tz_kudian")), QStringLiteral("tz_kudian"), kKudian);
    book.activate(1);
    book.saveAs(path);
}

}  // namespace templates
