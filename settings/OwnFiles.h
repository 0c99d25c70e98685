#pragma once
// The program's own files, which no output may replace: the survey
// database, its safety copy, the blank database, conf.ini, and everything
// below upload/ and temp/. A chosen output file is compared after links and
// ".." are resolved, so another way of naming one of them is no way round.
#include <QString>

namespace settings {

// True when `path` names one of the program's own files of the current
// session (whether or not the file exists yet).
bool isOwnFile(const QString& path);

// True when `path` names the survey database, its safety copy or the blank
// database (after links and ".." are resolved).
bool isSurveyDatabaseFile(const QString& path);

// The message a window shows or a command prints when it refuses `path`.
QString ownFileRefusal(const QString& path);

// Readies `path` as a command's output: the refusal when it is one of the
// program's own files; otherwise empty, with what killed runs left beside it
// cleared.
QString claimOutput(const QString& programFolder, const QString& path);

}  // namespace settings
