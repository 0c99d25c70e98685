#pragma once
// The long editors: a tool bar on top and the form in a scroll area below,
// so the form stays usable on a small screen.
class QScrollArea;
class QToolBar;
class QWidget;

namespace widgets {

// Lays `window` out with `toolBar` as its menu bar and `page` scrolled
// under it; returns the scroll area.
QScrollArea* layOutScrolledPage(QWidget* window, QToolBar* toolBar, QWidget* page);

}  // namespace widgets
