#pragma once
// A workbook export that cannot go on: no such enterprise, a symbol that
// cannot be made. Carries a message fit for standard error or a log.
#include <QString>
#include <stdexcept>

namespace entry {

class ExportError : public std::runtime_error {
public:
    explicit ExportError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

}  // namespace entry
