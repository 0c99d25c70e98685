#include "db/Engine.h"

#include <sqlite3.h>

namespace db {

void configureEngine() {
    // Refused (and harmless) once the engine has started.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

EngineLock::EngineLock(sqlite3* db) : mutex_(sqlite3_db_mutex(db)) { sqlite3_mutex_enter(mutex_); }

EngineLock::~EngineLock() { sqlite3_mutex_leave(mutex_); }

}  // namespace db
