/*
 * Loads the INI settings in two steps. readIni turns the file into a hash keyed by lowercase
 * "section/key". load then walks two tables of pointers to Config members and assigns each key
 * that is present. An integer value that fails to parse leaves the default and, when a list is
 * given, adds a message; text values are copied as read. cipherKey maps a column name to one of
 * four key fields.
 */
#include "settings/Config.h"

#include <QFile>
#include <QHash>
#include <QTextStream>

namespace settings {

namespace {

// A pointer to an int member lets one loop in load assign any integer field.
struct IntKey {
    const char* section;
    const char* key;
    int Config::*field;
};

// In the order the values are read at start.
const IntKey kIntKeys[] = {
    {"pic_upload", "imageSizeLimit", &Config::imageSizeLimit},
    {"pic_upload", "imageWidth", &Config::imageWidth},
    {"pic_upload", "compressScale", &Config::compressScale},
    {"sys_op", "freshTime", &Config::freshTime},
    {"sys_op", "freshTime2", &Config::freshTime2},
    {"sys", "version", &Config::version},
    {"record", "recordcount", &Config::recordCount},
    {"import", "journal", &Config::importJournal},
};

struct TextKey {
    const char* section;
    const char* key;
    QString Config::*field;
};

const TextKey kTextKeys[] = {
    {"db", "password", &Config::dbPassword}, {"cipher", "cfjd", &Config::keyCfjd}, {"cipher", "cfwd", &Config::keyCfwd},
    {"cipher", "ygjd", &Config::keyYgjd},    {"cipher", "ygwd", &Config::keyYgwd},
};

// Lower-cases both parts so the key matches the lowercase keys of readIni; ("sys", "version")
// gives "sys/version".
QString fullKey(const char* section, const char* key) {
    return QString::fromLatin1(section).toLower() + QLatin1Char('/') + QString::fromLatin1(key).toLower();
}

// A plain INI reader as Windows reads them: sections and keys without regard
// to case, values taken literally after the first '=' and trimmed.
QHash<QString, QString> readIni(const QString& path) {
    QHash<QString, QString> values;
    QFile file(path);
    // A file that cannot be opened gives an empty hash, so every field keeps its default.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    QTextStream in(&file);
    QString section;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // Lines without '=', or starting with '=', are skipped.
        if (eq <= 0)
            continue;
        // Lines before the first section header get keys that begin with "/".
        const QString key = section + QLatin1Char('/') + line.left(eq).trimmed().toLower();
        // The first occurrence of a key wins and later duplicates are ignored. A line "a=b=c"
        // gives key "a" the value "b=c".
        if (!values.contains(key))
            values.insert(key, line.mid(eq + 1).trimmed());
    }
    return values;
}

}  // namespace

QByteArray Config::cipherKey(const QString& column) const {
    // Matching ignores case, so "CFJD" and "cfjd" give the same key; the key text is returned as
    // UTF-8.
    const QString name = column.toLower();
    const QString* key = name == QLatin1String("cfjd")   ? &keyCfjd
                         : name == QLatin1String("cfwd") ? &keyCfwd
                         : name == QLatin1String("ygjd") ? &keyYgjd
                         : name == QLatin1String("ygwd") ? &keyYgwd
                                                         : nullptr;
    return key ? key->toUtf8() : QByteArray();
}

Config Config::load(const QString& iniPath, QStringList* problems) {
    Config config;
    // A missing file gives the defaults, with no problem reported.
    if (!QFile::exists(iniPath))
        return config;
    const QHash<QString, QString> ini = readIni(iniPath);
    for (const IntKey& k : kIntKeys) {
        const QString name = fullKey(k.section, k.key);
        if (!ini.contains(name))
            continue;
        const QString text = ini.value(name);
        bool ok = false;
        const int value = text.toInt(&ok);
        if (ok) {
            config.*(k.field) = value;
        } else if (problems) {
            problems->append(QStringLiteral("conf.ini 中 [%1] %2 的值 '%3' 不是有效的整数，已使用默认值 %4。")
                                 .arg(QString::fromLatin1(k.section), QString::fromLatin1(k.key), text)
                                 .arg(config.*(k.field)));
        }
    }
    for (const TextKey& k : kTextKeys) {
        const QString name = fullKey(k.section, k.key);
        // Text values are taken as read, even when empty.
        if (ini.contains(name))
            config.*(k.field) = ini.value(name);
    }
    return config;
}

}  // namespace settings
