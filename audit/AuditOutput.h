#pragma once
// The findings as files: CSV as the summary tables are written (UTF-8,
// RFC 4180, text a spreadsheet would run as a formula guarded), and a
// workbook with the counts per rule and region, then the findings of each
// severity on sheets of their own, split where a sheet is full. Both are
// written from the compact store as they go, whatever the number of findings.
#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

#include "audit/Finding.h"
#include "audit/FindingStore.h"

namespace audit {

// Header `severity,rule,qyzzjgdm,table,key,column,message`, one line per finding.
QString findingsCsv(const Findings& findings);
// The same for the findings of `store` at the positions `order` (in that
// order), handed to `write` in pieces of about a megabyte.
void writeFindingsCsv(const FindingStore& store, const std::vector<quint32>& order,
                      const std::function<void(const QByteArray&)>& write);

// Writes the workbook at `path`, completely or not at all. Throws xlsx::Error.
void writeFindingsWorkbook(const Findings& findings, const QString& path);
// The same for the findings of `store` at `order`; a sheet of findings holds
// at most `sheetRows` rows with its heading, further ones go on "错误(2)" and
// so on.
void writeFindingsWorkbook(const FindingStore& store, const std::vector<quint32>& order, const QString& path,
                           int sheetRows = 0);

// The caption a list shows for the region of a finding.
QString regionCaption(const QString& region);

// The store of a list of findings (tests, small audits).
void storeFindings(const Findings& findings, FindingStore& store);

}  // namespace audit
