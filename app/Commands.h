#pragma once
// The command line: `skelvar` alone starts the desktop program; options and
// commands work without a display.

namespace app {

int runMain(int argc, char** argv);

}  // namespace app
