#pragma once
// One pass over a survey table for every figure of the requested summary
// tables that reads it. SQL classifies each row, with every value bound:
// one CASE per coded column says which of the catalogue's codes the row
// holds, one per other condition whether it holds. The pass then adds the
// row to the figures it belongs to, for the row of the table its enterprise
// counts in. Adding in the program instead of one SQL aggregate per figure
// keeps the cost of a row nearly flat in the number of figures.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include "reports/ReportCatalogue.h"

namespace db {
class Connection;
}

namespace reports {

// The enterprises of a scope as a WITH clause "scope(code, rid, rk)": the
// enterprise code, the rowid of its first record, its row key.
struct ScopeSql {
    QString cte;
    QVariantList params;
    bool narrow = true;  // a region below the country: worth seeking its enterprises
};

// An enterprise of the scope: the row it counts in and its first record.
struct ScopeMember {
    QString rowKey;
    qint64 rowid = 0;
};
using ScopeMembers = QHash<QString, ScopeMember>;  // by enterprise code

class Pass {
public:
    // The index of the figure's value; identical figures share one.
    int add(const Figure& f);
    bool isEmpty() const { return slots_.isEmpty(); }

    // Reads the source for the enterprises of `scope` (`members`, as the
    // scope lists them). Throws db::Error.
    void run(db::Connection& c, Source source, const ScopeSql& scope, const ScopeMembers& members);

    // The raw (unscaled) figure of a row key; 0 when nothing counted.
    double value(const QString& rowKey, int index) const;

private:
    struct Classifier {
        QString column;          // coded column (Equals), or empty for a single condition
        QVariantList values;     // the codes, in the order of the CASE
        QString sql;             // a single condition
        QVariantList params;
    };
    struct Slot {
        int classifier = -1;  // -1: every row
        int match = 0;        // the classifier's value when the row belongs
        int valueColumn = -1; // -1: the row counts 1
    };

    struct Route {
        int slot = 0;
        int valueColumn = -1;
    };
    struct Routes {
        QVector<Route> always;
        QVector<QVector<QVector<Route>>> byClassifier;  // [classifier][value]
    };

    int classifierFor(const Condition& c, int* match);
    Routes routesOf() const;
    QString selectList(QVariantList& params) const;

    QList<Classifier> classifiers_;
    QStringList valueColumns_;
    QList<Slot> slots_;
    QHash<QString, int> slotIndex_;
    QHash<QString, QVector<double>> values_;
};

}  // namespace reports
