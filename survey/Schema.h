#pragma once
// The tables of an empty survey database, made from the description: the six
// survey tables with their columns and key indexes, the code lists, regions,
// branches, summary levels and the login table.
namespace db {
class Connection;
}

namespace survey {

// Creates every table and index; all or nothing.
void createSchema(db::Connection& c);

}  // namespace survey
