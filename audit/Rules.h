#pragma once
// The rules of the data audit, described once: the help page, the window's
// rule filter, the counts and the command all read this list. Each rule is
// one function over the database that adds what it finds to the run.
#include <QList>
#include <QString>
#include <QStringList>

#include "audit/Finding.h"

namespace audit {

class AuditRun;

struct Rule {
    QString id;  // "R01"
    Severity severity;
    QString title;        // Chinese, one line
    QString why;          // Chinese, one line for the help page
    QStringList columns;  // "table.column" the rule reads
    void (*run)(AuditRun& run);
};

// R01 to R15, in order.
const QList<Rule>& auditRules();
// nullptr when there is no such rule.
const Rule* ruleById(const QString& id);

// The rule functions, one file per concern.
void findUnknownCounties(AuditRun& run);          // R01
void findRegionNameMismatches(AuditRun& run);     // R02
void findRefusedValues(AuditRun& run);            // R03
void findStaleTotals(AuditRun& run);              // R04
void findOrphans(AuditRun& run);                  // R05
void findImpossibleYears(AuditRun& run);          // R06
void findPositionsOutsideChina(AuditRun& run);    // R07
void findActualAboveDesign(AuditRun& run);        // R08
void findOverfullWarehouses(AuditRun& run);       // R09
void findOverfullTanks(AuditRun& run);            // R10
void findTankSizeClassMismatches(AuditRun& run);  // R11
void findFarFacilities(AuditRun& run);            // R12
void findMissingPhotos(AuditRun& run);            // R13
void findDuplicateEnterprises(AuditRun& run);     // R14
void findEmptyCapacities(AuditRun& run);          // R15

}  // namespace audit
