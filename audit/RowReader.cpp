#include "audit/RowReader.h"

#include <sqlite3.h>

#include "db/Connection.h"
#include "db/Engine.h"

namespace audit {

namespace {

// Rows a batch holds: enough that handing batches over costs nothing
// measurable, few enough that the two threads start together.
constexpr int kBatchRows = 256;
// Batches the reading thread may fill ahead of the rules.
constexpr int kBatchesAhead = 3;

}  // namespace

survey::StoredValue RowBatch::value(int row, int column) const {
    const Cell& c = cells_[size_t(row) * size_t(columns_) + size_t(column)];
    survey::StoredValue v;
    v.storage = c.storage;
    v.integer = c.integer;
    v.real = c.real;
    if (c.storage == survey::StoredValue::Text || c.storage == survey::StoredValue::Blob)
        v.bytes = QByteArrayView(bytes_.data() + c.offset, qsizetype(c.length));
    return v;
}

bool RowBatch::fill(sqlite3_stmt* s, int columns) {
    columns_ = columns;
    for (int r = 0; r < kBatchRows; ++r) {
        // Each value asked for below would otherwise take the connection's
        // mutex and give it back, three times for a text.
        const db::EngineLock lock(sqlite3_db_handle(s));
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE)
            return false;
        if (rc != SQLITE_ROW) {
            // The rows before it are still handed over, as a plain loop
            // over the statement would have judged them.
            failure_ = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(s)));
            return false;
        }
        for (int col = 0; col < columns; ++col) {
            Cell c;
            const int type = sqlite3_column_type(s, col);
            if (type == SQLITE_INTEGER) {
                c.storage = survey::StoredValue::Integer;
                c.integer = sqlite3_column_int64(s, col);
            } else if (type == SQLITE_FLOAT) {
                c.storage = survey::StoredValue::Real;
                c.real = sqlite3_column_double(s, col);
            } else if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
                c.storage = type == SQLITE_TEXT ? survey::StoredValue::Text : survey::StoredValue::Blob;
                // The bytes are asked for before their length, as the engine wants.
                const void* data = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(s, col))
                                                       : sqlite3_column_blob(s, col);
                c.length = size_t(sqlite3_column_bytes(s, col));
                c.offset = bytes_.size();
                if (c.length > 0)
                    bytes_.append(static_cast<const char*>(data), c.length);
            }
            cells_.push_back(c);
        }
        ++rows_;
    }
    return true;
}

RowReader::RowReader(sqlite3_stmt* statement, int columns) : statement_(statement), columns_(columns) {
    // Without the connection's mutex the rules' own questions could meet the
    // reading thread inside the engine.
    if (sqlite3_db_mutex(sqlite3_db_handle(statement)) == nullptr)
        return;
    for (int i = 0; i < kBatchesAhead; ++i)
        free_.push_back(std::make_unique<RowBatch>());
    thread_ = std::thread([this] { read(); });
}

RowReader::~RowReader() {
    if (!thread_.joinable())
        return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

const RowBatch* RowReader::next() {
    if (current_ && !current_->failure_.isEmpty()) {
        done_ = true;
        const QString failure = current_->failure_;
        current_->failure_.clear();
        throw db::Error(failure);
    }
    if (done_)
        return nullptr;
    if (!thread_.joinable()) {
        if (!current_)
            current_ = std::make_unique<RowBatch>();
        current_->clear();
        done_ = !current_->fill(statement_, columns_);
        return current_->rows() > 0 || !current_->failure_.isEmpty() ? current_.get() : nullptr;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    if (current_) {
        free_.push_back(std::move(current_));
        changed_.notify_all();
    }
    changed_.wait(lock, [this] { return !full_.empty() || finished_; });
    if (full_.empty()) {
        done_ = true;
        if (error_)
            std::rethrow_exception(error_);
        return nullptr;
    }
    current_ = std::move(full_.front());
    full_.pop_front();
    return current_.get();
}

void RowReader::read() {
    try {
        for (;;) {
            std::unique_ptr<RowBatch> batch;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [this] { return stop_ || !free_.empty(); });
                if (stop_)
                    return;
                batch = std::move(free_.back());
                free_.pop_back();
            }
            batch->clear();
            const bool more = batch->fill(statement_, columns_);
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                if (batch->rows() > 0 || !batch->failure_.isEmpty())
                    full_.push_back(std::move(batch));
                finished_ = !more;
            }
            changed_.notify_all();
            if (!more)
                return;
        }
    } catch (...) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            error_ = std::current_exception();
            finished_ = true;
        }
        changed_.notify_all();
    }
}

}  // namespace audit
