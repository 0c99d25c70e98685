/*
 * Reads a legacy .xls workbook with libfreexl in a forked child, which writes every non-null cell
 * into a pipe, and decodes that byte stream in the parent. The stream starts with a uint32
 * outcome. For a readable book it goes on with the sheet count, then each sheet's name and its
 * cells, ending with a 0xFFFFFFFF row; a text is a uint32 length followed by its bytes. Writer and
 * readSheets run only in the child and Reader and decode only in the parent, so both sides must
 * keep the same field order and sizes. A child that dies, exits non-zero or sends more than
 * kMaxTransfer bytes is reported as a damaged file.
 */
#include "xlsx/FreexlReader.h"

#include <freexl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "xlsx/Error.h"

namespace xlsx {

namespace {

// Cap on rows × columns summed over all sheets, checked before a sheet's cells are read: one sheet
// of 1,000,000 rows by 30 columns (30,000,000) already gives kTooLarge.
constexpr unsigned long long kMaxLegacyCells = 20'000'000ull;
// The parent stops reading once it holds more than 1 GiB from the pipe, and then kills the child.
constexpr size_t kMaxTransfer = size_t(1) << 30;

// What the child reports before its sheets.
enum Outcome : uint32_t { kRead = 0, kNotReadable = 1, kProtected = 2, kNoSheets = 3, kTooLarge = 4, kSheetUnreadable = 5 };

// --- the child: read with libfreexl, write everything down the pipe ----------

struct Writer {
    int fd;
    // Bytes held until 64 KiB gather or flush() is called.
    std::string buffer;
    void put(const void* data, size_t size) {
        buffer.append(static_cast<const char*>(data), size);
        if (buffer.size() >= (1u << 16)) flush();
    }
    template <typename T>
    void value(T v) { put(&v, sizeof v); }
    // A null text is sent as length 0, so it decodes as an empty string.
    void text(const char* s) {
        const uint32_t n = s ? uint32_t(std::strlen(s)) : 0;
        value(n);
        put(s, n);
    }
    // Writes the whole buffer, retrying on EINTR and short writes; any other failure ends the
    // child with status 1, which the parent reports as damage.
    void flush() {
        size_t done = 0;
        while (done < buffer.size()) {
            const ssize_t n = ::write(fd, buffer.data() + done, buffer.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) _exit(1);
            done += size_t(n);
        }
        buffer.clear();
    }
};

// Returns the outcome; only when it returns kRead has it written the sheet count and the sheets
// after the kRead marker.
uint32_t readSheets(const void* handle, Writer& out) {
    unsigned int info = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return kProtected;
    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0) return kNoSheets;
    out.value(kRead);
    out.value(uint32_t(sheets));
    unsigned long long total = 0;
    for (unsigned short i = 0; i < sheets; ++i) {
        const char* name = nullptr;
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_get_worksheet_name(handle, i, &name) != FREEXL_OK || freexl_select_active_worksheet(handle, i) != FREEXL_OK ||
            freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
            return kSheetUnreadable;
        // Counted before the cells are walked, so an oversized sheet is refused without reading
        // it.
        total += 1ull * rows * columns;
        if (total > kMaxLegacyCells) return kTooLarge;
        out.text(name);
        for (unsigned int r = 0; r < rows; ++r)
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                // Null cells are not sent, so the parent gets only the cells that hold something.
                if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK || v.type == FREEXL_CELL_NULL) continue;
                out.value(uint32_t(r));
                out.value(uint16_t(c));
                out.value(int32_t(v.type));
                // Integers are sent as doubles, so decode reads one double for both numeric kinds.
                if (v.type == FREEXL_CELL_INT) out.value(double(v.value.int_value));
                else if (v.type == FREEXL_CELL_DOUBLE) out.value(v.value.double_value);
                else out.text(v.value.text_value);
            }
        out.value(uint32_t(0xFFFFFFFF));  // end of the sheet
    }
    return kRead;
}

// Ends with _exit, so the forked copy runs none of the parent's exit handlers or static
// destructors.
[[noreturn]] void childMain(const QByteArray& encodedPath, int fd) {
    Writer out{fd, {}};
    const void* handle = nullptr;
    if (const int rc = freexl_open(encodedPath.constData(), &handle); rc != FREEXL_OK || !handle) {
        out.value(kNotReadable);
        // kNotReadable carries libfreexl's return code, which is shown in the parent's message.
        out.value(int32_t(rc));
    } else {
        const uint32_t outcome = readSheets(handle, out);
        if (outcome != kRead) {
            // What readSheets buffered is dropped, and the failure outcome is written in its
            // place.
            out.buffer.clear();
            out.value(outcome);
        }
        freexl_close(handle);
    }
    out.flush();
    _exit(0);
}

// --- the parent: read what the child wrote ------------------------------------

struct Reader {
    const std::string& data;
    size_t at = 0;
    template <typename T>
    T value() {
        T v{};
        // An empty message marks a stream that ends early; readWithFreexl turns it into the
        // damaged-file error.
        if (at + sizeof v > data.size()) throw Error(QString());
        std::memcpy(&v, data.data() + at, sizeof v);
        at += sizeof v;
        return v;
    }
    std::string text() {
        const uint32_t n = value<uint32_t>();
        if (at + n > data.size()) throw Error(QString());
        std::string s = data.substr(at, n);
        at += n;
        return s;
    }
};

FreexlBook decode(const std::string& data, const QString& file) {
    Reader in{data};
    FreexlBook book;
    switch (in.value<uint32_t>()) {
    case kRead: break;
    case kProtected: throw Error(QStringLiteral("“%1” is protected by a password").arg(file));
    case kNoSheets: throw Error(QStringLiteral("“%1” has no worksheets").arg(file));
    case kTooLarge: throw Error(QStringLiteral("“%1” is too large to be read").arg(file));
    case kSheetUnreadable: throw Error(QStringLiteral("“%1”: a sheet cannot be read").arg(file));
    // kNotReadable, and any unknown outcome, reads the error code that follows.
    default:
        throw Error(QStringLiteral("“%1” is not a readable .xls workbook (error %2)").arg(file).arg(in.value<int32_t>()));
    }
    const uint32_t sheets = in.value<uint32_t>();
    for (uint32_t i = 0; i < sheets; ++i) {
        FreexlSheet sheet;
        sheet.name = in.text();
        // Rows are read until the 0xFFFFFFFF marker that readSheets writes after each sheet.
        for (uint32_t row = in.value<uint32_t>(); row != 0xFFFFFFFF; row = in.value<uint32_t>()) {
            FreexlCell cell;
            cell.row = row;
            cell.column = in.value<uint16_t>();
            cell.type = in.value<int32_t>();
            if (cell.type == FREEXL_CELL_INT || cell.type == FREEXL_CELL_DOUBLE) cell.number = in.value<double>();
            else cell.text = in.text();
            sheet.cells.push_back(std::move(cell));
        }
        book.sheets.push_back(std::move(sheet));
    }
    return book;
}

}  // namespace

FreexlBook readWithFreexl(const QString& path, const QString& file) {
    const QByteArray encoded = QFile::encodeName(path);
    int fds[2];
    if (pipe(fds) != 0) throw Error(QStringLiteral("“%1” cannot be read (no pipe)").arg(file));
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        throw Error(QStringLiteral("“%1” cannot be read (no process)").arg(file));
    }
    if (pid == 0) {
        close(fds[0]);
        childMain(encoded, fds[1]);
    }
    // The parent must close its write end, or read() would never see end of file after the child
    // exits.
    close(fds[1]);
    std::string data;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // Stops on end of file, on a read error, or once more than kMaxTransfer bytes are held.
        if (n <= 0 || data.size() > kMaxTransfer) break;
        data.append(buffer, size_t(n));
    }
    close(fds[0]);
    // The child is killed rather than left running; its signalled status then fails the check
    // below.
    if (data.size() > kMaxTransfer) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || data.size() > kMaxTransfer)
        throw Error(QStringLiteral("“%1” is damaged: the .xls reader stopped on it").arg(file));
    try {
        return decode(data, file);
    } catch (const Error& e) {
        // Only Reader's empty-message errors become the damaged-file message; decode's own
        // messages pass through unchanged.
        if (e.message().isEmpty()) throw Error(QStringLiteral("“%1” is damaged: the .xls reader stopped on it").arg(file));
        throw;
    }
}

}  // namespace xlsx
