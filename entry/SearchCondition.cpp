/*
 * Builds a search condition term by term and renders it two ways: as readable text for the window,
 * and as a WHERE fragment with bound values for the query. Each add call moves the pending
 * connector into the new term and clears it, so a connector attaches to exactly one term. A
 * connector chosen with no term after it stays pending.
 */
#include "entry/SearchCondition.h"

#include "db/Schema.h"

namespace entry {

const QStringList& SearchCondition::operators() {
    static const QStringList ops = {QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<"), QStringLiteral(">="),
                                    QStringLiteral("<=")};
    return ops;
}

void SearchCondition::addNumeric(const QString& column, const QString& op, const QString& value) {
    terms_.append({pendingConnector_, column, operators().contains(op) ? op : QStringLiteral("="), value, true});
    pendingConnector_.clear();
}

void SearchCondition::addText(const QString& column, const QString& value) {
    terms_.append({pendingConnector_, column, QStringLiteral("like"), value, false});
    pendingConnector_.clear();
}

void SearchCondition::addConnector(bool andNotOr) {
    pendingConnector_ = andNotOr ? QStringLiteral("and") : QStringLiteral("or");
}

QString SearchCondition::text() const {
    QString out;
    for (const SearchTerm& t : terms_) {
        if (!t.connector.isEmpty())
            out += QLatin1Char(' ') + t.connector + QLatin1Char(' ');
        if (t.numeric)
            out += t.column + QLatin1Char(' ') + t.op + QLatin1Char(' ') + t.value + QLatin1Char(' ');
        else
            out += t.column + QStringLiteral(" like \"%") + t.value + QStringLiteral("%\" ");
    }
    // A dangling connector is shown so the user sees it still waits for a term; toSql ignores it.
    if (!pendingConnector_.isEmpty())
        out += QLatin1Char(' ') + pendingConnector_ + QLatin1Char(' ');
    return out;
}

bool SearchCondition::toSql(const QStringList& columns, QString* sql, QVariantList* params) const {
    QString out;
    QVariantList values;
    for (const SearchTerm& t : terms_) {
        // Checked before anything is written, so a rejected condition leaves sql and params
        // untouched.
        if (!columns.contains(t.column, Qt::CaseInsensitive))
            return false;
        if (!t.connector.isEmpty())
            out += t.connector == QLatin1String("or") ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
        out += db::quoteIdentifier(t.column);
        if (t.numeric) {
            out += QLatin1Char(' ') + (operators().contains(t.op) ? t.op : QStringLiteral("=")) + QStringLiteral(" ?");
            bool ok = false;
            // A value that parses as a number is bound as a double (" 100 " becomes 100.0);
            // anything else is bound as the typed text.
            const double number = t.value.trimmed().toDouble(&ok);
            values << (ok ? QVariant(number) : QVariant(t.value));
        } else {
            out += QStringLiteral(" LIKE ?");
            values << QVariant(QLatin1Char('%') + t.value + QLatin1Char('%'));
        }
    }
    *sql = out;
    *params = values;
    return true;
}

}  // namespace entry
