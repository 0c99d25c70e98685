#pragma once
// How the database engine is set up for the whole process, before its
// first connection.

namespace db {

// Leaves out the engine's count of its own memory: every allocation and
// free took a process-wide mutex for it, a twentieth of a workbook import,
// and nothing here reads the count. Call before any connection opens; later
// it changes nothing.
void configureEngine();

}  // namespace db
