#pragma once
// A workbook export that cannot go on: no such enterprise, a symbol that
// cannot be made. Carries a message fit for standard error or a log.
#include "errors/Error.h"

namespace enterprisebook {

class ExportError : public errors::Error {
  public:
    using errors::Error::Error;
};

}  // namespace enterprisebook
