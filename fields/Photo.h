#pragma once
// Photos of storage areas, warehouses and tanks: the size check, where a
// photo was taken (EXIF first, the exiv2 tool second), and storing it under
// its fixed name below upload/images. The editors hold one PhotoSelection
// per photo slot, let the widget helpers choose and show it from their
// buttons and hand the chosen file to the facilities store, which files it
// after the save has committed. Nothing here reads the
// session or shows a window: the program folder and the limits come in as
// PhotoSettings.
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

#include "errors/Error.h"

namespace db {
class Connection;
}

namespace fields {

class TExifInfo;

// A photo could not be read, converted or written, or its path would be
// unsafe. The save that met it writes nothing to the database.
class PhotoError : public errors::Error {
  public:
    using errors::Error::Error;
};

// ---- position ---------------------------------------------------------------

enum class CoordinateMode {
    None,          // the slot does not read a position
    FourDecimals,  // storage areas: outside the range gives an empty box
    SixDecimals,   // warehouses, tanks: outside the range gives the remembered value
};
enum class Axis { Latitude, Longitude };

// The position last loaded or saved by the storage-area editor (which alone
// writes it); the warehouse and tank editors fall back to it.
struct Coordinates {
    QString latitude;
    QString longitude;
};
Coordinates& rememberedCoordinates();

// Accepted ranges, both bounds excluded: latitude 3.85-53.55, longitude
// 73.55-135.08.
bool inRange(double degrees, Axis axis);
// Box text for a position in decimal degrees ("#.0000" / "#.000000").
QString degreesText(double degrees, CoordinateMode mode, Axis axis);
// deg + min/60 + sec/3600 from three rational texts ("39/1"); PhotoError
// for a text that is not a rational or a zero denominator.
double decimalDegrees(const QStringList& rationals);

// Box text from the GPS rationals the reader holds; raises the reader's
// errors (EExifError) and PhotoError.
QString locationFromExif(TExifInfo& reader, CoordinateMode mode, Axis axis);
// Box text from the pieces of one exiv2 output line (key, deg, min, sec).
QString locationFromToolOutput(const QStringList& pieces, CoordinateMode mode, Axis axis);
// The pieces of `text` between separators; empty pieces are left out,
// except the last one.
QStringList splitPieces(const QString& text, QChar separator);

struct PhotoLocation {
    enum class Source { None, Exif, Tool };
    // A set value goes into its box; an unset one leaves the box as it is.
    std::optional<QString> latitude;
    std::optional<QString> longitude;
    Source source = Source::None;
};

// Where photos live and how they are stored (conf.ini [pic_upload]).
struct PhotoSettings {
    QString programFolder;  // with a trailing '/'
    int sizeLimitMegabytes = 5;
    int imageWidth = 1024;  // longer side of a stored photo
    int quality = 50;       // JPEG quality of a stored photo
};

// Where the photo was taken, as the editors fill their boxes: EXIF first;
// on any EXIF error the exiv2 tool; nothing when neither has a position.
// The exiv2 tool is looked for in `programFolder` first.
PhotoLocation readLocation(const QString& photoPath, CoordinateMode mode, const QString& programFolder);

// The second source: the exiv2 command-line tool, started directly (no
// shell) with an argument list and a time limit; its standard output is read.
namespace Exiv2 {
// `exiv2` in the program folder when present, else the one on PATH; empty
// when there is none.
QString program(const QString& programFolder);
// Tests point this at a stand-in (or at nothing); empty restores the default.
void setProgram(const QString& path);
void setTimeoutMs(int ms);
int timeoutMs();
// The tool's standard output for the photo; nullopt when the tool is missing,
// fails to start or runs out of time.
std::optional<QString> run(const QString& photoPath, const QString& programFolder);
}  // namespace Exiv2

// ---- files -----------------------------------------------------------------

enum class SizeCheck { Unreadable = 0, Accepted = 1, TooLarge = 2 };
// Compares size/1024 with limit*1024 (limit in megabytes).
SizeCheck checkPhotoSize(const QString& path, int limitMegabytes);

// Creates or replaces `destination` with the bytes of `source`.
void copyPhoto(const QString& source, const QString& destination);
// Longer side becomes `imageWidth`, the other keeps the ratio (rounded half
// to even, at least 1); small photos are enlarged.
QSize storedPhotoSize(const QSize& source, int imageWidth);
// Decodes, scales and writes a JPEG of that size with the given quality.
void resizePhoto(const QString& source, const QString& destination, int imageWidth, int quality);

// ---- slots and storing -------------------------------------------------------

struct PhotoSlot {
    const char* column;
    const char* caption;  // UTF-8
    const char* suffix;
    bool resized;  // false: stored as a byte copy
    CoordinateMode location;
    bool partInName;  // warehouse and tank photos carry their own code
};
inline constexpr PhotoSlot kPlanSketchSlot{"kdsypath", "库区平面示意图", "_p", false, CoordinateMode::None, false};
inline constexpr PhotoSlot kEntranceSlot{"kdqmpath", "主要入口照片", "_n", true, CoordinateMode::FourDecimals, false};
inline constexpr PhotoSlot kWarehouseSlot{"cfzppath", "仓房照片", "_f", true, CoordinateMode::SixDecimals, true};
inline constexpr PhotoSlot kTankSlot{"ygzppath", "油罐照片", "_y", true, CoordinateMode::SixDecimals, true};

// The full path of a stored relative path ("upload\images\..."); empty for a
// path that would lead outside the photo folder.
QString storedPhotoFile(const QString& programFolder, const QString& storedRelative);

class PhotoSelection {
  public:
    explicit PhotoSelection(const PhotoSlot& slot) : slot_(&slot) {}
    const PhotoSlot& slot() const { return *slot_; }

    bool isNew() const { return isNew_; }
    QString sourcePath() const { return sourcePath_; }
    QString storedPath() const { return storedPath_; }

    // After loading a record: its column value; the source becomes the
    // stored file. An empty value clears the selection.
    void load(const QString& storedRelative, const QString& programFolder);
    // A file the user chose (already checked): the next save stores it.
    void accept(const QString& path);
    // A new record, or a new code typed: forget the chosen file.
    void clearNew() { isNew_ = false; }

    struct Choice {
        bool accepted = false;
        QString fileName;        // without its folder, for the slot's box
        PhotoLocation location;  // for slots that read a position
    };

  private:
    const PhotoSlot* slot_;
    bool isNew_ = false;
    QString sourcePath_;
    QString storedPath_;
};

// The record a photo belongs to: its stored name is region_enterprise_area,
// then for warehouse and tank slots "_" and the trimmed `part`.
struct PhotoOwner {
    QString regionCode;
    QString qiye;    // qyzzjgdm
    QString kudian;  // kdbm
    QString part;    // cfbm or the tank number typed; unused for a storage area
};

// "upload\images\<省>\<市>\<名称>\" from the county row of the region code.
QString photoFolder(db::Connection& db, const QString& regionCode);
QString photoFileName(const PhotoOwner& owner, const PhotoSlot& slot);
}  // namespace fields
