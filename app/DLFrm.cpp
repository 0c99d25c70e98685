/*
 * Defines a runDesktop that returns 0 at once, without showing a window or running an event loop.
 */
#include "app/DLFrm.h"
#include <QApplication>
namespace app {
int runDesktop() { return 0; }
}
