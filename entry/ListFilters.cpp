/*
 * Grows one filter as a string of AND clauses plus bound values. The caller appends where to its
 * query and binds params in the same order.
 */
#include "entry/ListFilters.h"

namespace entry {

void ListFilter::contains(const char* column, const QString& text, bool nullIsEmpty) {
    const QString c = QString::fromLatin1(column);
    where +=
        nullIsEmpty ? QStringLiteral(" AND IFNULL(%1, '') LIKE ?").arg(c) : QStringLiteral(" AND %1 LIKE ?").arg(c);
    params << QVariant(QLatin1Char('%') + text + QLatin1Char('%'));
}

// A choice that equals neither label adds nothing, so the list is not filtered by photo.
void ListFilter::photo(const char* column, const QString& choice, const QString& uploaded, const QString& notUploaded) {
    const QString c = QString::fromLatin1(column);
    if (choice == uploaded)
        where += QStringLiteral(" AND IFNULL(%1, '') <> ''").arg(c);
    else if (choice == notUploaded)
        where += QStringLiteral(" AND IFNULL(%1, '') = ''").arg(c);
}

}  // namespace entry
