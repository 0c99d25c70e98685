// Skelvar: the desktop program, or one command without a window.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include "app/Commands.h"

int main(int argc, char** argv) { return app::runMain(argc, argv); }
