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

// A sum of stored values that does not depend on the order they are added
// in: each value is held as a whole number of millionths of its stored unit
// (every value typed or imported has fewer decimals), so two connections
// adding their ranges in either order give the same figure, and a figure
// that lies exactly halfway between two shown decimals is rounded the same
// way every time. A value no survey holds (not finite, or beyond the
// largest whole number a stored figure may be) is left out: it can only have
// come in by hand or from an old restore, and printed as "inf" it would make
// every total above it meaningless. The data audit names such values.
class ExactSum {
  public:
    static constexpr qint64 kScale = 1000000;

    static ExactSum of(double value);
    void addOne() { units_ += kScale; }
    ExactSum& operator+=(const ExactSum& other);
    bool isZero() const { return units_ == 0; }
    // The sum divided by `divisor`, as a number (for charts and checks).
    double value(double divisor = 1) const;
    // The sum divided by a whole `divisor` with four decimals, the last one
    // rounded half away from zero; "0" when the sum is exactly 0.
    QString scaledText(qint64 divisor) const;
    // The sum as stored: a whole number as such, otherwise its shortest
    // decimal form; "0" when exactly 0.
    QString plainText() const;

  private:
    __int128 units_ = 0;
};

// An enterprise of the scope: the row it counts in and its first record.
struct ScopeMember {
    QString rowKey;
    qint64 rowid = 0;
};
using ScopeMembers = QHash<QString, ScopeMember>;  // by enterprise code

// Enterprise codes from `from` (inclusive) to `to` (exclusive); an empty
// bound is open.
struct CodeRange {
    QString from;
    QString to;
};

class Pass {
  public:
    // The index of the figure's value; identical figures share one.
    int add(const Figure& f);
    bool isEmpty() const { return slots_.isEmpty(); }

    // Reads the source for the enterprises of `scope` (`members`, as the
    // scope lists them); warehouses and tanks of a whole-country scope can
    // be read a range of enterprise codes at a time. Throws db::Error.
    void run(db::Connection& c, Source source, const ScopeSql& scope, const ScopeMembers& members,
             const CodeRange& range = {});
    // Adds the figures another pass of the same figures counted.
    void addValues(const Pass& other);

    // The raw (unscaled) figure of a row key; 0 when nothing counted.
    ExactSum value(const QString& rowKey, int index) const;

  private:
    // A condition that is not a code comparison, as SQL.
    struct Branch {
        Condition condition;
        QString sql;
        QVariantList params;
        QString signature;  // sql and params: identical conditions share a branch
    };
    // One CASE of the pass over a column: its codes, or conditions no row
    // meets together.
    struct Classifier {
        QString column;
        bool coded = false;
        QVariantList values;     // coded: the codes, in the order of the CASE
        QList<Branch> branches;  // otherwise: the conditions, in the order of the CASE
    };
    struct Slot {
        int classifier = -1;   // -1: every row
        int match = 0;         // the classifier's value when the row belongs
        int valueColumn = -1;  // -1: the row counts 1
    };

    struct Route {
        int slot = 0;
        int valueColumn = -1;
    };
    struct Routes {
        QVector<Route> always;
        QVector<QVector<QVector<Route>>> byClassifier;  // [classifier][value]
    };

    struct Field {
        int column = 0;
        int shift = 0;
        int width = 1;
    };

    int classifierFor(const Condition& c, int* match);
    Routes routesOf() const;
    QVector<Field> layout() const;
    QString caseOf(const Classifier& k, QVariantList& params) const;
    QString selectList(const QVector<Field>& fields, QVariantList& params) const;

    QList<Classifier> classifiers_;
    QStringList valueColumns_;
    QList<Slot> slots_;
    QHash<QString, int> slotIndex_;
    QHash<QString, QVector<ExactSum>> values_;
};

}  // namespace reports
