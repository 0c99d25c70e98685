// make_templates FOLDER: writes every workbook template into FOLDER.
#include <QDir>
#include <cstdio>

#include "tools/templates/Templates.h"
#include "xlsx/Error.h"

int main(int argc, char** argv) {
    // Exactly one argument, the target folder, is accepted; anything else prints the usage and
    // exits with 2, apart from the 1 of a failed write.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_templates FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "make_templates: cannot create %s\n", argv[1]);
        return 1;
    }
    // The loop stops at the first writer that throws xlsx::Error, so the templates after it are
    // not written while those before it stay on disk.
    for (const templates::TemplateFile& t : templates::all()) {
        try {
            t.write(QDir(folder).filePath(QString::fromUtf8(t.name)));
        } catch (const xlsx::Error& e) {
            std::fprintf(stderr, "make_templates: %s: %s\n", t.name, e.what());
            return 1;
        }
    }
    return 0;
}
