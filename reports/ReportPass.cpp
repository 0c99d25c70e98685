#include "reports/ReportPass.h"

#include "db/Connection.h"
#include "db/Engine.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace reports {

namespace {

// A condition that is not a code comparison, as SQL on the rows of alias x.
// Ranges are bounded on both sides, so a text in a numeric column (an empty
// cell of a workbook), which SQLite orders after every number, falls outside
// every band and sets no flag.
QString conditionSql(const Condition& c, QVariantList& params) {
    const QString col = QStringLiteral("x.") + c.column;
    switch (c.kind) {
        case Condition::Kind::Equals:
            params << c.value;
            return col + QStringLiteral(" = ?");
        case Condition::Kind::AtLeastOne:
            params << 0 << 1e300;
            return col + QStringLiteral(" > ? AND ") + col + QStringLiteral(" < ?");
        case Condition::Kind::Range:
            params << c.low << (c.high > 0 ? c.high : 1e300);
            return col + (c.lowInclusive ? QStringLiteral(" >= ?") : QStringLiteral(" > ?")) + QStringLiteral(" AND ") +
                   col + (c.high > 0 && !c.highInclusive ? QStringLiteral(" < ?") : QStringLiteral(" <= ?"));
    }
    return {};
}

QString signatureOf(const QString& sql, const QVariantList& params) {
    QString s = sql;
    for (const QVariant& p : params)
        s += QLatin1Char('\x1f') + p.toString();
    return s;
}

// Whether every number `a` takes lies below every number `b` takes. An
// "at least one" condition keeps the default bounds, (0, ∞), which is what
// it takes.
bool below(const Condition& a, const Condition& b) {
    return a.high > 0 && (a.high < b.low || (a.high == b.low && !(a.highInclusive && b.lowInclusive)));
}

bool disjoint(const Condition& a, const Condition& b) { return below(a, b) || below(b, a); }

// The decimal digits of a non-negative whole number.
QString digitsOf(__int128 n) {
    QString s;
    do {
        s.prepend(QLatin1Char(static_cast<char>('0' + static_cast<int>(n % 10))));
        n /= 10;
    } while (n > 0);
    return s;
}

}  // namespace

ExactSum ExactSum::of(double value) {
    ExactSum s;
    // 2^53: beyond it a double no longer holds every whole number, and the
    // value checks refuse it.
    constexpr double kLargestFigure = 9007199254740992.0;
    if (!std::isfinite(value) || std::fabs(value) > kLargestFigure)
        return s;
    // The whole part converts exactly; the fraction is rounded to the
    // nearest millionth, which is what a typed decimal means.
    const double whole = std::trunc(value);
    s.units_ = static_cast<__int128>(static_cast<qint64>(whole)) * kScale +
               static_cast<qint64>(std::llround((value - whole) * kScale));
    return s;
}

ExactSum& ExactSum::operator+=(const ExactSum& other) {
    units_ += other.units_;
    return *this;
}

double ExactSum::value(double divisor) const { return static_cast<double>(units_) / kScale / divisor; }

QString ExactSum::scaledText(qint64 divisor) const {
    if (isZero())
        return QStringLiteral("0");
    // Ten-thousandths of the shown unit, rounded half away from zero.
    constexpr qint64 kShown = 10000;
    const __int128 step = static_cast<__int128>(divisor) * kScale / kShown;
    const bool negative = units_ < 0;
    const __int128 magnitude = negative ? -units_ : units_;
    __int128 q = magnitude / step;
    if (2 * (magnitude % step) >= step)
        ++q;
    const QString fraction = digitsOf(q % kShown).rightJustified(4, QLatin1Char('0'));
    return (negative ? QStringLiteral("-") : QString()) + digitsOf(q / kShown) + QLatin1Char('.') + fraction;
}

QString ExactSum::plainText() const {
    if (isZero())
        return QStringLiteral("0");
    if (units_ % kScale == 0)
        return (units_ < 0 ? QStringLiteral("-") : QString()) + digitsOf((units_ < 0 ? -units_ : units_) / kScale);
    return QString::number(value(), 'g', QLocale::FloatingPointShortest);
}

// Codes of one column share one CASE, and so do conditions on one column
// that no row can meet together (the bands of a capacity or of a year):
// SQL then tests a row once per column, not once per figure.
int Pass::classifierFor(const Condition& c, int* match) {
    *match = 0;
    if (c.column.isEmpty())
        return -1;
    const bool coded = c.kind == Condition::Kind::Equals;
    Branch branch;
    if (!coded) {
        branch.sql = conditionSql(c, branch.params);
        branch.signature = signatureOf(branch.sql, branch.params);
    }
    for (int i = 0; i < classifiers_.size(); ++i) {
        Classifier& k = classifiers_[i];
        if (k.column != c.column || k.coded != coded)
            continue;
        if (coded) {
            *match = k.values.indexOf(c.value);
            if (*match < 0) {
                *match = k.values.size();
                k.values << c.value;
            }
            return i;
        }
        for (int b = 0; b < k.branches.size(); ++b)
            if (k.branches[b].signature == branch.signature) {
                *match = b;
                return i;
            }
        if (std::all_of(k.branches.cbegin(), k.branches.cend(),
                        [&](const Branch& other) { return disjoint(other.condition, c); })) {
            branch.condition = c;
            *match = k.branches.size();
            k.branches << branch;
            return i;
        }
    }
    Classifier k;
    k.column = c.column;
    k.coded = coded;
    if (coded) {
        k.values << c.value;
    } else {
        branch.condition = c;
        k.branches << branch;
    }
    classifiers_ << k;
    return classifiers_.size() - 1;
}

int Pass::add(const Figure& f) {
    Slot s;
    s.classifier = classifierFor(f.condition, &s.match);
    if (!f.sumColumn.isEmpty()) {
        s.valueColumn = valueColumns_.indexOf(f.sumColumn);
        if (s.valueColumn < 0) {
            s.valueColumn = valueColumns_.size();
            valueColumns_ << f.sumColumn;
        }
    }
    const QString key = QStringLiteral("%1/%2/%3").arg(s.classifier).arg(s.match).arg(s.valueColumn);
    auto it = slotIndex_.constFind(key);
    if (it != slotIndex_.constEnd())
        return *it;
    slots_ << s;
    slotIndex_.insert(key, slots_.size() - 1);
    return slots_.size() - 1;
}

// Where each classifier's answer sits in the packed columns: the CASE
// gives the index of the code or condition the row meets, or -1; plus one,
// it takes `width` bits from `shift` of its column.
QVector<Pass::Field> Pass::layout() const {
    constexpr int kBits = 62;
    QVector<Field> fields;
    int column = 0, shift = 0;
    for (const Classifier& k : classifiers_) {
        const int outcomes = (k.coded ? k.values.size() : k.branches.size()) + 1;
        int width = 1;
        while ((1 << width) < outcomes)
            ++width;
        if (shift + width > kBits) {
            ++column;
            shift = 0;
        }
        fields << Field{column, shift, width};
        shift += width;
    }
    return fields;
}

QString Pass::caseOf(const Classifier& k, QVariantList& params) const {
    QString sql = k.coded ? QStringLiteral("CASE x.") + k.column : QStringLiteral("CASE");
    const int n = k.coded ? k.values.size() : k.branches.size();
    for (int i = 0; i < n; ++i) {
        if (k.coded) {
            sql += QStringLiteral(" WHEN ? THEN %1").arg(i + 1);
            params << k.values[i];
        } else {
            sql += QStringLiteral(" WHEN %1 THEN %2").arg(k.branches[i].sql).arg(i + 1);
            params += k.branches[i].params;
        }
    }
    return sql + QStringLiteral(" ELSE 0 END");
}

// Columns 2.. of the pass: the classifiers' answers packed into as few
// integers as they fit (every column handed out costs more per row than a
// shift in SQL), then the summed values.
QString Pass::selectList(const QVector<Field>& fields, QVariantList& params) const {
    QStringList packed;
    for (int i = 0; i < classifiers_.size(); ++i) {
        const Field& f = fields[i];
        if (f.column >= packed.size())
            packed << QString();
        QString& column = packed[f.column];
        const QString part = f.shift == 0
                                 ? QStringLiteral("(%1)").arg(caseOf(classifiers_[i], params))
                                 : QStringLiteral("((%1) << %2)").arg(caseOf(classifiers_[i], params)).arg(f.shift);
        column += column.isEmpty() ? part : QStringLiteral(" | ") + part;
    }
    QStringList columns = packed;
    for (const QString& v : valueColumns_)
        columns << QStringLiteral("x.") + v;
    return columns.isEmpty() ? QStringLiteral("0") : columns.join(QStringLiteral(", "));
}

void Pass::run(db::Connection& c, Source source, const ScopeSql& scope, const ScopeMembers& members,
               const CodeRange& range) {
    // Enterprises are read in row order (with their rowid, so only the first
    // record of a code counts); warehouses and tanks in enterprise order
    // through their report index, which holds every column read here. A
    // small scope seeks its enterprises; a national one reads everything
    // once and leaves out, below, what is in no row.
    QVariantList params = scope.params;
    const QVector<Field> fields = layout();
    const int nPacked = fields.isEmpty() ? 0 : fields.last().column + 1;
    const QString columns = selectList(fields, params);
    const bool enterprises = source == Source::Enterprise;
    const QString table = enterprises                   ? QStringLiteral("tz_qiye")
                          : source == Source::Warehouse ? QStringLiteral("tz_cangfang")
                                                        : QStringLiteral("tz_youguan");
    QString sql = QStringLiteral("SELECT x.qyzzjgdm, x.rowid, %1 FROM ") + table + QStringLiteral(" x ");
    if (scope.narrow)
        sql += enterprises ? QStringLiteral("WHERE x.rowid IN (SELECT rid FROM scope)")
                           : QStringLiteral("WHERE x.qyzzjgdm IN (SELECT code FROM scope) ORDER BY x.qyzzjgdm");
    else if (!enterprises) {
        if (!range.from.isEmpty()) {
            sql += QStringLiteral("WHERE x.qyzzjgdm >= ? ");
            params << range.from;
        }
        if (!range.to.isEmpty()) {
            sql += range.from.isEmpty() ? QStringLiteral("WHERE ") : QStringLiteral("AND ");
            sql += QStringLiteral("x.qyzzjgdm < ? ");
            params << range.to;
        }
        sql += QStringLiteral("ORDER BY x.qyzzjgdm");
    }
    db::Statement st = c.prepare((scope.narrow ? scope.cte : QString()) + sql.arg(columns));
    st.bindAll(scope.narrow ? params : params.mid(scope.params.size()));

    constexpr int kFirst = 2;  // columns before the classifiers
    const Routes routes = routesOf();
    const int nClassifiers = classifiers_.size();
    QVector<qint64> packed(nPacked);
    const int nSlots = slots_.size();
    QVector<ExactSum> amounts(valueColumns_.size());
    QByteArray enterprise;
    ExactSum* sums = nullptr;  // the figures of the current enterprise's row
    bool first = true;
    sqlite3* const engine = c.handle();
    for (;;) {
        const db::EngineLock lock(engine);  // once for the step and every value of the row
        if (!st.next())
            break;
        // Warehouses and tanks come grouped by enterprise: the code is only
        // looked up when it changes, and compared as stored until then.
        const QByteArrayView code = st.utf8(0);
        if (first || enterprises || code != enterprise) {
            first = false;
            enterprise = code.toByteArray();
            sums = nullptr;
            auto member = members.constFind(QString::fromUtf8(enterprise));
            if (member != members.constEnd() && (!enterprises || member->rowid == st.integer(1))) {
                auto it = values_.find(member->rowKey);
                if (it == values_.end())
                    it = values_.insert(member->rowKey, QVector<ExactSum>(nSlots));
                sums = it->data();
            }
        }
        if (!sums)
            continue;
        for (int i = 0; i < amounts.size(); ++i)
            amounts[i] = ExactSum::of(st.real(kFirst + nPacked + i));
        for (int i = 0; i < nPacked; ++i)
            packed[i] = st.integer(kFirst + i);
        auto count = [&](const Route& r) {
            if (r.valueColumn < 0)
                sums[r.slot].addOne();
            else
                sums[r.slot] += amounts[r.valueColumn];
        };
        for (const Route& r : routes.always)
            count(r);
        for (int i = 0; i < nClassifiers; ++i) {
            const Field& f = fields[i];
            const qint64 match = ((packed[f.column] >> f.shift) & ((qint64(1) << f.width) - 1)) - 1;
            const QVector<QVector<Route>>& byMatch = routes.byClassifier[i];
            if (match < 0 || match >= byMatch.size())
                continue;
            for (const Route& r : byMatch[match])
                count(r);
        }
    }
}

// Which slots a row feeds, by classifier and the value it gives, so a row
// costs a lookup per classifier rather than a test per figure.
Pass::Routes Pass::routesOf() const {
    Routes routes;
    routes.byClassifier.resize(classifiers_.size());
    for (int i = 0; i < classifiers_.size(); ++i)
        routes.byClassifier[i].resize(classifiers_[i].coded ? classifiers_[i].values.size()
                                                            : classifiers_[i].branches.size());
    for (int i = 0; i < slots_.size(); ++i) {
        const Slot& s = slots_.at(i);
        const Route r{i, s.valueColumn};
        if (s.classifier < 0)
            routes.always << r;
        else
            routes.byClassifier[s.classifier][s.match] << r;
    }
    return routes;
}

void Pass::addValues(const Pass& other) {
    for (auto it = other.values_.cbegin(); it != other.values_.cend(); ++it) {
        QVector<ExactSum>& mine = values_[it.key()];
        if (mine.isEmpty())
            mine = *it;
        else
            for (int i = 0; i < mine.size(); ++i)
                mine[i] += it->at(i);
    }
}

ExactSum Pass::value(const QString& rowKey, int index) const {
    auto it = values_.constFind(rowKey);
    return it == values_.constEnd() ? ExactSum() : it->at(index);
}

}  // namespace reports
