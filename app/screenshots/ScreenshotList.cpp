/*
 * Reads a screenshot list as UTF-8 and returns the first whitespace-separated word of each line,
 * skipping blank lines and lines starting with #.
 */
#include "screenshots/ScreenshotList.h"

#include <QFile>
#include <QRegularExpression>

namespace screenshots {

QStringList listedPictures(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    static const QRegularExpression blank(QStringLiteral("\\s"));
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Takes the text before the first whitespace: "a.png   the login" gives "a.png".
        names << line.section(blank, 0, 0);
    }
    return names;
}

}  // namespace screenshots
