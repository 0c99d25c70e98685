#pragma once
// The filter boxes of the query windows as SQL: every box adds its clause,
// empty or not, and what was typed only ever travels as a bound value.
#include <QString>
#include <QVariantList>

namespace entry {

struct ListFilter {
    QString where;  // " AND ..." clauses to append
    QVariantList params;

    // `column` contains `text` (LIKE %text%). With `nullIsEmpty` a row whose
    // column was never written counts as empty, so an empty box matches it.
    void contains(const char* column, const QString& text, bool nullIsEmpty = false);
    // A photo filter's choice: `uploaded` or `notUploaded` (or anything else
    // for no clause). A photo never uploaded may be NULL as well as empty.
    void photo(const char* column, const QString& choice, const QString& uploaded, const QString& notUploaded);
};

}  // namespace entry
