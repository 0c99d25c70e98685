#pragma once
// A spreadsheet exchange that cannot go on: an unusable mapping, a data
// workbook that does not fit it, or a database failure. The message names
// the sheet, row and column concerned and is fit to show a person.
#include "errors/Error.h"

namespace exchange {

class Error : public errors::Error {
  public:
    using errors::Error::Error;
};

}  // namespace exchange
