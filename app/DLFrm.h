#pragma once
namespace app {
// Shows the login window and runs the event loop until the program ends.
int runDesktop();
}
