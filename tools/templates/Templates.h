#pragma once
// The workbook templates shipped in the program folder's template/ folder.
#include <QString>
#include <vector>

namespace templates {

struct TemplateFile {
    const char* name;                    // file name below template/
    void (*write)(const QString& path);  // writes the workbook; throws xlsx::Error
};

// Every template, in the order they are written.
const std::vector<TemplateFile>& all();

// The custom-search catalogue: one sheet per searchable table (A column
// name, B display name, C 1 for numeric columns), no heading row.
void writeSearchConfig(const QString& path);

// The enterprise workbook: enterprise sheet, storage-area sheet and
// the three list sheets, captions beside the cells the export fills.
void writeEnterpriseTemplate(const QString& path);

// The QR card sheet: square card areas four across, a page every 35 rows.
void writeBarcodeTemplate(const QString& path);

// The spreadsheet exchange's mapping workbook (configuration.xlsx) and the
// empty data workbook an export fills (SB.xlsx).
void writeExchangeConfiguration(const QString& path);
void writeDataTemplate(const QString& path);

// The summary tables' templates hz_new/6-<class number>.xlsx; `path` is the
// hz_new folder.
void writeReportTemplates(const QString& path);

}  // namespace templates
