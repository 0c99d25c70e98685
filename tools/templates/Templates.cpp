#include "tools/templates/Templates.h"

namespace templates {

const std::vector<TemplateFile>& all() {
    static const std::vector<TemplateFile> files = {
        {"searchConfig.xlsx", &writeSearchConfig},
        {"configuration.xlsx", &writeExchangeConfiguration},
        {"SB.xlsx", &writeDataTemplate},
    };
    return files;
}

}  // namespace templates
