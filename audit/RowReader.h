#pragma once
// Steps a statement of the audit's shared read and copies its rows, a batch
// at a time, on a thread of its own, so that the engine decrypting and
// decoding pages and the rules judging the rows before them run side by
// side. Rows come out in the statement's order.
//
// The reading thread only steps its statement; the rules may meanwhile ask
// the same connection other questions, which the engine serialises when the
// connection has its own mutex. A connection without one is read on the
// caller's thread.
#include <QByteArrayView>
#include <QString>

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "survey/ValueCheck.h"

struct sqlite3_stmt;

namespace audit {

// Rows of a statement as it gave them: each value's storage class and its
// number or bytes.
class RowBatch {
  public:
    int rows() const { return rows_; }
    survey::StoredValue value(int row, int column) const;

  private:
    friend class RowReader;
    struct Cell {
        survey::StoredValue::Class storage = survey::StoredValue::Null;
        qint64 integer = 0;
        double real = 0;
        size_t offset = 0;  // Text and Blob: where the bytes start in bytes_
        size_t length = 0;
    };
    void clear() {
        failure_.clear();
        rows_ = 0;
        cells_.clear();
        bytes_.clear();
    }
    // False once the statement is done or failed (failure_ says why).
    bool fill(sqlite3_stmt* s, int columns);

    int columns_ = 0;
    int rows_ = 0;
    std::vector<Cell> cells_;
    std::string bytes_;
    QString failure_;
};

class RowReader {
  public:
    RowReader(sqlite3_stmt* statement, int columns);
    ~RowReader();
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    // The next batch, valid until the next call; nullptr after the last row.
    // Throws db::Error when the statement failed, after the rows before it.
    const RowBatch* next();

  private:
    std::unique_ptr<RowBatch> takeFree();
    void read();

    sqlite3_stmt* statement_;
    int columns_;
    std::unique_ptr<RowBatch> current_;  // handed to the caller
    bool done_ = false;

    // Shared with the reading thread.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<RowBatch>> full_;
    std::vector<std::unique_ptr<RowBatch>> free_;
    bool finished_ = false;  // the thread read its last row or failed
    bool stop_ = false;      // the caller gives up early
    std::exception_ptr error_;
    std::thread thread_;
};

}  // namespace audit
