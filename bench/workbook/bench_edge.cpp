// A data workbook of six sheets whose formats reach the sheet's edge (a
// styled last row 1048576, a dimension A1:XFD1048576, one style over all
// 16,384 columns), read the way the data import keeps its rows: every row a
// list of its mapped cells' texts, all rows kept until they are written.
// Once by counting rows up to the used range's last row (the loop the import
// ran), once by the value walk (nextValueRow), and once the same workbook
// without the edge formats. Each step runs in a child process of its own, so
// that its peak memory (wait4 -> ru_maxrss) is its own.
//
//     bench_edge [--rows N] [--columns N] [--runs N] [--edge-sheets N] [--dir DIR]
//
// --edge-sheets: how many of the six sheets carry the styled last row (1 by
// default: the used-range loop over six such sheets needs tens of gigabytes).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QList>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "xlsx/Packager.h"
#include "xlsx/Workbook.h"

namespace {

constexpr int kSheets = 6;

struct Shape {
    int rows = 20, columns = 30, edgeSheets = 1;
};

void writeWorkbook(const std::string& path, const Shape& shape, int edgeSheets) {
    xlsx::Workbook book = xlsx::Workbook::create();
    for (int s = 1; s <= kSheets; ++s) {
        xlsx::Worksheet& sheet = s == 1 ? book.sheet(1) : book.addSheet();
        sheet.setName(QStringLiteral("表%1").arg(s));
        for (int c = 1; c <= shape.columns; ++c)
            sheet.setText(1, c, QStringLiteral("col%1").arg(c));
        for (int r = 2; r <= shape.rows + 1; ++r)
            for (int c = 1; c <= shape.columns; ++c) {
                if (c % 3 == 0)
                    sheet.setNumber(r, c, r * 1.5 + c);
                else
                    sheet.setText(r, c, QStringLiteral("%1粮库%2").arg(r, 6, 10, QLatin1Char('0')).arg(c));
            }
    }
    book.sheet(1).setNumberFormat(xlsx::Range(2, 1), QStringLiteral("@"));  // a second cell format, style 1
    book.saveAs(QString::fromStdString(path));
    if (edgeSheets == 0)
        return;
    auto parts = xlsx::readPackage(QString::fromStdString(path));
    for (int s = 1; s <= edgeSheets; ++s) {
        std::string& xml = parts.at("xl/worksheets/sheet" + std::to_string(s) + ".xml");
        const size_t dim = xml.find("<dimension ");
        xml.replace(dim, xml.find("/>", dim) + 2 - dim, "<dimension ref=\"A1:XFD1048576\"/>");
        xml.replace(xml.find("<sheetData>"), 11,
                    "<cols><col min=\"1\" max=\"16384\" width=\"9\" style=\"1\"/></cols><sheetData>");
        xml.replace(xml.find("</sheetData>"), 12, "<row r=\"1048576\" s=\"1\" customFormat=\"1\"/></sheetData>");
    }
    std::vector<xlsx::PackagePart> list;
    for (const auto& [name, data] : parts)
        list.push_back({name, &data});
    xlsx::writePackage(QString::fromStdString(path), list);
}

// One row as the import keeps it: the cells' values and how many are filled.
struct KeptRow {
    QVariantList values;
    int filled = 0;
};

KeptRow keepRow(const xlsx::Worksheet& sheet, int row, int columns) {
    KeptRow kept;
    for (int c = 1; c <= columns; ++c) {
        if (sheet.hasFormula(row, c) && sheet.isEmpty(row, c))
            throw std::runtime_error("formula without result");
        const QString text = sheet.text(row, c);
        kept.values << QVariant(text);
        if (!text.trimmed().isEmpty())
            ++kept.filled;
    }
    return kept;
}

// Reads every sheet; `walk` chooses how the rows are found. Returns the rows with values.
size_t readAll(const std::string& path, int columns, bool walk) {
    xlsx::Workbook book = xlsx::Workbook::open(QString::fromStdString(path));
    QList<QList<KeptRow>> all;
    size_t filledRows = 0;
    for (int s = 1; s <= book.sheetCount(); ++s) {
        const xlsx::Worksheet& sheet = book.sheet(s);
        QList<KeptRow> rows;
        if (walk) {
            for (int r = sheet.nextValueRow(1); r; r = sheet.nextValueRow(r))
                rows << keepRow(sheet, r, columns);
        } else {
            for (int r = 2; r <= sheet.lastUsedRow(); ++r)
                rows << keepRow(sheet, r, columns);
        }
        for (const KeptRow& k : rows)
            filledRows += k.filled > 0;
        all << rows;
    }
    return filledRows;
}

struct Result {
    double seconds = 0;
    long peakKb = 0;
    bool failed = false;
};

Result measure(const std::function<void()>& work) {
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        try {
            work();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bench_edge: %s\n", e.what());
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    return {std::chrono::duration<double>(end - start).count(), usage.ru_maxrss,
            !WIFEXITED(status) || WEXITSTATUS(status) != 0};
}

Result median(std::vector<Result> runs) {
    std::sort(runs.begin(), runs.end(), [](const Result& a, const Result& b) { return a.seconds < b.seconds; });
    Result m = runs[runs.size() / 2];
    for (const Result& r : runs) {
        m.peakKb = std::max(m.peakKb, r.peakKb);
        m.failed = m.failed || r.failed;
    }
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    Shape shape;
    int runs = 3;
    std::string dir = QDir::tempPath().toStdString();
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--rows"))
            shape.rows = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--columns"))
            shape.columns = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--runs"))
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--edge-sheets"))
            shape.edgeSheets = std::clamp(std::atoi(argv[i + 1]), 0, kSheets);
        else if (!std::strcmp(argv[i], "--dir"))
            dir = argv[i + 1];
    }
    const std::string plain = dir + "/bench-edge-plain.xlsx", edge = dir + "/bench-edge.xlsx",
                      edgeAll = dir + "/bench-edge-all.xlsx";
    writeWorkbook(plain, shape, 0);
    writeWorkbook(edge, shape, shape.edgeSheets);
    writeWorkbook(edgeAll, shape, kSheets);
    const size_t expected = size_t(kSheets) * size_t(shape.rows);
    auto check = [expected](size_t got) {
        if (got != expected)
            throw std::runtime_error("rows with values differ");
    };

    struct Step {
        const char* name;
        std::function<void()> work;
        std::vector<Result> results;
    } steps[] = {
        {"open only, no edge formats", [&] { xlsx::Workbook::open(QString::fromStdString(plain)); }, {}},
        {"open only, edge formats on all 6 sheets", [&] { xlsx::Workbook::open(QString::fromStdString(edgeAll)); }, {}},
        {"used-range loop, no edge formats", [&] { check(readAll(plain, shape.columns, false)); }, {}},
        {"used-range loop, edge formats on --edge-sheets", [&] { check(readAll(edge, shape.columns, false)); }, {}},
        {"value walk, no edge formats", [&] { check(readAll(plain, shape.columns, true)); }, {}},
        {"value walk, edge formats on all 6 sheets", [&] { check(readAll(edgeAll, shape.columns, true)); }, {}},
    };
    for (int i = 0; i < runs; ++i)
        for (Step& s : steps)
            s.results.push_back(measure(s.work));
    std::printf(
        "6 sheets x %d data rows x %d columns; edge formats on %d sheet(s) for the used-range loop; "
        "median of %d runs (peak: largest)\n\n",
        shape.rows, shape.columns, shape.edgeSheets, runs);
    std::printf("| step | time (s) | peak memory (MB) |\n|---|---|---|\n");
    for (Step& s : steps) {
        const Result m = median(s.results);
        std::printf("| %s | %.3f | %.1f%s |\n", s.name, m.seconds, m.peakKb / 1024.0, m.failed ? " (failed)" : "");
    }
    return 0;
}
