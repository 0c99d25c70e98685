#pragma once
// The findings as files: CSV as the summary tables are written (UTF-8,
// RFC 4180, text a spreadsheet would run as a formula guarded), and a
// workbook with the counts per rule and region, then one sheet of findings
// per severity.
#include <QString>

#include "audit/Finding.h"

namespace audit {

// Header `severity,rule,qyzzjgdm,table,key,column,message`, one line per finding.
QString findingsCsv(const Findings& findings);

// Writes the workbook at `path`, completely or not at all. Throws xlsx::Error.
void writeFindingsWorkbook(const Findings& findings, const QString& path);

// The caption a list shows for the region of a finding.
QString regionCaption(const QString& region);

}  // namespace audit
