#include "reports/ReportEngine.h"

#include <QFileInfo>
#include <QHash>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <exception>
#include <future>
#include <latch>
#include <optional>
#include <utility>

#include "db/Connection.h"
#include "reports/ReportIndexes.h"
#include "survey/Schema.h"
#include "reports/ReportPass.h"

namespace reports {

namespace {

const QString kTotalLabel = QStringLiteral("总计");
// The heading row above a province's directly administered counties; it
// carries no figures.
const QString kDirectCountiesHeading = QStringLiteral("省直辖县");
const QString kRowNameTail = QStringLiteral("    ");
const QString kDirectCountyIndent = QStringLiteral("      ");

// One row of a table: the region, enterprise or branch it stands for.
struct RegionRow {
    QString key;   // matched against the row key of the passes
    QString name;  // as shown in column 0
    bool heading = false;
};

bool regionCodeUsable(const QString& code) { return code.size() == 6; }

QList<RegionRow> rowsOf(db::Connection& c, const QString& sql, const QVariantList& params, int keyLength,
                        const QString& indent = {}) {
    QList<RegionRow> rows;
    for (const db::Row& r : c.query(sql, params)) {
        const QString code = r.text(0);
        rows.append({keyLength > 0 ? code.left(keyLength) : code, indent + r.text(1) + kRowNameTail, false});
    }
    return rows;
}

// The rows of a table at a level, in display order. An empty or malformed
// region code at a regional level gives no rows rather than every row.
QList<RegionRow> regionRows(db::Connection& c, const SummaryScope& scope) {
    const QString r = scope.regionCode.trimmed();
    switch (levelKind(scope.level)) {
        case LevelKind::National:
            return rowsOf(c, QStringLiteral("SELECT 代码, 名称 FROM province ORDER BY 代码"), {}, 2);
        case LevelKind::Province: {
            if (!regionCodeUsable(r))
                return {};
            const QString p = r.left(2);
            QList<RegionRow> rows = rowsOf(c,
                                           QStringLiteral("SELECT 代码, 名称 FROM city WHERE substr(代码, 1, 2) = ? "
                                                          "AND 名称 NOT IN (?, ?, ?) ORDER BY 代码"),
                                           {p, QStringLiteral("省直辖县级行政单位"), kDirectCountiesHeading,
                                            QStringLiteral("自治区直辖县级行政单位")},
                                           4);
            const bool hasDirect =
                c.scalar(QStringLiteral("SELECT count(*) FROM city WHERE substr(代码, 1, 2) = ? AND 名称 = ?"),
                         {p, kDirectCountiesHeading})
                    .toLongLong() > 0;
            if (hasDirect)
                rows.append({QString(), kDirectCountiesHeading + kRowNameTail, true});
            rows += rowsOf(c,
                           QStringLiteral("SELECT 代码, 名称 FROM county WHERE substr(代码, 1, 2) = ? "
                                          "AND 省直管县标识 = 1 ORDER BY 代码"),
                           {p}, 0, kDirectCountyIndent);
            return rows;
        }
        case LevelKind::City:
            if (!regionCodeUsable(r))
                return {};
            return rowsOf(c,
                          QStringLiteral("SELECT 代码, 名称 FROM county WHERE 省直管县标识 = 0 "
                                         "AND substr(代码, 1, 4) = ? ORDER BY 代码"),
                          {r.left(4)}, 0);
        case LevelKind::County:
            if (!regionCodeUsable(r))
                return {};
            // One row per enterprise code, named after its first record.
            return rowsOf(
                c,
                QStringLiteral("SELECT q.qyzzjgdm, q.qymc FROM tz_qiye q WHERE q.xzqhdm = ? "
                               "AND EXISTS (SELECT 1 FROM county ct WHERE ct.代码 = q.xzqhdm) "
                               "AND q.rowid = (SELECT min(d.rowid) FROM tz_qiye d WHERE d.qyzzjgdm = q.qyzzjgdm) "
                               "ORDER BY q.qymc, q.qyzzjgdm"),
                {r}, 0);
        case LevelKind::Corps: {
            QList<RegionRow> rows;
            for (const db::Row& row : c.query(QStringLiteral("SELECT 分公司 FROM 分公司 WHERE 公司 = ? ORDER BY rowid"),
                                              {scope.level.trimmed()}))
                rows.append({row.text(0), row.text(0) + kRowNameTail, false});
            return rows;
        }
        case LevelKind::None:
            break;
    }
    return {};
}

// The first text after every text that starts with `prefix`.
QString prefixEnd(const QString& prefix) {
    QString end = prefix;
    end[end.size() - 1] = QChar(end.at(end.size() - 1).unicode() + 1);
    return end;
}

// The enterprises a level covers, each with the key of the row it counts
// in. An enterprise code recorded twice counts once, through its first
// record; an enterprise whose county code is not a known county counts in no
// region row.
std::optional<ScopeSql> scopeSql(const SummaryScope& scope) {
    const QString knownCounty = QStringLiteral("EXISTS (SELECT 1 FROM county ct WHERE ct.代码 = q.xzqhdm)");
    // Codes starting with a prefix, as a range the region index can seek.
    const QString inPrefix = QStringLiteral("q.xzqhdm >= ? AND q.xzqhdm < ? AND ");
    const QString r = scope.regionCode.trimmed();
    if (needsRegion(levelKind(scope.level)) && !regionCodeUsable(r))
        return std::nullopt;
    QString rowKey, filter;
    QVariantList params;
    switch (levelKind(scope.level)) {
        case LevelKind::National:
            rowKey = QStringLiteral("substr(q.xzqhdm, 1, 2)");
            filter = knownCounty;
            break;
        case LevelKind::Province:
            rowKey = QStringLiteral(
                "CASE WHEN (SELECT ct.省直管县标识 FROM county ct WHERE ct.代码 = q.xzqhdm) = 1 "
                "THEN q.xzqhdm ELSE substr(q.xzqhdm, 1, 4) END");
            filter = inPrefix + knownCounty;
            params << r.left(2) << prefixEnd(r.left(2));
            break;
        case LevelKind::City:
            rowKey = QStringLiteral("q.xzqhdm");
            filter = inPrefix + knownCounty;
            params << r.left(4) << prefixEnd(r.left(4));
            break;
        case LevelKind::County:
            rowKey = QStringLiteral("q.qyzzjgdm");
            filter = QStringLiteral("q.xzqhdm = ? AND ") + knownCounty;
            params << r;
            break;
        case LevelKind::Corps:
            rowKey = QStringLiteral("q.fgs");
            filter = QStringLiteral("q.yqmc = ?");
            params << scope.level.trimmed();
            break;
        case LevelKind::None:
            return std::nullopt;
    }
    ScopeSql s;
    s.narrow = needsRegion(levelKind(scope.level));
    s.cte = QStringLiteral(
                "WITH scope(code, rid, rk) AS (SELECT q.qyzzjgdm, q.rowid, %1 FROM tz_qiye q WHERE %2 "
                "AND q.rowid = (SELECT min(d.rowid) FROM tz_qiye d WHERE d.qyzzjgdm = q.qyzzjgdm)) ")
                .arg(rowKey, filter);
    s.params = params;
    return s;
}

int sourceIndex(Source s) { return static_cast<int>(s); }

bool sameKind(const Figure& a, const Figure& b) {
    return a.source == b.source && a.sumColumn == b.sumColumn && a.divisor == b.divisor;
}

bool isScaled(const Figure& f) { return f.divisor != 1; }

// A figure's text from its exact sum in stored units.
QString figureText(const ExactSum& sum, const Figure& f) {
    return isScaled(f) ? sum.scaledText(std::llround(f.divisor)) : sum.plainText();
}

// Figures in display units, unrounded.
QList<double> shownValues(const QVector<ExactSum>& sums, const QList<Figure>& figures) {
    QList<double> values;
    for (int i = 0; i < sums.size(); ++i)
        values << sums[i].value(figures[i].divisor);
    return values;
}

// Rows 0 to 3 (or 4) and the "总计" label.
void writeHeadings(ReportGrid& g, const SummaryScope& scope) {
    const ReportDefinition& d = *g.definition;
    const int n = d.columnCount();
    g.headingRowCount = d.twoHeadingRows ? 2 : 1;
    g.totalRow = 3 + g.headingRowCount;
    for (int r = 0; r <= g.totalRow; ++r)
        g.cells.append(QStringList(QList<QString>(n)));
    g.cells[0][0] = d.tableText();
    g.spans.append({0, 0, 1, n});
    g.cells[1][0] = scope.province + scope.city + scope.county + d.title;
    g.spans.append({1, 0, 1, n});
    // The unit line over the first columns, the unit text over the last three.
    const int unitColumn = qMax(1, n - 3);
    g.cells[2][0] = summaryUnitLabel(scope);
    g.cells[2][unitColumn] = d.unitText;
    if (unitColumn > 1)
        g.spans.append({2, 0, 1, unitColumn});
    if (n - unitColumn > 1)
        g.spans.append({2, unitColumn, 1, n - unitColumn});
    g.cells[3][0] = QStringLiteral("地区");
    if (!d.twoHeadingRows) {
        for (int i = 0; i < d.figures.size(); ++i)
            g.cells[3][i + 1] = d.figures[i].heading;
    } else {
        g.spans.append({3, 0, 2, 1});
        for (int i = 0; i < d.figures.size();) {
            int end = i + 1;
            while (end < d.figures.size() && d.figures[end].group == d.figures[i].group)
                ++end;
            g.cells[3][i + 1] = d.figures[i].group;
            if (end - i > 1)
                g.spans.append({3, i + 1, 1, end - i});
            for (int k = i; k < end; ++k)
                g.cells[4][k + 1] = d.figures[k].heading;
            i = end;
        }
    }
    g.cells[g.totalRow][0] = kTotalLabel;
}

int gParallelFrom = 2000;

// Enterprise code ranges of about the same number of scope members each,
// in the order SQLite compares text (the bytes of UTF-8), so the ranges
// never overlap.
QList<CodeRange> codeRanges(const ScopeMembers& members, int count) {
    QList<QByteArray> codes;
    codes.reserve(members.size());
    for (auto it = members.cbegin(); it != members.cend(); ++it)
        codes << it.key().toUtf8();
    std::sort(codes.begin(), codes.end());
    QList<CodeRange> ranges;
    QByteArray from;
    for (int i = 1; i < count && !codes.isEmpty(); ++i) {
        const QByteArray to = codes.at(static_cast<int>(static_cast<qint64>(codes.size()) * i / count));
        if (to.isEmpty() || to <= from)
            continue;
        ranges.append({QString::fromUtf8(from), QString::fromUtf8(to)});
        from = to;
    }
    ranges.append({QString::fromUtf8(from), QString()});
    return ranges;
}

// Reading every warehouse of a whole country is the longest pass by far.
// With many enterprises it is cut into ranges of enterprise codes that this
// connection and a second one take in turn, the second from the start, this
// one after the enterprises and tanks. Small scopes stay on one connection:
// a second one costs a key derivation, and so does a database that is not
// a file another connection could open.
void runPasses(db::Connection& c, Pass (&passes)[3], const ScopeSql& sql, const ScopeMembers& members) {
    Pass& warehouses = passes[sourceIndex(Source::Warehouse)];
    const QString path = c.settings().path;
    const bool parallel = !sql.narrow && !warehouses.isEmpty() && members.size() >= gParallelFrom && !path.isEmpty() &&
                          path != QLatin1String(":memory:") && QFileInfo(path).isFile();
    if (!parallel) {
        for (Source s : {Source::Enterprise, Source::Warehouse, Source::Tank})
            if (!passes[sourceIndex(s)].isEmpty())
                passes[sourceIndex(s)].run(c, s, sql, members);
        return;
    }
    constexpr int kRanges = 16;
    const QList<CodeRange> ranges = codeRanges(members, kRanges);
    std::atomic<int> next{0};
    // This connection starts on the ranges only once the second one has
    // taken its first: both always count a part, whatever the timing.
    std::latch secondStarted(1);
    auto readRanges = [&](db::Connection& connection, Pass& pass, std::latch* started) {
        for (int i = next++; i < ranges.size(); i = next++) {
            if (started)
                std::exchange(started, nullptr)->count_down();
            pass.run(connection, Source::Warehouse, sql, members, ranges[i]);
        }
        if (started)
            started->count_down();
    };
    // Made and dropped on this thread: connections register themselves in
    // the main window's list, which is not shared across threads.
    db::Connection second(c.settings());
    Pass secondPart = warehouses;  // the same figures, counted apart
    std::future<void> reading = std::async(std::launch::async, [&] { readRanges(second, secondPart, &secondStarted); });
    std::exception_ptr failure;
    try {
        for (Source s : {Source::Enterprise, Source::Tank})
            if (!passes[sourceIndex(s)].isEmpty())
                passes[sourceIndex(s)].run(c, s, sql, members);
        secondStarted.wait();
        readRanges(c, warehouses, nullptr);
    } catch (...) {
        next = static_cast<int>(ranges.size());  // the second connection stops after its range
        failure = std::current_exception();
    }
    reading.wait();
    if (failure)
        std::rethrow_exception(failure);
    reading.get();  // what the second connection threw
    warehouses.addValues(secondPart);
}

}  // namespace

int setParallelFrom(int enterprises) { return std::exchange(gParallelFrom, enterprises); }

QList<ReportGrid> buildReports(db::Connection& c, const QList<const ReportDefinition*>& reports,
                               const SummaryScope& scope) {
    QList<ReportGrid> grids;
    for (const ReportDefinition* d : reports) {
        ReportGrid g;
        g.definition = d;
        writeHeadings(g, scope);
        grids.append(g);
    }
    const std::optional<ScopeSql> sql = scopeSql(scope);
    const QList<RegionRow> rows = sql ? regionRows(c, scope) : QList<RegionRow>();

    Pass passes[3];
    QList<QList<int>> valueIndex;  // per report, per figure (-1 for 合计)
    for (const ReportDefinition* d : reports) {
        QList<int> indexes;
        for (const Figure& f : d->figures)
            indexes << (f.isTotal ? -1 : passes[sourceIndex(f.source)].add(f));
        valueIndex << indexes;
    }
    if (!rows.isEmpty()) {
        survey::upgradeSchemaIfWritable(c);
        ScopeMembers members;
        db::Statement st = c.prepare(sql->cte + QStringLiteral("SELECT code, rk, rid FROM scope"));
        st.bindAll(sql->params);
        while (st.next())
            members.insert(st.text(0), {st.text(1), st.integer(2)});
        runPasses(c, passes, *sql, members);
    }

    for (int gi = 0; gi < grids.size(); ++gi) {
        ReportGrid& g = grids[gi];
        const QList<Figure>& figures = g.definition->figures;
        const int n = figures.size();
        // Sums stay exact up to the text of a cell, so a row's 合计 and the
        // 总计 row are the sums of the exact figures, not of rounded ones.
        QVector<ExactSum> totals(n);
        for (const RegionRow& row : rows) {
            QStringList line(QList<QString>(n + 1));
            line[0] = row.name;
            if (!row.heading) {
                // A row's 合计 adds its other figures of the same kind.
                QVector<ExactSum> sums(n);
                for (int i = 0; i < n; ++i)
                    if (!figures[i].isTotal)
                        sums[i] = passes[sourceIndex(figures[i].source)].value(row.key, valueIndex[gi][i]);
                for (int i = 0; i < n; ++i)
                    if (figures[i].isTotal)
                        for (int k = 0; k < n; ++k)
                            if (!figures[k].isTotal && sameKind(figures[i], figures[k]))
                                sums[i] += sums[k];
                for (int i = 0; i < n; ++i) {
                    line[i + 1] = figureText(sums[i], figures[i]);
                    totals[i] += sums[i];
                }
                g.values.append(shownValues(sums, figures));
            } else {
                g.values.append(QList<double>());
            }
            g.cells.append(line);
        }
        for (int i = 0; i < n; ++i)
            g.cells[g.totalRow][i + 1] = figureText(totals[i], figures[i]);
        g.values.prepend(shownValues(totals, figures));
    }
    return grids;
}

ReportGrid buildReport(db::Connection& c, const ReportDefinition& report, const SummaryScope& scope) {
    return buildReports(c, {&report}, scope).first();
}

}  // namespace reports
