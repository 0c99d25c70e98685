// Writes the page "数据审核规则" from the audit's rules: make_audit_help <output.html>.
#include <QCoreApplication>
#include <QSaveFile>
#include <cstdio>

#include "help/AuditRulesPage.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Exit code 2 means wrong usage and 1 means a failed write. `QSaveFile` replaces the target
    // only on `commit`, so a failed run leaves any earlier page in place.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_audit_help OUTPUT.html\n");
        return 2;
    }
    QSaveFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(audithelp::auditRulesPage().toUtf8()) < 0 || !out.commit()) {
        std::fprintf(stderr, "make_audit_help: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
