#pragma once
// The base of every error the program raises on purpose: a failure with a
// message a person can read (in Chinese where it reaches the clerk). Each
// layer derives its own (db::Error, xlsx::Error, fields::PhotoError, ...),
// and a window shows any of them through one helper (widgets/Failure.h).
#include <QString>

#include <stdexcept>

namespace errors {

class Error : public std::runtime_error {
  public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

}  // namespace errors
