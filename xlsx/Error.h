#pragma once
// The one exception of the workbook engine. Its message names the file or
// sheet concerned and is fit to show a person.
#include <QString>

#include "errors/Error.h"

namespace xlsx {

class Error : public errors::Error {
  public:
    using errors::Error::Error;
};

}  // namespace xlsx
