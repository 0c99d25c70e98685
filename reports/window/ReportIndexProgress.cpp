#include "reports/window/ReportIndexProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include "db/Connection.h"
#include "reports/ReportIndexes.h"
#include "survey/Schema.h"

namespace reports {

bool addMissingReportIndexes(QWidget* parent, db::Connection& c) {
    try {
        if (missingReportIndexStatements(c).isEmpty())
            return false;
        QProgressDialog dialog(QStringLiteral("正在为汇总表建立索引，只需一次，请稍候……"), QString(), 0, 1, parent);
        dialog.setObjectName(QStringLiteral("ReportIndexProgress"));
        dialog.setWindowTitle(QStringLiteral("提示"));
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.setCancelButton(nullptr);  // an index half built is worth nothing
        dialog.setMinimumDuration(0);
        dialog.setAutoClose(false);
        dialog.show();
        survey::upgradeSchema(c, [&](int done, int total) {
            dialog.setMaximum(total);
            dialog.setValue(done);
            // Keep the dialog painted while the engine works; the clerk's
            // clicks wait until it is done.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        return true;
    } catch (const db::Error&) {
        return false;
    }
}

}  // namespace reports
