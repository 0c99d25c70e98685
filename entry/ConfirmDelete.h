#pragma once
// The questions a query window asks before it deletes a record.
#include <QStringList>

class QWidget;

namespace entry {

// "请选择要删除的记录！" when no record `code` is chosen; otherwise each of
// `questions` in turn, followed by the code and "！", until one is not
// answered OK. True when every question was answered OK.
bool confirmDelete(QWidget* parent, const QString& code, const QStringList& questions);

}  // namespace entry
