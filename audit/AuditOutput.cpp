/*
 * Writes audit findings as CSV or as an xlsx workbook. Both writers read a FindingStore through
 * its Reader, following a given order of finding indices; a Findings list is first copied into a
 * store by storeFindings. The CSV writer builds lines in a buffer that is handed on about every
 * MiB, and it caches each distinct cell by its store id. The workbook has a counts sheet of rules
 * by regions, followed by error sheets and warning sheets. Each sheet is produced row by row
 * through a nextRow callback whose state lives in shared_ptrs.
 */
#include "audit/AuditOutput.h"

#include <limits>

#include "audit/Audit.h"
#include "audit/AuditScope.h"
#include "audit/Rules.h"
#include "reports/ReportCsv.h"
#include "reports/ReportEngine.h"
#include "xlsx/StreamedWorkbook.h"

namespace audit {

namespace {

// The column order of each CSV line; writeFindingsCsv fills the cells in this order.
const QStringList kCsvHeader{QStringLiteral("severity"), QStringLiteral("rule"), QStringLiteral("qyzzjgdm"),
                             QStringLiteral("table"),    QStringLiteral("key"),  QStringLiteral("column"),
                             QStringLiteral("message")};

// One line of cells as the summary tables' writer writes a grid without
// figures: every cell quoted and guarded as it does their names.
QByteArray csvLine(const QStringList& cells) {
    reports::ReportGrid g;
    // totalRow points past every row, so the single row is never the grid's total row.
    g.totalRow = std::numeric_limits<int>::max();
    g.cells << cells;
    return reports::reportCsv({g}).toUtf8();
}

// A cell as the CSV holds it, without the line end.
QByteArray csvCell(const QString& text) { return csvLine({text}).chopped(2); }

// Texts worked out once per text, not per finding: a first round of
// collection repeats the same few thousand texts millions of times.
class CellCache {
  public:
    template <typename Make>
    const QByteArray& get(qsizetype id, Make make) {
        if (id >= qsizetype(done_.size())) {
            done_.resize(size_t(id) + 1, false);
            cells_.resize(size_t(id) + 1);
        }
        if (!done_[size_t(id)]) {
            cells_[size_t(id)] = make();
            done_[size_t(id)] = true;
        }
        return cells_[size_t(id)];
    }

  private:
    // Separates a cell not yet made from one made empty.
    std::vector<bool> done_;
    std::vector<QByteArray> cells_;
};

// An unknown id maps to rules.size(), one past the last rule.
int ruleIndex(const QString& id) {
    const QList<Rule>& rules = auditRules();
    for (int i = 0; i < rules.size(); ++i)
        if (rules[i].id == id)
            return i;
    return int(rules.size());
}

Severity severityOf(int rule) {
    const QList<Rule>& rules = auditRules();
    // An index past the rules counts as an error.
    return rule < rules.size() ? rules[rule].severity : Severity::Error;
}

QString ruleId(int rule) {
    const QList<Rule>& rules = auditRules();
    // An index past the rules has an empty id.
    return rule < rules.size() ? rules[rule].id : QString();
}

const QStringList kFindingsHeading{QStringLiteral("级别"), QStringLiteral("规则"), QStringLiteral("企业代码"),
                                   QStringLiteral("企业名称"), QStringLiteral("地区"), QStringLiteral("表"),
                                   QStringLiteral("记录"), QStringLiteral("字段"), QStringLiteral("说明")};

void headingRow(xlsx::StreamedRow& row, const QStringList& captions) {
    for (const QString& c : captions)
        row.text(c);
}

// Rules down, regions across (in region-code order), a total at the right.
xlsx::StreamedSheet countsSheet(const FindingStore::Reader& r, const std::vector<quint32>& order) {
    // Counts findings per rule and region index over `order`, and drops region indices no finding
    // uses from the columns. Regions with a code sort by code and then by name, codeless regions
    // come after them, and region 0 comes last when present. The rows follow auditRules() order.
    const QList<Rule>& rules = auditRules();
    auto counts = std::make_shared<std::vector<std::vector<qsizetype>>>(
        size_t(rules.size()), std::vector<qsizetype>(size_t(r.regionCount()), 0));
    std::vector<bool> present(size_t(r.regionCount()), false);
    for (const quint32 i : order) {
        const StoredFinding& f = r.at(i);
        const quint16 region = r.enterprise(f.enterprise).region;
        // A region is present even when its only findings have an unknown rule, which gives a
        // column of zeros.
        present[region] = true;
        if (f.rule < rules.size())
            ++(*counts)[f.rule][region];
    }
    auto regions = std::make_shared<QList<int>>();
    for (int id = 1; id < r.regionCount(); ++id)
        if (present[size_t(id)])
            *regions << id;
    std::sort(regions->begin(), regions->end(), [&r](int a, int b) {
        const FindingStore::Region& x = r.region(a);
        const FindingStore::Region& y = r.region(b);
        // Codeless regions sort after coded ones: a codeless x against a coded y returns false,
        // and a coded x against a codeless y returns true.
        if (x.code.isEmpty() != y.code.isEmpty())
            return y.code.isEmpty();
        return x.code != y.code ? x.code < y.code : x.name < y.name;
    });
    if (present[0])
        *regions << 0;
    auto captions = std::make_shared<QStringList>(
        QStringList{QStringLiteral("规则"), QStringLiteral("级别"), QStringLiteral("说明")});
    for (const int id : *regions)
        *captions << regionCaption(r.region(id).name);
    *captions << QStringLiteral("合计");

    xlsx::StreamedSheet sheet;
    sheet.name = QStringLiteral("规则统计");
    sheet.columnWidths = {6, 6, 40};
    for (qsizetype c = 3; c < captions->size(); ++c)
        sheet.columnWidths << 10;
    // -1 writes the heading; each later value is a rule index, and nextRow returns false once
    // every rule has had its row.
    auto next = std::make_shared<int>(-1);
    sheet.nextRow = [counts, regions, captions, next](xlsx::StreamedRow& row) {
        const QList<Rule>& listed = auditRules();
        if (*next >= listed.size())
            return false;
        if (*next < 0) {
            headingRow(row, *captions);
        } else {
            const Rule& rule = listed[*next];
            row.text(rule.id);
            row.text(severityText(rule.severity));
            row.text(rule.title);
            qsizetype total = 0;
            for (const int id : *regions) {
                const qsizetype n = (*counts)[size_t(*next)][size_t(id)];
                row.number(double(n));
                total += n;
            }
            row.number(double(total));
        }
        ++*next;
        return true;
    };
    return sheet;
}

// Where the findings of one severity stand in `order`, shared by the sheets
// they are split over.
struct SeverityCursor {
    Severity severity;
    // The next position of `order` to inspect. The sheets of one severity share this cursor, so
    // each sheet continues where the previous one stopped.
    size_t at = 0;
};

class FindingRows {
  public:
    explicit FindingRows(const FindingStore::Reader& r) : r_(r) {}

    // Tables and columns share one cache, because both are ids of stored names.
    void write(xlsx::StreamedRow& row, const StoredFinding& f) {
        const FindingStore::Enterprise& e = r_.enterprise(f.enterprise);
        row.text(severityUtf8(f.rule));
        row.text(ruleUtf8(f.rule));
        row.text(enterprises_.get(f.enterprise, [&] { return e.code.toUtf8(); }));
        row.text(names_.get(f.enterprise, [&] { return e.name.toUtf8(); }));
        row.text(regions_.get(e.region, [&] { return regionCaption(r_.region(e.region).name).toUtf8(); }));
        row.text(tables_.get(f.table, [&] { return r_.name(f.table).toUtf8(); }));
        row.text(keys_.get(f.key, [&] { return shownKey(r_.text(f.key)).toUtf8(); }));
        row.text(tables_.get(f.column, [&] { return r_.name(f.column).toUtf8(); }));
        row.text(messages_.get(f.message, [&] { return r_.text(f.message).toUtf8(); }));
    }

  private:
    // Not cached; the severity text is looked up again for each row.
    QByteArray severityUtf8(int rule) { return severityText(severityOf(rule)).toUtf8(); }
    const QByteArray& ruleUtf8(int rule) {
        return rules_.get(rule, [&] { return ruleId(rule).toUtf8(); });
    }

    const FindingStore::Reader& r_;
    CellCache rules_, enterprises_, names_, regions_, tables_, keys_, messages_;
};

QString findingsSheetName(Severity severity, int part, int parts) {
    // A single sheet is named by its severity alone; with several, part 2 is named as the severity
    // text followed by "(2)".
    return parts <= 1 ? severityText(severity) : QStringLiteral("%1(%2)").arg(severityText(severity)).arg(part);
}

}  // namespace

// An empty region name shows as a fixed unknown-region caption.
QString regionCaption(const QString& region) { return region.isEmpty() ? QStringLiteral("（未知地区）") : region; }

void storeFindings(const Findings& findings, FindingStore& store) {
    for (const Finding& f : findings) {
        // The finding's enterprise name and region are stored with its enterprise; the third field
        // is left empty.
        const ScopedEnterprise e{f.qymc, f.region, {}};
        // ruleIndex maps an unknown rule id to one past the last rule, which the writers treat as
        // an error with an empty id.
        store.add(ruleIndex(f.rule), f.qyzzjgdm, &e, f.table, f.key, f.column, f.message);
    }
}

QString findingsCsv(const Findings& findings) {
    FindingStore store;
    storeFindings(findings, store);
    QByteArray all;
    writeFindingsCsv(store, store.ruleOrder(), [&all](const QByteArray& piece) { all += piece; });
    return QString::fromUtf8(all);
}

void writeFindingsCsv(const FindingStore& store, const std::vector<quint32>& order,
                      const std::function<void(const QByteArray&)>& write) {
    // The buffer is handed on once it reaches 1 MiB; the reserve leaves room for the line that
    // passes that limit.
    constexpr qsizetype kPiece = qsizetype(1) << 20;
    QByteArray out = csvLine(kCsvHeader);
    out.reserve(kPiece + 4096);
    const FindingStore::Reader r = store.read();
    CellCache rules, enterprises, names, keys, messages;
    for (const quint32 i : order) {
        const StoredFinding& f = r.at(i);
        // The severity and rule cells, with their commas, are cached per rule index.
        out += rules.get(f.rule, [&] {
            return csvCell(severityText(severityOf(f.rule))) + ',' + csvCell(ruleId(f.rule)) + ',';
        });
        out += enterprises.get(f.enterprise, [&] { return csvCell(r.enterprise(f.enterprise).code) + ','; });
        // Table and column names share one cache keyed by name id, so these cells carry no comma,
        // and the commas are appended apart.
        out += names.get(f.table, [&] { return csvCell(r.name(f.table)); });
        out += ',';
        out += keys.get(f.key, [&] { return csvCell(shownKey(r.text(f.key))) + ','; });
        out += names.get(f.column, [&] { return csvCell(r.name(f.column)); });
        out += ',';
        out += messages.get(f.message, [&] { return csvCell(r.text(f.message)); });
        out += "\r\n";
        if (out.size() >= kPiece) {
            write(out);
            out.resize(0);
        }
    }
    // The last partial piece; with no findings it holds the header line alone.
    if (!out.isEmpty())
        write(out);
}

void writeFindingsWorkbook(const Findings& findings, const QString& path) {
    FindingStore store;
    storeFindings(findings, store);
    writeFindingsWorkbook(store, store.ruleOrder(), path);
}

void writeFindingsWorkbook(const FindingStore& store, const std::vector<quint32>& order, const QString& path,
                           int sheetRows) {
    // Below 2 there is no room for a finding under the heading, and above the format's limit rows
    // cannot be written; both fall back to the limit.
    if (sheetRows < 2 || sheetRows > xlsx::kSheetRowLimit)
        sheetRows = xlsx::kSheetRowLimit;
    const qsizetype perSheet = sheetRows - 1;  // below the heading
    const FindingStore::Reader r = store.read();
    QList<xlsx::StreamedSheet> sheets{countsSheet(r, order)};
    auto rows = std::make_shared<FindingRows>(r);
    for (const Severity severity : {Severity::Error, Severity::Warning}) {
        qsizetype total = 0;
        for (const quint32 i : order)
            total += severityOf(r.at(i).rule) == severity ? 1 : 0;
        // Rounds up: 2500 findings at 1000 rows per sheet give 3 parts; no findings give one sheet
        // holding only the heading.
        const int parts = total == 0 ? 1 : int((total + perSheet - 1) / perSheet);
        // One cursor per severity is shared by all its parts, so part 2 resumes in `order` where
        // part 1 stopped.
        auto cursor = std::make_shared<SeverityCursor>(SeverityCursor{severity});
        for (int part = 1; part <= parts; ++part) {
            xlsx::StreamedSheet sheet;
            sheet.name = findingsSheetName(severity, part, parts);
            sheet.columnWidths = {6, 6, 12, 30, 12, 12, 14, 12, 60};
            auto written = std::make_shared<qsizetype>(-1);
            // The first call writes the heading. Later calls skip findings of the other severity
            // and write the next matching one, until perSheet rows are written or `order` runs
            // out.
            sheet.nextRow = [&r, &order, rows, cursor, written, perSheet](xlsx::StreamedRow& row) {
                if (*written < 0) {
                    headingRow(row, kFindingsHeading);
                    *written = 0;
                    return true;
                }
                if (*written >= perSheet)
                    return false;
                while (cursor->at < order.size()) {
                    const StoredFinding& f = r.at(order[cursor->at++]);
                    if (severityOf(f.rule) != cursor->severity)
                        continue;
                    rows->write(row, f);
                    ++*written;
                    return true;
                }
                return false;
            };
            sheets << sheet;
        }
    }
    // Every nextRow callback runs inside this call, while `r`, `order` and the store are still
    // alive, which is why they may be captured by reference.
    xlsx::writeStreamedWorkbook(path, sheets);
}

}  // namespace audit
