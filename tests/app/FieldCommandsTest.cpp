/*
 * Runs the cipher, EXIF and photo command handlers in-process and checks their exit codes and
 * printed text. The run helper gives a handler two string-backed text streams and returns the code
 * with whatever the handler wrote to them, so the tests compare plain strings. The fixture points
 * Exiv2 at a path that does not exist for each test and clears that path afterwards. It also gives
 * each test a temporary home, whose settings cap uploads at 1 and set a width of 800, and a
 * scratch folder for the JPEGs the tests write.
 */
#include <gtest/gtest.h>

#include <QImageReader>
#include <QTemporaryDir>
#include <QTextStream>

#include "app/FieldCommands.h"
#include "fields/NewDES.h"
#include "fields/Photo.h"
#include "support/TestHome.h"
#include "tests/fields/PhotoFixtures.h"

namespace {

using namespace photofixtures;
using namespace app;

struct Result {
    int code;
    QString out;
    QString err;
};

Result run(int (*command)(const QStringList&, QTextStream&, QTextStream&), const QStringList& args) {
    QString out;
    QString err;
    QTextStream o(&out);
    QTextStream e(&err);
    const int code = command(args, o, e);
    // QTextStream buffers its writes, so without these flushes out and err could still be empty
    // when they are copied into the Result.
    o.flush();
    e.flush();
    return {code, out, err};
}

class FieldCommands : public ::testing::Test {
  protected:
    // A program path that cannot run keeps any installed exiv2 out of these tests; TearDown puts
    // an empty path back so later tests start from the default.
    void SetUp() override { fields::Exiv2::setProgram(QStringLiteral("/nonexistent/exiv2")); }
    void TearDown() override { fields::Exiv2::setProgram(QString()); }
    // imageSizeLimit=1 is the limit the big.jpg case exceeds, and imageWidth=800 is the width
    // PhotoResizeUsesTheSettings expects: 1600x1200 becomes 800x600 with the aspect ratio kept.
    testsupport::TestHome home_{QStringLiteral("[pic_upload]\nimageSizeLimit=1\nimageWidth=800\ncompressScale=60\n")};
    QTemporaryDir dir_;
};

TEST_F(FieldCommands, CipherBothWays) {
    const Result encrypted = run(cipherCommand, {"encrypt", "116.397128", "MQTZ"});
    EXPECT_EQ(encrypted.code, 0);
    // The command prints NewDES::encrypt's bytes read as Latin-1 on a single line.
    EXPECT_EQ(encrypted.out, QString::fromLatin1(fields::NewDES::encrypt("116.397128", "MQTZ")) + "\n");
    // Lowercasing the cipher text must still decrypt, so decrypt does not depend on the letter
    // case of its input.
    const Result decrypted = run(cipherCommand, {"decrypt", encrypted.out.trimmed().toLower(), "MQTZ"});
    EXPECT_EQ(decrypted.out, QStringLiteral("116.397128\n"));
    // A plain number that was never encrypted comes back unchanged, not as an error.
    EXPECT_EQ(run(cipherCommand, {"decrypt", "12.5", "MQTZ"}).out, QStringLiteral("12.5\n"));
    // No arguments, a missing key and an unknown verb each exit with 2 and put the usage text on
    // the error stream.
    for (const QStringList& bad : {QStringList{}, QStringList{"encrypt", "1"}, QStringList{"scramble", "1", "K"}}) {
        const Result r = run(cipherCommand, bad);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.contains(QStringLiteral("用法"))) << r.err.toStdString();
    }
}

TEST_F(FieldCommands, ExifPrintsWhatAnEditorWouldFill) {
    const QString path = dir_.filePath(QStringLiteral("gps.jpg"));
    writeFile(path, exifFirst(jpeg(64, 48), gpsApp1(kLatitude, kLongitude)));
    // --mode 4 rounds to four decimals (39.9056, 116.3972) while the default prints six, so the
    // same fixture coordinates appear at two precisions.
    EXPECT_EQ(run(exifCommand, {path, "--mode", "4"}).out,
              QStringLiteral("纬度: 39.9056\n经度: 116.3972\n来源: EXIF\n"));
    EXPECT_EQ(run(exifCommand, {path}).out, QStringLiteral("纬度: 39.905556\n经度: 116.397206\n来源: EXIF\n"));

    const QString outside = dir_.filePath(QStringLiteral("south.jpg"));
    // With latitude 60 the latitude line stays empty while longitude 116 still prints as 116.0000,
    // so each coordinate is judged on its own.
    writeFile(outside, exifFirst(jpeg(64, 48), gpsApp1({{60, 1}, {0, 1}, {0, 1}}, {{116, 1}, {0, 1}, {0, 1}})));
    EXPECT_EQ(run(exifCommand, {outside, "--mode", "4"}).out, QStringLiteral("纬度: \n经度: 116.0000\n来源: EXIF\n"));

    const QString plain = dir_.filePath(QStringLiteral("plain.jpg"));
    writeFile(plain, jpeg(32, 32));
    const Result none = run(exifCommand, {plain});
    EXPECT_EQ(none.code, 0);
    // A JPEG without GPS data still exits with 0; only the start of the output is compared.
    EXPECT_TRUE(none.out.startsWith(QStringLiteral("纬度: \n经度: \n来源: 无"))) << none.out.toStdString();
}

TEST_F(FieldCommands, ExifAndPhotoErrors) {
    const QString missing = dir_.filePath(QStringLiteral("missing.jpg"));
    const QString text = dir_.filePath(QStringLiteral("notes.jpg"));
    writeFile(text, "not a photo");
    const QString big = dir_.filePath(QStringLiteral("big.jpg"));
    // A valid 16x16 JPEG padded with 1 MiB of zeros still reads as a JPEG but is over
    // imageSizeLimit=1, so only the size check can refuse it.
    writeFile(big, jpeg(16, 16) + QByteArray(1024 * 1024, '\0'));
    const QString out = dir_.filePath(QStringLiteral("out.jpg"));
    const struct {
        int (*command)(const QStringList&, QTextStream&, QTextStream&);
        QStringList args;
        int code;
        const char* message;
    } cases[] = {
        {exifCommand, {missing}, 1, "照片不存在"},
        {exifCommand, {text}, 1, "不是 JPEG 照片"},
        {exifCommand, {text, "--mode", "5"}, 2, "--mode"},
        {exifCommand, {}, 2, "用法"},
        {photoCommand, {"resize", missing, out}, 1, "照片不存在"},
        {photoCommand, {"resize", text, out}, 1, "不是 JPEG 照片"},
        {photoCommand, {"resize", big, out}, 1, "您选择的文件请不要超过1M!"},
        {photoCommand, {"shrink", big, out}, 2, "用法"},
    };
    // Each failure must leave standard output empty, exit with 1 for a bad file or 2 for bad
    // usage, and name the cause on standard error.
    for (const auto& c : cases) {
        const Result r = run(c.command, c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    // None of the refused resize cases may leave an output file behind.
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(FieldCommands, PhotoResizeUsesTheSettings) {
    const QString in = dir_.filePath(QStringLiteral("in.jpg"));
    writeFile(in, jpeg(1600, 1200));
    const QString out = dir_.filePath(QStringLiteral("out.jpg"));
    const Result r = run(photoCommand, {"resize", in, out});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // Reads the size from the written file itself rather than trusting the printed report.
    EXPECT_EQ(QImageReader(out).size(), QSize(800, 600));
    EXPECT_TRUE(r.out.contains(QStringLiteral("800x600"))) << r.out.toStdString();
}

}  // namespace
