#include "reports/ReportPass.h"

#include "db/Connection.h"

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

}  // namespace

int Pass::classifierFor(const Condition& c, int* match) {
    *match = 0;
    if (c.column.isEmpty())
        return -1;
    if (c.kind == Condition::Kind::Equals) {
        for (int i = 0; i < classifiers_.size(); ++i) {
            Classifier& k = classifiers_[i];
            if (k.column != c.column)
                continue;
            *match = k.values.indexOf(c.value);
            if (*match < 0) {
                *match = k.values.size();
                k.values << c.value;
            }
            return i;
        }
        Classifier k;
        k.column = c.column;
        k.values << c.value;
        classifiers_ << k;
        return classifiers_.size() - 1;
    }
    Classifier k;
    k.sql = conditionSql(c, k.params);
    const QString signature = signatureOf(k.sql, k.params);
    for (int i = 0; i < classifiers_.size(); ++i)
        if (classifiers_[i].column.isEmpty() && signatureOf(classifiers_[i].sql, classifiers_[i].params) == signature)
            return i;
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

// Columns 1.. of the pass: one per classifier (the index of the matching
// code, or 0 when the condition holds; -1 otherwise), then the summed values.
QString Pass::selectList(QVariantList& params) const {
    QStringList columns;
    for (const Classifier& k : classifiers_) {
        if (k.column.isEmpty()) {
            columns << QStringLiteral("CASE WHEN %1 THEN 0 ELSE -1 END").arg(k.sql);
            params += k.params;
            continue;
        }
        QString sql = QStringLiteral("CASE x.") + k.column;
        for (int i = 0; i < k.values.size(); ++i) {
            sql += QStringLiteral(" WHEN ? THEN %1").arg(i);
            params << k.values[i];
        }
        columns << sql + QStringLiteral(" ELSE -1 END");
    }
    for (const QString& v : valueColumns_)
        columns << QStringLiteral("x.") + v;
    return columns.join(QStringLiteral(", "));
}

void Pass::run(db::Connection& c, Source source, const ScopeSql& scope, const ScopeMembers& members) {
    // Enterprises are read in row order (with their rowid, so only the first
    // record of a code counts); warehouses and tanks in enterprise order
    // through their report index, which holds every column read here. A
    // small scope seeks its enterprises; a national one reads everything
    // once and leaves out, below, what is in no row.
    QVariantList params = scope.params;
    const QString columns = selectList(params);
    const bool enterprises = source == Source::Enterprise;
    const QString table = enterprises                   ? QStringLiteral("tz_qiye")
                          : source == Source::Warehouse ? QStringLiteral("tz_cangfang")
                                                        : QStringLiteral("tz_youguan");
    QString sql = QStringLiteral("SELECT x.qyzzjgdm, x.rowid, %1 FROM ") + table + QStringLiteral(" x ");
    if (scope.narrow)
        sql += enterprises ? QStringLiteral("WHERE x.rowid IN (SELECT rid FROM scope)")
                           : QStringLiteral("WHERE x.qyzzjgdm IN (SELECT code FROM scope) ORDER BY x.qyzzjgdm");
    else if (!enterprises)
        sql += QStringLiteral("ORDER BY x.qyzzjgdm");
    db::Statement st = c.prepare((scope.narrow ? scope.cte : QString()) + sql.arg(columns));
    st.bindAll(scope.narrow ? params : params.mid(scope.params.size()));

    constexpr int kFirst = 2;  // columns before the classifiers
    const Routes routes = routesOf();
    const int nClassifiers = classifiers_.size();
    const int nSlots = slots_.size();
    QVector<double> amounts(valueColumns_.size());
    QByteArray enterprise;
    double* sums = nullptr;  // the figures of the current enterprise's row
    bool first = true;
    while (st.next()) {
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
                    it = values_.insert(member->rowKey, QVector<double>(nSlots, 0.0));
                sums = it->data();
            }
        }
        if (!sums)
            continue;
        for (int i = 0; i < amounts.size(); ++i)
            amounts[i] = st.real(kFirst + nClassifiers + i);
        for (const Route& r : routes.always)
            sums[r.slot] += r.valueColumn < 0 ? 1.0 : amounts[r.valueColumn];
        for (int i = 0; i < nClassifiers; ++i) {
            const qint64 match = st.integer(kFirst + i);
            const QVector<QVector<Route>>& byMatch = routes.byClassifier[i];
            if (match < 0 || match >= byMatch.size())
                continue;
            for (const Route& r : byMatch[match])
                sums[r.slot] += r.valueColumn < 0 ? 1.0 : amounts[r.valueColumn];
        }
    }
}

// Which slots a row feeds, by classifier and the value it gives, so a row
// costs a lookup per classifier rather than a test per figure.
Pass::Routes Pass::routesOf() const {
    Routes routes;
    routes.byClassifier.resize(classifiers_.size());
    for (int i = 0; i < classifiers_.size(); ++i)
        routes.byClassifier[i].resize(classifiers_[i].column.isEmpty() ? 1 : classifiers_[i].values.size());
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

double Pass::value(const QString& rowKey, int index) const {
    auto it = values_.constFind(rowKey);
    return it == values_.constEnd() ? 0.0 : it->at(index);
}

}  // namespace reports
