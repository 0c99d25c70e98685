#include "db/Engine.h"

#include <sqlite3.h>

namespace db {

void configureEngine() {
    // Refused (and harmless) once the engine has started.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

}  // namespace db
