// Build step: writes doc/ccdata_blank.db from the seed files.
//   make_blank_db OUTPUT SEED_FOLDER
// The key, user and password are the delivered defaults (README). Every
// table and index comes from the survey schema, the indexes the summary
// tables and the enterprise list read through included, so a new office's
// first report or list does not wait for them.
#include <QCoreApplication>
#include <QTextStream>

#include "db/Connection.h"
#include "db/Seed.h"
#include "settings/Config.h"
#include "survey/Schema.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 3) {
        err << "usage: make_blank_db OUTPUT SEED_FOLDER\n";
        return 2;
    }
    try {
        db::createBlankDatabase(args[1], settings::Config().dbPassword, args[2], QStringLiteral("admin"),
                                QStringLiteral("123456"), [](db::Connection& c) { survey::createSchema(c); });
    } catch (const db::Error& e) {
        err << "make_blank_db: " << e.message() << "\n";
        return 1;
    }
    return 0;
}
