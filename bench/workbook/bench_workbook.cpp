// Writes a 50,000-row × 10-column sheet of text cells with a row format
// ("@", height 14.25, as the spreadsheet export writes its rows) with our
// engine and with libxlsxwriter, saves it, then reopens our file and reads
// every cell. Each step runs in its own child process so that its peak
// memory is its own.
//
//     bench_workbook [--rows N] [--runs N] [--dir DIR]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "xlsx/Workbook.h"

namespace {

// Column count shared by both writers and the reader, so the two files hold the same grid and
// readOurs can check every column of a row.
constexpr int kColumns = 10;

// The text of a cell: codes with leading zeros and names, all distinct, as a
// data workbook of the survey tables holds them.
void cellText(char* buf, size_t size, int row, int column) {
    // Even columns hold a zero-padded code (row 12, column 4 gives "000000012004"), odd columns a
    // name holding both numbers, so no two cells share a text.
    if (column % 2 == 0)
        std::snprintf(buf, size, "%09d%03d", row, column);
    else
        std::snprintf(buf, size, "粮库%d号仓房第%d列", row, column);
}

// Rows and columns are 1-based here, and each row gets its format and height before its cells are
// filled.
void writeOurs(const std::string& path, int rows) {
    xlsx::Workbook book = xlsx::Workbook::create();
    xlsx::Worksheet& sheet = book.sheet(1);
    char buf[64];
    for (int r = 1; r <= rows; ++r) {
        // The same "@" format and 14.25 height that writeLibxlsxwriter gives each row through
        // worksheet_set_row, so both files carry the same row formatting.
        sheet.setRowNumberFormat(r, QStringLiteral("@"));
        sheet.setRowHeight(r, 14.25);
        for (int c = 1; c <= kColumns; ++c) {
            cellText(buf, sizeof buf, r, c);
            sheet.setValue(r, c, QString::fromUtf8(buf));
        }
    }
    book.saveAs(QString::fromStdString(path));
}

// libxlsxwriter counts rows and columns from 0, so cellText is called with r + 1 and c + 1 to give
// each cell the same text as in writeOurs.
void writeLibxlsxwriter(const std::string& path, int rows) {
    lxw_workbook* wb = workbook_new(path.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* text = workbook_add_format(wb);
    format_set_num_format(text, "@");
    char buf[64];
    for (int r = 0; r < rows; ++r) {
        worksheet_set_row(ws, lxw_row_t(r), 14.25, text);
        for (int c = 0; c < kColumns; ++c) {
            cellText(buf, sizeof buf, r + 1, c + 1);
            worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), buf, nullptr);
        }
    }
    // workbook_close writes the file and frees the workbook; a failure throws, which makes the
    // child exit with status 1.
    if (workbook_close(wb) != LXW_NO_ERROR)
        throw std::runtime_error("libxlsxwriter failed");
}

void readOurs(const std::string& path, int rows) {
    xlsx::Workbook book = xlsx::Workbook::open(QString::fromStdString(path));
    xlsx::Worksheet& sheet = book.sheet(1);
    // Neither writer adds a header row, so the used row count must equal `rows` for both files.
    if (sheet.usedRowCount() != rows)
        throw std::runtime_error("row count differs");
    // The summed text length is checked at the end: zero characters means the reads returned
    // nothing.
    size_t chars = 0;
    char buf[64];
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= kColumns; ++c) {
            const QString t = sheet.text(r, c);
            chars += size_t(t.size());
            // Spot check against the expected text: with 50,000 rows, rows 997, 1994, … 49,850 are
            // compared, 50 rows or 500 cells.
            if (r % 997 == 0) {
                cellText(buf, sizeof buf, r, c);
                if (t != QString::fromUtf8(buf))
                    throw std::runtime_error("a cell reads back wrong");
            }
        }
    if (chars == 0)
        throw std::runtime_error("nothing read");
}

// `seconds` is wall time from before the fork to the end of the wait; `peakKb` is the child's
// ru_maxrss, which Linux reports in kilobytes.
struct Result {
    double seconds = 0;
    long peakKb = 0;
};

// Runs `work` in a child process; its time and peak resident memory.
Result measure(const std::function<void()>& work) {
    // Flushed before fork so the child starts with an empty stdout buffer.
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    // The child runs the step and leaves with _exit, skipping exit handlers and static
    // destructors; an escaping exception becomes exit status 1.
    if (pid == 0) {
        try {
            work();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bench_workbook: %s\n", e.what());
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    // wait4 returns the resource usage of this child alone, so the peak memory is that of the step
    // and not of the parent.
    wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    // A failed step ends the whole benchmark with status 1 instead of returning a figure.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench_workbook: a step failed\n");
        std::exit(1);
    }
    return {std::chrono::duration<double>(end - start).count(), usage.ru_maxrss};
}

Result median(std::vector<Result> runs) {
    // Sorted by time; for an even count the upper middle is taken (index 2 of 4). `runs` is never
    // empty because --runs is at least 1.
    std::sort(runs.begin(), runs.end(), [](const Result& a, const Result& b) { return a.seconds < b.seconds; });
    Result m = runs[runs.size() / 2];
    // The peak reported is the largest over all runs, not the peak of the median run.
    long peak = 0;
    for (const Result& r : runs)
        peak = std::max(peak, r.peakKb);
    m.peakKb = peak;
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    int rows = 50000, runs = 3;
    std::string dir = QDir::tempPath().toStdString();
    // Options are read as flag and value pairs; a last flag without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--rows"))
            rows = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--runs"))
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--dir"))
            dir = argv[i + 1];
    }
    const std::string ours = dir + "/bench-ours.xlsx", theirs = dir + "/bench-libxlsxwriter.xlsx";
    // One step in this process, for a profiler: --step write|lxw|read
    for (int i = 1; i + 1 < argc; i += 2)
        if (!std::strcmp(argv[i], "--step")) {
            // Any step name other than "write" or "lxw" reads our file, which an earlier write
            // must already have created.
            const std::string step = argv[i + 1];
            if (step == "write")
                writeOurs(ours, rows);
            else if (step == "lxw")
                writeLibxlsxwriter(theirs, rows);
            else
                readOurs(ours, rows);
            return 0;
        }
    // A child that does nothing, measuring the cost of fork and wait on its own.
    const Result idle = measure([] {});
    std::vector<Result> w, l, r, rl;
    // Steps alternate within each run, and each read uses the file written earlier in the same
    // run.
    for (int i = 0; i < runs; ++i) {
        w.push_back(measure([&] { writeOurs(ours, rows); }));
        l.push_back(measure([&] { writeLibxlsxwriter(theirs, rows); }));
        r.push_back(measure([&] { readOurs(ours, rows); }));
        rl.push_back(measure([&] { readOurs(theirs, rows); }));
    }
    const Result mw = median(w), ml = median(l), mr = median(r), mrl = median(rl);
    // Sizes are those of the files left by the last run.
    auto size = [](const std::string& p) { return QFileInfo(QString::fromStdString(p)).size(); };
    std::printf("%d rows x %d text columns, row format \"@\" and height 14.25; median of %d runs\n", rows, kColumns,
                runs);
    std::printf("libxlsxwriter %s\n\n", LXW_VERSION);
    std::printf("| step | time (s) | peak memory (MB) | file (bytes) |\n|---|---|---|---|\n");
    std::printf("| write and save, Skelvar engine | %.2f | %.1f | %lld |\n", mw.seconds, mw.peakKb / 1024.0,
                size(ours));
    std::printf("| write and save, libxlsxwriter | %.2f | %.1f | %lld |\n", ml.seconds, ml.peakKb / 1024.0,
                size(theirs));
    std::printf("| open and read every cell, Skelvar engine, own file | %.2f | %.1f | |\n", mr.seconds,
                mr.peakKb / 1024.0);
    std::printf("| open and read every cell, Skelvar engine, libxlsxwriter's file | %.2f | %.1f | |\n", mrl.seconds,
                mrl.peakKb / 1024.0);
    std::printf("| empty child process (baseline) | %.3f | %.1f | |\n\n", idle.seconds, idle.peakKb / 1024.0);
    // Ratios are our engine over libxlsxwriter; the goal is printed only and not checked.
    std::printf("ratios: write time %.2fx, write peak memory %.2fx (goal: at most 2x and 3x)\n",
                mw.seconds / ml.seconds, double(mw.peakKb) / double(ml.peakKb));
    return 0;
}
