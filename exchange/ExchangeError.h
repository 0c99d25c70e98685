#pragma once
// A spreadsheet exchange that cannot go on: an unusable mapping, a data
// workbook that does not fit it, or a database failure. The message names
// the sheet, row and column concerned and is fit to show a person.
#include <QString>
#include <stdexcept>

namespace exchange {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

}  // namespace exchange
