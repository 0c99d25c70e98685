/*
 * Pairs each template's name below template/ with the function that writes it; the list is built
 * once and kept in writing order.
 */
#include "tools/templates/Templates.h"

namespace templates {

const std::vector<TemplateFile>& all() {
    // hz_new has no suffix because it names a folder, which its writer creates and fills with one
    // workbook per table class.
    static const std::vector<TemplateFile> files = {
        {"searchConfig.xlsx", &writeSearchConfig}, {"Templete.xlsx", &writeEnterpriseTemplate},
        {"barcode.xlsx", &writeBarcodeTemplate},   {"configuration.xlsx", &writeExchangeConfiguration},
        {"SB.xlsx", &writeDataTemplate},           {"hz_new", &writeReportTemplates},
    };
    return files;
}

}  // namespace templates
