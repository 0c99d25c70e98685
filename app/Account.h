#pragma once
// The one login account: the first row of userinfo.
#include <QString>

class QLineEdit;
class QWidget;

namespace db {
class Connection;
}

namespace app::account {

// Puts the account's user name into `field` (left as it is when there is no
// account); a database error is shown to the user.
void showName(db::Connection& c, QLineEdit* field, QWidget* parent);

// True when a row with the name holds a hash of the password. The name and
// password are compared as values: nothing typed can change the statement.
bool matches(db::Connection& c, const QString& name, const QString& password);

// Writes the name and a fresh hash of the password into the first row (a new
// row on an empty table); the summary scope columns stay as they are.
void save(db::Connection& c, const QString& name, const QString& password);

}  // namespace app::account
