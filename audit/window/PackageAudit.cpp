#include "audit/window/PackageAudit.h"

#include "audit/Audit.h"
#include "audit/AuditSession.h"
#include "audit/window/AuditWindow.h"
#include "db/Connection.h"
#include "exchange/window/MakePackageWindow.h"

namespace audit {

void showAuditInPackageWindow(exchange::MakePackageWindow& window) {
    Findings findings;
    try {
        db::Connection c;
        findings = runAudit(c, sessionScope(), sessionOptions());
    } catch (const std::exception&) {  // db::Error too
        return;                        // the package window works as before; the list will say why
    }
    const QString counts = countsText(findings);
    window.showAudit(QStringLiteral("数据审核：") + counts.section(QLatin1Char('\n'), 0, 0), counts, [&window] {
        AuditWindow list(&window);
        list.exec();
    });
}

}  // namespace audit
