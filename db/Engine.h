#pragma once
// How the database engine is set up for the whole process, before its
// first connection, and how a loop holds a connection's mutex.

struct sqlite3;
struct sqlite3_mutex;

namespace db {

// Leaves out the engine's count of its own memory: every allocation and
// free took a process-wide mutex for it, a twentieth of a workbook import,
// and nothing here reads the count. Call before any connection opens; later
// it changes nothing.
void configureEngine();

// Holds a connection's (recursive) mutex while it lives: every call into
// the engine (a bind, a step, each value read) otherwise takes and gives it
// back, which for a loop over hundreds of thousands of rows adds up. Hold it
// for a row, not a whole loop, so other threads of the connection get in.
// Nothing for a connection without a mutex of its own.
class EngineLock {
  public:
    explicit EngineLock(sqlite3* db);
    ~EngineLock();
    EngineLock(const EngineLock&) = delete;
    EngineLock& operator=(const EngineLock&) = delete;

  private:
    sqlite3_mutex* mutex_;
};

}  // namespace db
