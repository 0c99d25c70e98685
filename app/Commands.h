#pragma once
// The command line: `skelvar` alone starts the desktop program; options and
// commands work without a display.

class QApplication;
class QTranslator;

namespace app {

int runMain(int argc, char** argv);

// Loads Qt's Chinese translations into the application when installed;
// the translator (owned by the application), or null when none was found.
QTranslator* installQtTranslations(QApplication& application);

}  // namespace app
