// The indicator catalogue of the custom search window: which columns of the
// enterprise and storage-area tables a person may search, under which name,
// and whether they compare as numbers.
#include <QStringList>

#include "db/Schema.h"
#include "exchange/xlsx/Workbook.h"
#include "tools/templates/Templates.h"

namespace templates {

namespace {

struct Indicator {
    const char* column;
    const char* caption;
    bool numeric;
};

// Names, codes, addresses, nature, affiliation, then capacities and counts.
const Indicator kQiye[] = {
    {"qymc", "企业名称", false},
    {"qyzzjgdm", "组织机构代码", false},
    {"xzqhdm", "行政区划代码", false},
    {"sheng", "省", false},
    {"shi", "市", false},
    {"xian", "县", false},
    {"xxdz", "详细地址", false},
    {"yzbm", "邮政编码", false},
    {"qyxzmc", "单位性质", false},
    {"jyywlxmc", "经营业务类型", false},
    {"lsgx", "隶属关系", false},
    {"yqmc", "所属公司", false},
    {"fgs", "分公司", false},
    {"sjdw", "上级单位", false},
    {"fddbr", "法定代表人", false},
    {"lxdh", "联系电话", false},
    {"tbr", "填报人", false},
    {"kqh", "库区数", true},
    {"zdmj", "占地面积(平方米)", true},
    {"kdmj", "闲置空地面积(平方米)", true},
    {"tdjz", "土地出让价值(万元)", true},
    {"ccssyz", "仓储设施原值(万元)", true},
    {"cfzcr", "仓房总仓容(吨)", true},
    {"ygzcr", "油罐总罐容(吨)", true},
    {"cyry", "从业人员", true},
    {"bgy", "粮油保管员", true},
    {"czlybgy", "持证粮油保管员", true},
    {"jhyy", "粮油质量检验员", true},
    {"czlyzljyy", "持证质量检验员", true},
    {"tlzyx", "铁路专用线(米)", true},
    {"yxcd", "铁路专用线有效长度(米)", true},
    {"zymt", "专用码头(个)", true},
    {"dp", "地坪(平方米)", true},
    {"jsnl", "接收能力(吨/小时)", true},
    {"fsnl", "发放能力(吨/小时)", true},
    {"hgsbsl", "烘干机数量(台/套)", true},
    {"hgnl", "烘干能力(吨/小时)", true},
    {"gwlqj", "谷物冷却机(台)", true},
};

const Indicator kKudian[] = {
    {"kdmc", "库区名称", false},
    {"kdbm", "库区编号", false},
    {"qyzzjgdm", "组织机构代码", false},
    {"xzqhdm", "行政区划代码", false},
    {"sheng", "省", false},
    {"shi", "市", false},
    {"xian", "县", false},
    {"xxdz", "详细地址", false},
    {"yzbm", "邮政编码", false},
    {"tbr", "填报人", false},
    {"qyjd", "经度", true},
    {"qywd", "纬度", true},
    {"zdmj", "占地面积(平方米)", true},
    {"kdmj", "闲置空地面积(平方米)", true},
    {"tdjz", "土地出让价值(万元)", true},
    {"ccssyz", "仓储设施原值(万元)", true},
    {"cfzcr", "仓房总仓容(吨)", true},
    {"ygzcr", "油罐总罐容(吨)", true},
    {"tlzyx", "铁路专用线(米)", true},
    {"yxcd", "铁路专用线有效长度(米)", true},
    {"zymt", "专用码头(个)", true},
    {"dp", "地坪(平方米)", true},
    {"jsnl", "接收能力(吨/小时)", true},
    {"fsnl", "发放能力(吨/小时)", true},
    {"hgsbsl", "烘干机数量(台/套)", true},
    {"hgnl", "烘干能力(吨/小时)", true},
    {"synx", "已使用年限", true},
    {"gwlqj", "谷物冷却机(台)", true},
};

template <size_t N>
void fill(xlsx::Worksheet& sheet, const QString& table, const Indicator (&list)[N]) {
    const QStringList columns = db::packageColumns(table);
    int row = 1;
    for (const Indicator& i : list) {
        const QString column = QString::fromLatin1(i.column);
        // A catalogue entry for a column the table does not have would only
        // fail later, in a person's search.
        if (!columns.contains(column))
            throw xlsx::Error(QStringLiteral("%1 has no column %2").arg(table, column));
        sheet.setText(row, 1, column);
        sheet.setText(row, 2, QString::fromUtf8(i.caption));
        sheet.setNumber(row, 3, i.numeric ? 1 : 0);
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
