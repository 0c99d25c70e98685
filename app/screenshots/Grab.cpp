/*
 * Grabs pictures of top-level widgets after showing them and letting pending events run, so layout
 * and painting have happened first. grabWithMenu also drops a menu from the window's menu bar,
 * grabs the window and the popup apart, and paints them together on one canvas.
 */
#include "screenshots/Grab.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QWidget>

namespace screenshots {

namespace {

// Three rounds of event processing let show, layout and paint events that queue one another be
// handled before the grab.
void settle() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

}  // namespace

QImage grabWindow(QWidget& window) {
    window.show();
    settle();
    return window.grab().toImage();
}

QImage grabWithMenu(QWidget& window, QMenu* menu) {
    window.show();
    settle();
    auto* bar = window.findChild<QMenuBar*>();
    if (!bar || !menu)
        return window.grab().toImage();
    const QRect item = bar->actionGeometry(menu->menuAction());
    const QPoint at = bar->mapTo(&window, item.bottomLeft());
    menu->popup(bar->mapToGlobal(item.bottomLeft()));
    settle();
    const QImage base = window.grab().toImage();
    const QImage popup = menu->grab().toImage();
    menu->hide();
    // The canvas grows downward when the popup hangs below the window: a window 300 high with the
    // popup at y 20 and 400 high gives a canvas 420 high.
    QImage canvas(base.width(), qMax(base.height(), at.y() + popup.height()), QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawImage(0, 0, base);
    painter.drawImage(at, popup);
    return canvas;
}

}  // namespace screenshots
