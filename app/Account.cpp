/*
 * Reads and writes the login account, which is whichever userinfo row has the lowest rowid.
 * showName and save both pick that row the same way, while matches checks every row with the typed
 * name, and only showName catches database errors itself.
 */
#include "app/Account.h"

#include <QLineEdit>

#include "db/Connection.h"
#include "db/Passwords.h"
#include "widgets/Messages.h"

namespace app::account {

void showName(db::Connection& c, QLineEdit* field, QWidget* parent) {
    try {
        // ORDER BY rowid LIMIT 1 selects the same row that save updates, so the name shown is the
        // one last saved.
        const QList<db::Row> rows = c.query(QStringLiteral("SELECT f2 FROM userinfo ORDER BY rowid LIMIT 1"));
        if (!rows.isEmpty())
            field->setText(rows.first().text(QStringLiteral("f2")));
    } catch (const db::Error& e) {
        // Only db::Error is caught, and the field keeps whatever text it already had.
        widgets::Messages::critical(parent, QStringLiteral("操作提示"), e.message());
    }
}

bool matches(db::Connection& c, const QString& name, const QString& password) {
    // The name is bound as a parameter. An empty result, meaning no such name, falls through to
    // false, and a query error is left for the caller to handle.
    const QList<db::Row> rows = c.query(QStringLiteral("SELECT passwd FROM userinfo WHERE f2 = ?"), {name});
    // When several rows share the name, any one whose stored hash verifies is enough to return
    // true.
    for (const db::Row& row : rows)
        if (db::verifyPassword(password, row.text(QStringLiteral("passwd"))))
            return true;
    return false;
}

void save(db::Connection& c, const QString& name, const QString& password) {
    const QString hash = db::hashPassword(password);
    // A null rowid means the table is empty, so a row is inserted. Otherwise only the name and
    // hash of that first row change, and its other columns stay as they are.
    const QVariant first = c.scalar(QStringLiteral("SELECT rowid FROM userinfo ORDER BY rowid LIMIT 1"));
    if (first.isNull())
        c.exec(QStringLiteral("INSERT INTO userinfo (f2, passwd) VALUES (?, ?)"), {name, hash});
    else
        c.exec(QStringLiteral("UPDATE userinfo SET f2 = ?, passwd = ? WHERE rowid = ?"), {name, hash, first});
}

}  // namespace app::account
