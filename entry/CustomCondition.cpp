/*
 * Turns a custom search condition into SQL for a table and passes it to the caller's open
 * function.
 */
#include "entry/CustomCondition.h"

#include "db/Schema.h"
#include "entry/SearchCondition.h"
#include "widgets/Messages.h"

namespace entry {

// The column list is read inside the try, so its errors are shown just like those from open. A
// condition naming an unknown column gets a message, and open is not called.
void applyCustomCondition(QWidget* parent, db::Connection& c, const QString& table, const SearchCondition& condition,
                          const std::function<void(const QString& sql, const QVariantList& params)>& open) {
    if (condition.isEmpty())
        return;
    const QString error = QStringLiteral("错误");
    try {
        QString sql;
        QVariantList params;
        if (!condition.toSql(db::columnNames(c, table), &sql, &params)) {
            widgets::Messages::critical(parent, error, QStringLiteral("查询条件中有不存在的指标项！"));
            return;
        }
        open(sql, params);
    } catch (const db::Error& e) {
        widgets::Messages::critical(parent, error, e.message());
    }
}

}  // namespace entry
