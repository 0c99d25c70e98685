#pragma once
// The rules of the data audit, described once: the help page, the window's
// rule filter, the counts and the command all read this list. Each rule is
// one function over the database that adds what it finds to the run.
#include <QList>
#include <QString>
#include <QStringList>

#include "audit/Finding.h"
#include "audit/RulePass.h"

namespace audit {

class AuditRun;

struct Rule {
    QString id;  // "R01"
    Severity severity;
    QString title;        // Chinese, one line
    QString why;          // Chinese, one line for the help page
    QStringList columns;  // "table.column" the rule reads
    void (*run)(AuditRun& run);
    // What a rule that judges rows one at a time checks on each row; the
    // whole audit hands every table's rows to all such rules in one pass
    // (`run` is then readOwnRows, for the rule alone).
    QList<RowCheck> rows;
    // What such a rule concludes once every table has been read.
    void (*finish)(AuditRun& run) = nullptr;
};

// R01 to R15, in order.
const QList<Rule>& auditRules();
// nullptr when there is no such rule.
const Rule* ruleById(const QString& id);

// The rule functions, one file per concern; the row checks of the rules
// made of them.
void checkKnownCounty(AuditRun& run, const TableRow& row);             // R01
void findUnknownCounties(AuditRun& run);                               // R01
void checkRegionNames(AuditRun& run, const TableRow& row);             // R02
void findRegionNameMismatches(AuditRun& run);                          // R02
void checkRefusedValues(AuditRun& run, const TableRow& row);           // R03
QStringList totalsColumns(const QString& table);                       // R04
void noteTotals(AuditRun& run, const TableRow& row);                   // R04
void findStaleTotals(AuditRun& run);                                   // R04
void checkOwnerKnown(AuditRun& run, const TableRow& row);              // R05
void findOrphans(AuditRun& run);                                       // R05
void checkImpossibleYear(AuditRun& run, const TableRow& row);          // R06
void checkPositionInChina(AuditRun& run, const TableRow& row);         // R07
void checkActualAboveDesign(AuditRun& run, const TableRow& row);       // R08
void checkOverfullWarehouse(AuditRun& run, const TableRow& row);       // R09
void checkOverfullTank(AuditRun& run, const TableRow& row);            // R10
void findOverfullTanks(AuditRun& run);                                 // R10
void checkTankSizeClass(AuditRun& run, const TableRow& row);           // R11
void rememberStorageAreaPosition(AuditRun& run, const TableRow& row);  // R12
void checkNearStorageArea(AuditRun& run, const TableRow& row);         // R12
void checkStorageAreaPhotos(AuditRun& run, const TableRow& row);       // R13
void checkWarehousePhoto(AuditRun& run, const TableRow& row);          // R13
void checkTankPhoto(AuditRun& run, const TableRow& row);               // R13
void findDuplicateEnterprises(AuditRun& run);                          // R14
void noteCapacity(AuditRun& run, const TableRow& row);                 // R15
void noteFacility(AuditRun& run, const TableRow& row);                 // R15
void findEmptyCapacities(AuditRun& run);                               // R15

}  // namespace audit
