#pragma once
// The query windows' 自定义查询: the condition the user put together in the
// search window, turned into SQL for the window's own list.
#include <QString>
#include <QVariantList>
#include <functional>

#include "db/Connection.h"

class QWidget;

namespace entry {

class SearchCondition;

// An empty condition does nothing. One naming a column `table` does not
// have is refused with a message; otherwise `open` gets it as SQL with its
// values to bind. Database errors, `open`'s included, are shown.
void applyCustomCondition(QWidget* parent, db::Connection& c, const QString& table, const SearchCondition& condition,
                          const std::function<void(const QString& sql, const QVariantList& params)>& open);

}  // namespace entry
