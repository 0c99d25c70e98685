#pragma once
// What went wrong inside libzip, in words the clerk reads; libzip's own
// English follows in brackets for whoever reads the log. Shared by the
// workbook engine and the report package reader, both built on libzip.
#include <QString>

#include <zip.h>

namespace xlsx {

// The Chinese words for a libzip error code ("校验和错误").
QString zipCodeText(int code);
// "<Chinese> [<libzip's text>]".
QString zipMessage(zip_error_t* error);
// The same for the error code zip_open hands back.
QString zipMessage(int code);

}  // namespace xlsx
