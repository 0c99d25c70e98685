// Writes the page "指标解释" from the survey description and the seeded code
// lists: make_field_help <output.html> <seed folder>.
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <cstdio>

#include "help/CodeItems.h"
#include "help/FieldHelpPage.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_field_help OUTPUT.html SEED_DIR\n");
        return 2;
    }
    // An empty result stops the run with code 1 before the output file is opened, so the page is
    // never written without its code lists.
    const auto items = fieldhelp::readCodeItems(QString::fromLocal8Bit(argv[2]));
    if (items.isEmpty()) {
        std::fprintf(stderr, "make_field_help: no code lists in %s/codes.csv\n", argv[2]);
        return 1;
    }
    // `QSaveFile` replaces the file only when `open`, `write` and `commit` all succeed. Any
    // failure exits with 1 and leaves the old file as it was.
    QSaveFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(fieldhelp::fieldHelpPage(items).toUtf8()) < 0 || !out.commit()) {
        std::fprintf(stderr, "make_field_help: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
