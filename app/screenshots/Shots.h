#pragma once
// The pictures the help pages show, one a line: the file name, the edition
// the program runs as, and how its window is started and grabbed. A window
// that arrives later moves its name from notYetMade() into shots().
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "screenshots/SampleHome.h"

namespace screenshots {

struct Shot {
    QString name;  // as doc/images/screenshots.txt lists it
    Edition edition;
    std::function<QImage()> take;  // runs with the sample survey open
};

const QList<Shot>& shots();
// Listed pictures whose windows the program does not have yet; the pages
// leave them out until then.
const QStringList& notYetMade();

}  // namespace screenshots
