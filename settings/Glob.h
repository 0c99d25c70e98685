#pragma once
// Process-wide session values. Each value has one writer (named beside it);
// everyone else only reads.
#include <QString>

#include "settings/Config.h"

namespace settings {

struct Session {
    // Written at start-up (main) before any window exists.
    QString programFolder;  // absolute, with a trailing '/'
    // doc/, template/ and the blank database: the program folder itself,
    // or the read-only share folder of an installation. With a trailing '/'.
    QString resourceFolder;
    Config config;  // conf.ini as read at start

    // Written by the login window and the summary-level window.
    QString userName;           // userinfo.f2 of the login; who runs an import
    QString summaryLevel;       // userinfo.hzjb
    QString summaryRegionCode;  // userinfo.hzxzqh
    QString summaryProvince;    // userinfo.sheng
    QString summaryCity;        // userinfo.shi
    QString summaryCounty;      // userinfo.xian
    QString summaryUnitLabel;   // "汇总单位：..." shown on summary reports

    // Written by the summary-table menu items of the main window.
    QString reportTitle;

    // Paths derived from the program folder.
    QString databasePath() const { return programFolder + QStringLiteral("ccdata.db"); }
    QString backupCopyPath() const { return programFolder + QStringLiteral("ccdata.db.bk"); }
    QString blankDatabasePath() const { return resourceFolder + QStringLiteral("doc/ccdata_blank.db"); }
    QString iniPath() const { return programFolder + QStringLiteral("conf.ini"); }
    QString imagesFolder() const { return programFolder + QStringLiteral("upload/images/"); }
    QString templateFolder() const { return resourceFolder + QStringLiteral("template/"); }
    QString tempFolder() const { return programFolder + QStringLiteral("temp/"); }
    QString docFolder() const { return resourceFolder + QStringLiteral("doc/"); }
};

// The one session of this process.
Session& glob();

// Sets the program folder, reads conf.ini from it (problems go to
// `problems`), and hands the database settings to the connection registry.
// A missing ccdata.db is copied from doc/ccdata_blank.db and a missing photo
// folder is created. `resourceFolder` holds doc/ and template/; empty: the
// program folder.
void startSession(const QString& programFolder, QStringList* problems = nullptr,
                  const QString& resourceFolder = QString());

// The folder of the workbook templates that go with the program folder
// `programFolder`: the session's (the read-only share folder of an
// installation) when it is the session's program folder, else its own
// template/. With a trailing '/'.
QString templateFolderOf(const QString& programFolder);

// Writes a copy of doc/ccdata_blank.db at `target`, keyed with the key of
// conf.ini. Throws db::Error.
void installBlankDatabase(const QString& target);

}  // namespace settings
