#pragma once
// The one exception of the workbook engine. Its message names the file or
// sheet concerned and is fit to show a person.
#include <QString>
#include <stdexcept>

namespace xlsx {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

}  // namespace xlsx
