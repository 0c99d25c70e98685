/*
 * Maps table names to the check lists their editors run. For tables without one, it builds a
 * fallback list from the table description. Both lookups compare names ignoring case. The registry
 * is a function-local static built on first use, and each call to an entry's make builds a fresh
 * list.
 */
#include "help/EditorCheckLists.h"

#include "survey/BayCargoChecks.h"
#include "survey/WarehouseChecks.h"
#include "survey/StorageAreaChecks.h"
#include "survey/EnterpriseChecks.h"
#include "survey/Tables.h"
#include "survey/TankChecks.h"

namespace fieldhelp {

namespace {

// The help page only reads messages and reasons; whether a record is stored
// already does not matter here.
bool notAsked(const survey::Values&) { return false; }

}  // namespace

const QList<EditorChecks>& editorCheckLists() {
    // The bay and cargo-position checks take no callback. The other four receive notAsked.
    static const QList<EditorChecks> all = {
        {QStringLiteral("tz_qiye"), [] { return survey::enterpriseChecks(notAsked); }},
        {QStringLiteral("tz_kudian"), [] { return survey::storageAreaChecks(notAsked); }},
        {QStringLiteral("tz_cangfang"), [] { return survey::warehouseChecks(notAsked); }},
        {QStringLiteral("tz_aojian"), [] { return survey::bayChecks(); }},
        {QStringLiteral("tz_huowei"), [] { return survey::cargoPositionChecks(); }},
        {QStringLiteral("tz_youguan"), [] { return survey::tankChecks(notAsked); }},
    };
    return all;
}

bool hasEditorList(const QString& table) {
    for (const EditorChecks& e : editorCheckLists())
        if (e.table.compare(table, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A registered editor list wins when its table name matches. Otherwise the fallback list is built
// from the columns.
survey::CheckList checksFor(const survey::Table& table) {
    for (const EditorChecks& e : editorCheckLists())
        if (e.table.compare(table.name, Qt::CaseInsensitive) == 0)
            return e.make();
    // The fallback walks the columns in order and adds, for each one: a required check when it has
    // a required message; a whole-number check (Count kind) or a decimal-places check (places > 0)
    // when it has an invalid message; and an exact-length check when it has a wrong-length
    // message.
    survey::CheckList list;
    for (const survey::Column& c : table.columns) {
        if (!c.required.isEmpty())
            list << survey::required(table, c.name);
        if (!c.invalid.isEmpty()) {
            // A column with an invalid message that is neither Count nor has places gets no number
            // check.
            if (c.kind == survey::Kind::Count)
                list << survey::wholeNumber(table, c.name);
            else if (c.places > 0)
                list << survey::decimalPlaces(table, c.name);
        }
        if (!c.wrongLength.isEmpty())
            list << survey::exactLength(table, c.name);
    }
    return list;
}

}  // namespace fieldhelp
