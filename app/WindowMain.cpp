// skelvar-window: the whole program, every window and every command. The
// `skelvar` command path starts it for the desktop and for the commands that
// draw (charts, workbook pictures, QR codes).
#include "app/Commands.h"

int main(int argc, char** argv) { return app::runMain(argc, argv); }
