#pragma once
// What a report package may carry, judged the same way on both ends: the
// enterprise that makes a package runs these checks before it writes one,
// and the office that imports it runs them again before anything is
// written. A row needs its whole key (a row without one belongs to no
// enterprise, and every re-import would add another copy of it), and every
// value must be one an editor could have saved.
#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace exchange {

// A value an import refuses, with the words that find it again.
struct RefusedValue {
    QString table;    // "企业表（tz_qiye）"
    QString record;   // "企业 000000001，库区编码 001"
    QString caption;  // the column's caption
    QString column;   // the column's name
    QString problem;  // what is wrong, the limit included ("长度 60 超过上限 50 个字符")
    QString text() const;
};

// The first row of a survey table of `schema` ("main" or an attached
// package) whose key misses a part (NULL, empty or blank), as
// "库区表（tz_kudian）中的一行（组织机构代码 000000001，库区编码 （空））缺少库区编码（kdbm）";
// empty when every row has its whole key.
QString firstRowWithoutKey(db::Connection& c, const QString& schema);

// Values of the rows of the enterprises `schema`.tz_qiye carries that an
// import refuses, table by table, at most `listed` of them; `total` (when
// given) counts them all.
QList<RefusedValue> refusedValues(db::Connection& c, const QString& schema, int listed, int* total = nullptr);

// The clerk's list: "以下数据导入时会被拒绝…" with one line per value.
QString refusedValuesText(const QList<RefusedValue>& values, int total);

}  // namespace exchange
