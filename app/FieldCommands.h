#pragma once
// Command-line commands of the field services, so a clerk can check a photo
// without opening an editor and scripts can use the coordinate cipher. Each
// takes the words after its name and returns the exit code; errors go to
// `err` with a non-zero code.
#include <QStringList>

class QTextStream;

namespace app {

// cipher encrypt|decrypt TEXT KEY
int cipherCommand(const QStringList& args, QTextStream& out, QTextStream& err);
// exif PHOTO [--mode 4|6]
int exifCommand(const QStringList& args, QTextStream& out, QTextStream& err);
// photo resize IN OUT
int photoCommand(const QStringList& args, QTextStream& out, QTextStream& err);

inline constexpr const char* kCipherUsage = "cipher encrypt|decrypt 文本 密钥   坐标加密（输出存储文本）或解密";
inline constexpr const char* kExifUsage = "exif 照片 [--mode 4|6]           读取照片的拍摄位置（纬度、经度及来源）";
inline constexpr const char* kPhotoUsage = "photo resize 输入.jpg 输出.jpg   按 conf.ini 的宽度和质量保存照片";

}  // namespace app
