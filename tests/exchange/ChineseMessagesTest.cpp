// Failures as a clerk meets them, provoked through the real entry points:
// every message is Chinese, whatever library said it first. A library's own
// English may follow in brackets, for whoever reads the log.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <functional>
#include <zip.h>

#include "db/Connection.h"
#include "exchange/ExchangeCommand.h"
#include "exchange/PackageCommand.h"
#include "settings/Glob.h"
#include "tests/exchange/ExchangeFixture.h"
#include "tests/exchange/PackageFixture.h"
#include "xlsx/Error.h"
#include "xlsx/Workbook.h"

using namespace Qt::StringLiterals;

namespace {

// Words that may stand in a Chinese message: file kinds and picture formats.
const QStringList kKnownWords = {u"zip"_s, u"xlsx"_s, u"xls"_s, u"PNG"_s, u"JPEG"_s, u"EXIF"_s};

// Empty when `message` starts with a Chinese character and, once the names
// we supplied and the bracketed library text are taken out, holds no
// English word; else what is wrong with it.
QString notChinese(const QString& message, const QStringList& names) {
    // A blank message counts as a failure.
    if (message.trimmed().isEmpty())
        return u"no message"_s;
    // The first character must be a Han character; a leading space or a Latin letter fails the
    // check.
    if (!QRegularExpression(u"^\\p{Han}"_s).match(message).hasMatch())
        return u"does not start with Chinese: "_s + message;
    QString rest = message;
    // Removing the supplied names first keeps file names such as nothere.xlsx from counting as
    // English.
    for (const QString& name : names)
        rest.remove(name);
    // Bracketed library text is dropped, and so is any bracket of printable ASCII only, so "(CRC
    // error)" passes while a bracket holding Chinese is still searched.
    rest.remove(QRegularExpression(u"\\[[^\\]]*\\]"_s));
    rest.remove(QRegularExpression(u"\\([\\x{20}-\\x{7e}]*\\)"_s));
    // A word is three or more Latin letters in a row. With the name 6-12.xlsx supplied,
    // 工作簿“6-12.xlsx”不存在 leaves nothing to find, while a stray "foo.txt" yields foo and fails.
    auto words = QRegularExpression(u"[A-Za-z]{3,}"_s).globalMatch(rest);
    while (words.hasNext()) {
        const QString word = words.next().captured();
        // Case is ignored, so Zip or png in a message also pass.
        if (!kKnownWords.contains(word, Qt::CaseInsensitive))
            return u"English word “%1” in: %2"_s.arg(word, message);
    }
    return {};
}

struct CommandRun {
    int code = 0;
    QString out, err;
};

// Runs one command entry point with both streams writing into the returned strings and the test's
// program folder as home.
CommandRun command(int (*entry)(const QStringList&, QTextStream&, QTextStream&, const QString&),
                   const extest::Home& home, const QStringList& args) {
    CommandRun r;
    QTextStream out(&r.out), err(&r.err);
    r.code = entry(args, out, err, home.path());
    // Flushing pushes the buffered text into r.out and r.err before they are read.
    out.flush();
    err.flush();
    return r;
}

// The lines of a refused package import a person reads: the reason after
// "refused: " on standard output, and the closing line on standard error.
QStringList refusalLines(const CommandRun& r) {
    QStringList lines;
    for (const QString& line : r.out.split(u'\n', Qt::SkipEmptyParts)) {
        // Nine is the length of "refused: ", so only the reason after it is kept; lines without it
        // are kept whole.
        const qsizetype at = line.indexOf(u"refused: "_s);
        lines << (at < 0 ? line : line.mid(at + 9));
    }
    lines << r.err.split(u'\n', Qt::SkipEmptyParts);
    return lines;
}

// Returns the message of an xlsx::Error or db::Error. It returns empty when work throws nothing,
// which notChinese then reports as "no message"; other exception types propagate out.
QString messageOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const xlsx::Error& e) {
        return e.message();
    } catch (const db::Error& e) {
        return e.message();
    }
    return {};
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // Truncate replaces any earlier content of the file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A zip whose one member is stored as is and then has a byte of its data
// changed: it inflates to the end and fails only on its checksum.
void writeCrcDamagedZip(const QString& path, const QString& member, const QByteArray& content) {
    QFile::remove(path);
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    // The buffer is not handed to libzip, so content must outlive zip_close, and it does as a
    // caller's reference.
    zip_source_t* s = zip_source_buffer(z, content.constData(), zip_uint64_t(content.size()), 0);
    const zip_int64_t index = zip_file_add(z, member.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(index, 0);
    // Stored uncompressed, so the content lies verbatim in the archive and indexOf can find it.
    zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0);
    ASSERT_EQ(zip_close(z), 0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const qsizetype at = bytes.indexOf(content);
    // The member's data follows its local header, so it can never start at offset 0.
    ASSERT_GT(at, 0);
    // Changing one data byte leaves the stored checksum in the archive wrong for the member.
    bytes[at] = char(bytes[at] ^ 0x5A);
    f.seek(0);
    f.write(bytes);
}

struct Case {
    const char* what;
    // Provokes the failure; returns the lines a person reads, and the
    // names (files, folders) it supplied, which may be Latin.
    std::function<QStringList(const extest::Home&, QStringList& names)> provoke;
};

}  // namespace

// Each case runs in a fresh Home with its own names list, and every line it returns must pass
// notChinese.
TEST(ChineseMessages, EveryFailureReachesTheClerkInChinese) {
    const QList<Case> cases = {
        {"opening a workbook that does not exist",
         [](const extest::Home& home, QStringList& names) {
             names << u"nothere.xlsx"_s;
             return QStringList{messageOf([&] { xlsx::Workbook::open(home.file(u"nothere.xlsx"_s)); })};
         }},
        {"opening a file that is no workbook",
         [](const extest::Home& home, QStringList& names) {
             names << u"notes.xlsx"_s;
             writeBytes(home.file(u"notes.xlsx"_s), "just some notes");
             return QStringList{messageOf([&] { xlsx::Workbook::open(home.file(u"notes.xlsx"_s)); })};
         }},
        {"opening a workbook that is a broken zip",
         [](const extest::Home& home, QStringList& names) {
             names << u"broken.xlsx"_s;
             // Only the zip signature is real; the filler after it makes an archive that cannot be
             // read.
             writeBytes(home.file(u"broken.xlsx"_s), QByteArray("PK\x03\x04", 4) + QByteArray(200, 'x'));
             return QStringList{messageOf([&] { xlsx::Workbook::open(home.file(u"broken.xlsx"_s)); })};
         }},
        {"opening a workbook with a member damaged under its checksum",
         [](const extest::Home& home, QStringList& names) {
             names << u"crc.xlsx"_s << u"xl/workbook.xml"_s;
             writeCrcDamagedZip(home.file(u"crc.xlsx"_s), u"xl/workbook.xml"_s, QByteArray(300, 'w'));
             return QStringList{messageOf([&] { xlsx::Workbook::open(home.file(u"crc.xlsx"_s)); })};
         }},
        {"writing a workbook into a folder that does not exist",
         [](const extest::Home& home, QStringList& names) {
             names << u"t5.xlsx"_s;
             return QStringList{messageOf([&] { xlsx::Workbook::create().saveAs(home.file(u"nofolder/t5.xlsx"_s)); })};
         }},
        {"writing a workbook into a folder that is a file",
         [](const extest::Home& home, QStringList& names) {
             names << u"t5.xlsx"_s;
             writeBytes(home.file(u"plainfile"_s), "x");
             return QStringList{messageOf([&] { xlsx::Workbook::create().saveAs(home.file(u"plainfile/t5.xlsx"_s)); })};
         }},
        {"a cell outside the sheet",
         [](const extest::Home&, QStringList&) {
             // Two failures on a fresh workbook, a cell request and a sheet name it lacks; both
             // messages must be Chinese.
             return QStringList{messageOf([] { xlsx::Workbook::create().sheet(1).setText(0, 1, u"x"_s); }),
                                messageOf([] { xlsx::Workbook::create().sheet(u"没有"_s); })};
         }},
        {"a database file that is not a database",
         [](const extest::Home& home, QStringList& names) {
             // The full path is supplied because the database message may quote it.
             names << home.file(u"junk.db"_s);
             writeBytes(home.file(u"junk.db"_s), QByteArray(4096, 'j'));
             return QStringList{messageOf([&] {
                 db::Connection c(db::Settings{home.file(u"junk.db"_s), settings::glob().config.dbPassword});
                 c.scalar(u"SELECT 1"_s);
             })};
         }},
        {"importing a package that is not a zip",
         [](const extest::Home& home, QStringList& names) {
             names << home.file(u"damaged.zip"_s);
             writeBytes(home.file(u"damaged.zip"_s), QByteArray("PK\x03\x04", 4) + QByteArray(500, 'z'));
             return refusalLines(command(exchange::importCommand, home, {home.file(u"damaged.zip"_s)}));
         }},
        {"importing a package that does not exist",
         [](const extest::Home& home, QStringList& names) {
             names << home.file(u"missing.zip"_s);
             return refusalLines(command(exchange::importCommand, home, {home.file(u"missing.zip"_s)}));
         }},
        {"importing a package with a member damaged under its checksum",
         [](const extest::Home& home, QStringList& names) {
             names << home.file(u"crc.zip"_s) << u"ccdata.db"_s;
             writeCrcDamagedZip(home.file(u"crc.zip"_s), u"ccdata.db"_s, QByteArray(3000, 'd'));
             return refusalLines(command(exchange::importCommand, home, {home.file(u"crc.zip"_s)}));
         }},
        {"exporting without the data template",
         [](const extest::Home& home, QStringList& names) {
             // The template path and the .partial file next to the output are supplied, since the
             // export's failure may name either.
             names << home.file(u"template/SB.xlsx"_s) << home.file(u"out.xlsx"_s) + u".partial"_s;
             QFile::remove(home.file(u"template/SB.xlsx"_s));
             const CommandRun r = command(exchange::exchangeCommand, home, {u"export"_s, home.file(u"out.xlsx"_s)});
             return r.err.split(u'\n', Qt::SkipEmptyParts);
         }},
        {"exporting without the mapping",
         [](const extest::Home& home, QStringList& names) {
             names << u"configuration.xlsx"_s;
             QFile::remove(home.file(u"template/configuration.xlsx"_s));
             const CommandRun r = command(exchange::exchangeCommand, home, {u"export"_s, home.file(u"out.xlsx"_s)});
             return r.err.split(u'\n', Qt::SkipEmptyParts);
         }},
        {"importing a data workbook that does not exist",
         [](const extest::Home& home, QStringList& names) {
             // The folder is supplied as well, since the message may quote it.
             names << u"6-12.xlsx"_s << home.path();
             const CommandRun r = command(exchange::exchangeCommand, home, {u"import"_s, home.file(u"6-12.xlsx"_s)});
             return r.err.split(u'\n', Qt::SkipEmptyParts);
         }},
        {"importing a data workbook that is a broken zip",
         [](const extest::Home& home, QStringList& names) {
             names << u"bad.xlsx"_s << home.path();
             writeBytes(home.file(u"bad.xlsx"_s), QByteArray("PK\x03\x04", 4) + QByteArray(100, 'b'));
             const CommandRun r = command(exchange::exchangeCommand, home, {u"import"_s, home.file(u"bad.xlsx"_s)});
             return r.err.split(u'\n', Qt::SkipEmptyParts);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        extest::Home home;
        QStringList names;
        const QStringList lines = c.provoke(home, names);
        // A case that produced no line at all would otherwise pass unchecked.
        ASSERT_FALSE(lines.isEmpty());
        for (const QString& line : lines)
            EXPECT_EQ(notChinese(line, names), QString()) << line.toStdString();
    }
}

// The library's own words are not lost: they follow in brackets, after the
// Chinese that says what went wrong.
TEST(ChineseMessages, LibraryTextFollowsInBrackets) {
    extest::Home home;
    writeCrcDamagedZip(home.file(u"crc.xlsx"_s), u"xl/workbook.xml"_s, QByteArray(300, 'w'));
    const QString read = messageOf([&] { xlsx::Workbook::open(home.file(u"crc.xlsx"_s)); });
    // The Chinese words for the checksum failure come first, then the library's English in square
    // brackets.
    EXPECT_TRUE(read.contains(u"校验和错误 [CRC error]"_s)) << read.toStdString();

    const QString written = messageOf([&] { xlsx::Workbook::create().saveAs(home.file(u"nofolder/t5.xlsx"_s)); });
    EXPECT_TRUE(written.startsWith(u"无法写入“t5.xlsx”："_s)) << written.toStdString();
    // The message must end with a square bracket holding at least one Latin word of three or more
    // letters.
    EXPECT_TRUE(QRegularExpression(u"\\[[^\\]]*[A-Za-z]{3,}[^\\]]*\\]$"_s).match(written).hasMatch())
        << written.toStdString();

    writeCrcDamagedZip(home.file(u"crc.zip"_s), u"ccdata.db"_s, QByteArray(3000, 'd'));
    const CommandRun r = command(exchange::importCommand, home, {home.file(u"crc.zip"_s)});
    // A refused import returns 1.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains(u"压缩文件已损坏：校验和错误 [CRC error]"_s)) << r.out.toStdString();

    const QString missing = messageOf([&] { xlsx::Workbook::open(home.file(u"6-12.xlsx"_s)); });
    // A missing workbook gets a purely Chinese message with no bracket at all.
    EXPECT_EQ(missing, u"工作簿“6-12.xlsx”不存在"_s);
}
