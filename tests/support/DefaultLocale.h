#pragma once
// Sets the default locale (the machine's language as the program sees it)
// for one test and puts the previous one back, also when an assertion ends
// the test early.
#include <QLocale>

namespace testsupport {

class DefaultLocale {
  public:
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(saved_); }
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

  private:
    const QLocale saved_;
};

}  // namespace testsupport
