/*
 * Runs the cipher, exif and photo commands. Each checks its words, prints the usage line with exit
 * code 2 on misuse, and returns 1 when a photo fails its checks. exif and photo share checkJpeg
 * and read the program folder and photo settings from the session, so startSession must come
 * first.
 */
#include "app/FieldCommands.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTextStream>

#include "fields/NewDES.h"
#include "fields/Photo.h"
#include "settings/Glob.h"

namespace app {

using namespace fields;

namespace {

// The photo checks every command shares: the file is there and is a JPEG.
bool checkJpeg(const QString& path, QTextStream& err) {
    // The checks run in order: existence as a regular file, readability, then the JPEG signature.
    // The first failure writes its message and returns false.
    if (!QFileInfo(path).isFile()) {
        err << "照片不存在: " << path << "\n";
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err << "无法读取照片: " << path << " [" << file.errorString() << "]\n";
        return false;
    }
    // A JPEG starts with the bytes FF D8 FF. A file shorter than three bytes returns fewer bytes,
    // which fail the comparison too.
    if (file.read(3) != QByteArray("\xFF\xD8\xFF", 3)) {
        err << "不是 JPEG 照片: " << path << "\n";
        return false;
    }
    return true;
}

}  // namespace

int cipherCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    // Exactly three words are needed, a direction, the text and the key, so "encrypt abc k" is
    // accepted and "abc k" is a usage error.
    if (args.size() != 3 || (args[0] != QLatin1String("encrypt") && args[0] != QLatin1String("decrypt"))) {
        err << "用法: skelvar " << kCipherUsage << "\n";
        return 2;
    }
    const QByteArray text = args[1].toUtf8();
    const QByteArray key = args[2].toUtf8();
    if (args[0] == QLatin1String("encrypt"))
        out << QString::fromLatin1(NewDES::encrypt(text, key)) << "\n";
    else
        out << QString::fromUtf8(NewDES::decrypt(text, key)) << "\n";
    return 0;
}

int exifCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    QString path;
    // Without --mode, coordinates are read with six decimals.
    CoordinateMode mode = CoordinateMode::SixDecimals;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // A trailing "--mode" with no value does not match here. Because it starts with "--", it
        // falls to the usage error below.
        if (a == QLatin1String("--mode") && i + 1 < args.size()) {
            const QString m = args[++i];
            if (m == QLatin1String("4")) {
                mode = CoordinateMode::FourDecimals;
            } else if (m == QLatin1String("6")) {
                mode = CoordinateMode::SixDecimals;
            } else {
                err << "--mode 只能是 4 或 6\n";
                return 2;
            }
        } else if (path.isEmpty() && !(a.startsWith(QLatin1String("--")))) {
            path = a;
        } else {
            err << "用法: skelvar " << kExifUsage << "\n";
            return 2;
        }
    }
    if (path.isEmpty()) {
        err << "用法: skelvar " << kExifUsage << "\n";
        return 2;
    }
    if (!checkJpeg(path, err))
        return 1;
    // The boxes start empty here, as in a new record.
    const PhotoLocation location = readLocation(path, mode, settings::glob().programFolder);
    // A missing coordinate prints as an empty value after its label, not as a missing line.
    out << "纬度: " << location.latitude.value_or(QString()) << "\n";
    out << "经度: " << location.longitude.value_or(QString()) << "\n";
    switch (location.source) {
        case PhotoLocation::Source::Exif:
            out << "来源: EXIF\n";
            break;
        case PhotoLocation::Source::Tool:
            out << "来源: exiv2\n";
            break;
        case PhotoLocation::Source::None:
            out << "来源: 无（照片中没有可用的位置）\n";
            break;
    }
    return 0;
}

int photoCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.size() != 3 || args[0] != QLatin1String("resize")) {
        err << "用法: skelvar " << kPhotoUsage << "\n";
        return 2;
    }
    const QString in = args[1];
    const QString target = args[2];
    if (!checkJpeg(in, err))
        return 1;
    // The editors refuse such a file before they would store it.
    const int limit = settings::glob().config.imageSizeLimit;
    // All three outcomes are handled, and only Accepted goes on to the resize.
    switch (checkPhotoSize(in, limit)) {
        case SizeCheck::Unreadable:
            err << "您选择的文件为空或者已经损坏！\n";
            return 1;
        case SizeCheck::TooLarge:
            err << "您选择的文件请不要超过" << limit << "M!\n";
            return 1;
        case SizeCheck::Accepted:
            break;
    }
    try {
        // Only PhotoError is caught. Its message goes to err and the command exits with 1.
        resizePhoto(in, target, settings::glob().config.imageWidth, settings::glob().config.compressScale);
    } catch (const PhotoError& e) {
        err << e.message() << "\n";
        return 1;
    }
    // The size is read back from the written file. If that file cannot be read, QImageReader gives
    // an invalid size, printed as -1x-1.
    const QSize size = QImageReader(target).size();
    out << "已保存: " << target << " (" << size.width() << "x" << size.height() << ", 质量 "
        << settings::glob().config.compressScale << ")\n";
    return 0;
}

}  // namespace app
