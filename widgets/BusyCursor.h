#pragma once
// The wait cursor while a window computes something that takes seconds (a
// national table, the whole audit, writing a file); restored however the
// work ends.
#include <QApplication>

namespace widgets {

class BusyCursor {
  public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace widgets
