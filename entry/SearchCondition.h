#pragma once
// A custom search condition as the search window builds it: terms joined by
// "and"/"or". The window shows it as condition text, but a query runs it
// with the typed values bound as parameters and with column names checked
// against the table, so nothing typed can change what the query does.
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace entry {

// One indicator of the search catalogue.
struct Indicator {
    QString displayName;
    QString column;
    int numeric = 0;  // non-zero: compared with = > < >= <=; zero: matched with like
    bool isNumeric() const { return numeric != 0; }
};

struct SearchTerm {
    QString connector;  // "and" or "or" before this term; empty for the first
    QString column;
    QString op;     // one of operators() for a numeric term, "like" for a text term
    QString value;  // as typed
    bool numeric = false;
};

class SearchCondition {
  public:
    static const QStringList& operators();  // "=", ">", "<", ">=", "<="

    bool isEmpty() const { return terms_.isEmpty(); }
    const QList<SearchTerm>& terms() const { return terms_; }

    // Appends a term; an operator outside operators() counts as "=".
    void addNumeric(const QString& column, const QString& op, const QString& value);
    void addText(const QString& column, const QString& value);
    // The connector placed before the next term.
    void addConnector(bool andNotOr);

    // The condition as the user reads it: col >= 100 and qymc like "%粮%".
    QString text() const;
    // The same condition for a WHERE clause, with a '?' for every value and
    // the values in `params`. False (and nothing written) when a column is
    // not one of `columns` (compared without regard to case).
    bool toSql(const QStringList& columns, QString* sql, QVariantList* params) const;

  private:
    QList<SearchTerm> terms_;
    QString pendingConnector_;
};

}  // namespace entry

Q_DECLARE_METATYPE(entry::SearchCondition)
