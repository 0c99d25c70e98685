/*
 * Puts a window's tool bar above its form, and the form inside a scroll area.
 */
#include "widgets/ScrolledPage.h"

#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

namespace widgets {

QScrollArea* layOutScrolledPage(QWidget* window, QToolBar* toolBar, QWidget* page) {
    auto* scroll = new QScrollArea(window);
    // Lets the page stretch to fill the area; it scrolls only when smaller than the page.
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    auto* layout = new QVBoxLayout(window);
    layout->setMenuBar(toolBar);
    layout->addWidget(scroll);
    return scroll;
}

}  // namespace widgets
