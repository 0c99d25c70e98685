#pragma once
// conf.ini: read once at start. Missing file or key gives the default; a
// value that is not a whole number is reported and the default is used.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace settings {

struct Config {
    // [pic_upload]
    int imageSizeLimit = 5;  // megabytes
    int imageWidth = 1024;   // pixels of the longer side of a stored photo
    int compressScale = 50;  // JPEG quality of stored photos
    // [sys_op]
    int freshTime = 500;   // ms waited after saving a storage area, warehouse or tank
    int freshTime2 = 800;  // ms waited after saving an enterprise
    // [sys]
    int version = 0;  // 1 = summary edition, anything else = enterprise edition
    // [record]
    int recordCount = 3000;  // cargo positions above which the package is a database
    // [import]
    int importJournal = 50;  // imports the import journal keeps; 0 keeps none
    // [db]
    QString dbPassword = QStringLiteral("@tovek");
    // [cipher] keys of the enciphered coordinate columns
    QString keyCfjd = QStringLiteral("MQTZ");
    QString keyCfwd = QStringLiteral("MQTX");
    QString keyYgjd = QStringLiteral("RVKP");
    QString keyYgwd = QStringLiteral("RVKB");

    bool summaryEdition() const { return version == 1; }
    // The key text of an enciphered coordinate column (cfjd, cfwd, ygjd,
    // ygwd); empty for any other name.
    QByteArray cipherKey(const QString& column) const;

    // Reads the file; every problem (a non-numeric value) is appended to
    // `problems` as a message for the user.
    static Config load(const QString& iniPath, QStringList* problems = nullptr);
};

}  // namespace settings
