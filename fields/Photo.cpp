#include "fields/Photo.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QBuffer>
#include <QStandardPaths>
#include <QTimer>

#include "db/Connection.h"
#include "fields/ExifInfo.h"
#include "settings/WholeFile.h"

namespace fields {

namespace {

constexpr quint16 kGpsLatitude = 2;
constexpr quint16 kGpsLongitude = 4;

// Stored paths keep the backslashes they were always written with; files
// are touched with '/'.
QString toFileSeparators(const QString& stored) {
    QString path = stored;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

// Folder and file-name parts come from the region table and from typed
// codes; none of them may step out of the photo folder.
void checkPathPart(const QString& part) {
    const bool bad = part == QLatin1String(".") || part == QLatin1String("..") || part.contains(QLatin1Char('/')) ||
                     part.contains(QLatin1Char('\\')) || part.contains(QLatin1Char(':')) || part.contains(QChar(0));
    if (bad)
        throw PhotoError(QStringLiteral("照片路径中含有不允许的字符：%1").arg(part));
}

bool startsLikeJpeg(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(3) == QByteArray("\xFF\xD8\xFF", 3);
}

QString exiv2Override;
bool exiv2Overridden = false;
int exiv2Timeout = 10000;

}  // namespace

// ---- position ---------------------------------------------------------------

Coordinates& rememberedCoordinates() {
    static Coordinates remembered;
    return remembered;
}

bool inRange(double degrees, Axis axis) {
    if (axis == Axis::Latitude)
        return degrees > 3.85 && degrees < 53.55;
    return degrees > 73.55 && degrees < 135.08;
}

QString degreesText(double degrees, CoordinateMode mode, Axis axis) {
    const bool inside = inRange(degrees, axis);
    switch (mode) {
        case CoordinateMode::FourDecimals:
            return inside ? QString::number(degrees, 'f', 4) : QString();
        case CoordinateMode::SixDecimals:
            if (inside)
                return QString::number(degrees, 'f', 6);
            return axis == Axis::Latitude ? rememberedCoordinates().latitude : rememberedCoordinates().longitude;
        case CoordinateMode::None:
            break;
    }
    return {};
}

double decimalDegrees(const QStringList& rationals) {
    if (rationals.size() != 3)
        throw PhotoError(QStringLiteral("位置应有度、分、秒三个值"));
    static const double divisors[] = {1.0, 60.0, 3600.0};
    double value = 0.0;
    for (int i = 0; i < 3; ++i) {
        const QStringList parts = rationals[i].split(QLatin1Char('/'));
        bool okNumerator = false;
        bool okDenominator = false;
        const double numerator = parts.value(0).toDouble(&okNumerator);
        const double denominator = parts.value(1).toDouble(&okDenominator);
        if (parts.size() != 2 || !okNumerator || !okDenominator)
            throw PhotoError(QStringLiteral("不是有理数：%1").arg(rationals[i]));
        if (denominator == 0.0)
            throw PhotoError(QStringLiteral("分母为零：%1").arg(rationals[i]));
        value += numerator / denominator / divisors[i];
    }
    return value;
}

QString locationFromExif(TExifInfo& reader, CoordinateMode mode, Axis axis) {
    QStringList texts;
    for (int i = 0; i < 3; ++i) {
        const TExifRational& r = axis == Axis::Latitude ? reader.GPSLatitude(i) : reader.GPSLongitude(i);
        texts << TExifInfo::RationalText(r);
    }
    return degreesText(decimalDegrees(texts), mode, axis);
}

QString locationFromToolOutput(const QStringList& pieces, CoordinateMode mode, Axis axis) {
    if (pieces.size() < 4)
        throw PhotoError(QStringLiteral("exiv2 的输出不完整"));
    return degreesText(decimalDegrees(pieces.mid(1, 3)), mode, axis);
}

QStringList splitPieces(const QString& text, QChar separator) {
    QStringList pieces = text.split(separator);
    for (qsizetype i = pieces.size() - 2; i >= 0; --i)
        if (pieces[i].isEmpty())
            pieces.removeAt(i);
    return pieces;
}

namespace {

// The line of exiv2's "-P kv" output whose key is `key`, cut into pieces.
// Picking the line by its key (rather than by its number) keeps a photo
// without the reference tags from putting its longitude into the latitude.
std::optional<QStringList> toolLine(const QStringList& lines, const QString& key) {
    for (QString line : lines) {
        line.remove(QLatin1Char('\r'));
        QStringList pieces = splitPieces(line, QLatin1Char(' '));
        if (!pieces.isEmpty() && pieces.first() == key) {
            if (pieces.last().isEmpty())
                pieces.removeLast();
            return pieces;
        }
    }
    return std::nullopt;
}

}  // namespace

PhotoLocation readLocation(const QString& photoPath, CoordinateMode mode, const QString& programFolder) {
    PhotoLocation location;
    try {
        TExifInfo reader;
        reader.setImageFileName(photoPath);
        if (reader.hasEntry(kGpsLatitude, DirGps) && reader.hasEntry(kGpsLongitude, DirGps)) {
            location.source = PhotoLocation::Source::Exif;
            location.latitude = locationFromExif(reader, mode, Axis::Latitude);
            location.longitude = locationFromExif(reader, mode, Axis::Longitude);
        }
        // A readable EXIF block without both positions: nothing changes.
        return location;
    } catch (const EExifError&) {
    } catch (const PhotoError&) {
    }
    // Any trouble with the EXIF block: ask the outside tool. Its failures
    // are not the user's concern; boxes already filled stay filled.
    const std::optional<QString> output = Exiv2::run(photoPath, programFolder);
    if (!output)
        return location;
    const QStringList lines = output->split(QLatin1Char('\n'));
    try {
        const auto latitude = toolLine(lines, QStringLiteral("Exif.GPSInfo.GPSLatitude"));
        if (!latitude)
            return location;
        location.latitude = locationFromToolOutput(*latitude, mode, Axis::Latitude);
        location.source = PhotoLocation::Source::Tool;
        const auto longitude = toolLine(lines, QStringLiteral("Exif.GPSInfo.GPSLongitude"));
        if (!longitude)
            return location;
        location.longitude = locationFromToolOutput(*longitude, mode, Axis::Longitude);
    } catch (const PhotoError&) {
    }
    return location;
}

namespace Exiv2 {

QString program(const QString& programFolder) {
    if (exiv2Overridden)
        return exiv2Override;
    const QFileInfo local(programFolder + QStringLiteral("exiv2"));
    if (!programFolder.isEmpty() && local.isFile() && local.isExecutable())
        return local.absoluteFilePath();
    return QStandardPaths::findExecutable(QStringLiteral("exiv2"));
}

void setProgram(const QString& path) {
    exiv2Overridden = !path.isNull();
    exiv2Override = path;
}

void setTimeoutMs(int ms) { exiv2Timeout = ms; }

int timeoutMs() { return exiv2Timeout; }

std::optional<QString> run(const QString& photoPath, const QString& programFolder) {
    const QString tool = program(programFolder);
    if (tool.isEmpty() || !QFileInfo(tool).isFile())
        return std::nullopt;
    QProcess process;
    process.setProgram(tool);
    // An argument list, never a command line: the photo path cannot become
    // part of a command. The path is absolute so that a name starting with
    // '-' is not taken for an option.
    process.setArguments({QStringLiteral("-g"), QStringLiteral("GPSLatitude"), QStringLiteral("-g"),
                          QStringLiteral("GPSLongitude"), QStringLiteral("-P"), QStringLiteral("kv"),
                          QFileInfo(photoPath).absoluteFilePath()});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());

    // Wait while the window keeps handling its events, as long as the limit.
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    process.start();
    if (!process.waitForStarted(exiv2Timeout))
        return std::nullopt;
    if (process.state() != QProcess::NotRunning) {
        limit.start(exiv2Timeout);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(2000);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

}  // namespace Exiv2

// ---- files -----------------------------------------------------------------

SizeCheck checkPhotoSize(const QString& path, int limitMegabytes) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return SizeCheck::Unreadable;
    const qint64 size = file.size();
    if (size < 0)
        return SizeCheck::Unreadable;
    return double(size) / 1024.0 > double(limitMegabytes) * 1024.0 ? SizeCheck::TooLarge : SizeCheck::Accepted;
}

void copyPhoto(const QString& source, const QString& destination) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw PhotoError(QStringLiteral("无法读取照片 %1 [%2]").arg(source, in.errorString()));
    // Written aside and renamed at the end: a failed copy leaves the old
    // file, and choosing the stored file itself again cannot empty it.
    settings::WholeFile out(destination);
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (!out.write(chunk))
            throw PhotoError(out.error());
    }
    if (in.error() != QFile::NoError)
        throw PhotoError(QStringLiteral("无法读取照片 %1 [%2]").arg(source, in.errorString()));
    if (!out.commit())
        throw PhotoError(out.error());
}

QSize storedPhotoSize(const QSize& source, int imageWidth) {
    const qint64 w = source.width();
    const qint64 h = source.height();
    if (w <= 0 || h <= 0 || imageWidth <= 0)
        return {};
    // side * imageWidth / longer side, to the nearest integer, halves to
    // the even neighbour, done in integers so no rounding error creeps in.
    auto scaled = [imageWidth](qint64 side, qint64 longer) {
        const qint64 product = side * imageWidth;
        qint64 q = product / longer;
        const qint64 twice = 2 * (product % longer);
        if (twice > longer || (twice == longer && (q % 2) == 1))
            ++q;
        return int(qMax<qint64>(1, q));  // a sliver of a photo still keeps one row
    };
    if (w > h)
        return QSize(imageWidth, scaled(h, w));
    return QSize(scaled(w, h), imageWidth);
}

void resizePhoto(const QString& source, const QString& destination, int imageWidth, int quality) {
    if (!QFileInfo(source).isFile())
        throw PhotoError(QStringLiteral("照片不存在：%1").arg(source));
    if (!startsLikeJpeg(source))
        throw PhotoError(QStringLiteral("不是 JPEG 照片：%1").arg(source));
    if (imageWidth <= 0)
        throw PhotoError(QStringLiteral("照片宽度设置无效（conf.ini [pic_upload] imageWidth=%1）").arg(imageWidth));
    QImageReader reader(source, "jpeg");
    reader.setAutoTransform(false);
    const QSize original = reader.size();
    const QSize target = storedPhotoSize(original, imageWidth);
    if (!target.isValid())
        throw PhotoError(QStringLiteral("无法读取照片 %1 [%2]").arg(source, reader.errorString()));
    // Shrinking: let the decoder skip what it would throw away; a camera
    // photo then decodes at a fraction of its size.
    if (target.width() < original.width() && target.height() < original.height())
        reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull())
        throw PhotoError(QStringLiteral("无法读取照片 %1 [%2]").arg(source, reader.errorString()));
    if (image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Encoded in memory, then written whole, every write checked.
    QByteArray encoded;
    QBuffer out(&encoded);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image))
        throw PhotoError(QStringLiteral("无法写入照片 %1 [%2]").arg(destination, writer.errorString()));
    QString error;
    if (!settings::writeWholeFile(destination, encoded, &error))
        throw PhotoError(error);
}

// ---- slots and storing -------------------------------------------------------

QString storedPhotoFile(const QString& programFolder, const QString& storedRelative) {
    const QString relative = toFileSeparators(storedRelative);
    // Stored paths also arrive in imported packages: one that would leave the
    // photo folder names no file of ours, so nothing is opened or deleted by it.
    const bool outside = QDir::isAbsolutePath(relative) ||
                         relative.split(QLatin1Char('/')).contains(QStringLiteral("..")) ||
                         !relative.startsWith(QStringLiteral("upload/images/"), Qt::CaseInsensitive);
    if (outside)
        return {};
    return programFolder + relative;
}

void PhotoSelection::load(const QString& storedRelative, const QString& programFolder) {
    isNew_ = false;
    storedPath_ = storedRelative;
    sourcePath_ = storedRelative.isEmpty() ? QString() : storedPhotoFile(programFolder, storedRelative);
}

void PhotoSelection::accept(const QString& path) {
    isNew_ = true;
    sourcePath_ = path;
}

QString photoFolder(db::Connection& db, const QString& regionCode) {
    const QList<db::Row> rows =
        db.query(QStringLiteral("select * from county where 代码 = ? order by 代码"), {regionCode});
    if (rows.isEmpty() || rows.first().size() < 5)
        throw PhotoError(QStringLiteral("找不到行政区划代码 %1 对应的县（区），无法保存照片").arg(regionCode));
    const db::Row& row = rows.first();
    // The third, fourth and fifth columns: province, city, county names.
    QString folder = QStringLiteral("upload\\images\\");
    for (int column = 2; column <= 4; ++column) {
        const QString name = row.text(column);
        checkPathPart(name);
        folder += name + QLatin1Char('\\');
    }
    return folder;
}

QString photoFileName(const PhotoOwner& owner, const PhotoSlot& slot) {
    QString name = owner.regionCode + QLatin1Char('_') + owner.qiye + QLatin1Char('_') + owner.kudian;
    if (slot.partInName)
        name += QLatin1Char('_') + owner.part.trimmed();
    name += QString::fromUtf8(slot.suffix) + QStringLiteral(".jpg");
    checkPathPart(name);
    return name;
}

}  // namespace fields
