#pragma once
// Pictures of windows as the clerk sees them on screen.
#include <QImage>

class QMenu;
class QWidget;

namespace screenshots {

// Shows `window` at its own size, lets it lay out and paint, and grabs it.
QImage grabWindow(QWidget& window);
// The same with `menu` of its menu bar dropped down. A popup is a window of
// its own, so it is grabbed apart and painted where the clerk sees it.
QImage grabWithMenu(QWidget& window, QMenu* menu);

}  // namespace screenshots
