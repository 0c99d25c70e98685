/*
 * Gives StorageAreaTest, built on EntryTest, whose helpers write rows on its connection c through
 * plantRawRow and read them back with storedValue. Photo paths kept in rows use backslashes
 * relative to the test home, and fileOf turns such a path into a real file below home so tests can
 * compare a stored path with the bytes of the file it names. storeArea writes its plan file before
 * the row, so a loaded area always points to a file that exists.
 */
#pragma once
// Shared by the storage-area window tests: an enterprise with storage areas,
// warehouses and tanks written straight into the database, real JPEG files
// to choose, and the stored photo files.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include "tests/entry/EntryFixture.h"

namespace kdtest {

using entrytest::lastMessage;

// The enterprise code used by default in every helper here.
inline const QString kEnterprise = QStringLiteral("12345678X");
inline const QString kOther = QStringLiteral("87654321Y");

class StorageAreaTest : public entrytest::EntryTest {
  public:
    // The ini text is handed to EntryTest unchanged; empty by default.
    explicit StorageAreaTest(const QString& ini = {}) : EntryTest(ini) {}

    // zdmj 77 and cfzcr 999 are the values the roll-up tests expect to see replaced, or kept when
    // a save fails.
    void storeEnterprise(const QString& code = kEnterprise) {
        testsupport::SampleEnterprise::plantRawRow(c, QStringLiteral("tz_qiye"),
                  {{QStringLiteral("qyzzjgdm"), code},
                   {QStringLiteral("qymc"), QStringLiteral("企业") + code},
                   {QStringLiteral("xzqhdm"), QStringLiteral("130102")},
                   {QStringLiteral("zdmj"), 77},
                   {QStringLiteral("cfzcr"), 999}});
    }
    // A storage area that passes every check when loaded into the editor.
    void storeArea(const QString& kdbm, QMap<QString, QVariant> extra = {}, const QString& code = kEnterprise) {
        // Default columns for one area; every check can pass on them once the plan sketch path
        // below is present.
        QMap<QString, QVariant> row = {
            {QStringLiteral("qyzzjgdm"), code},
            {QStringLiteral("kdbm"), kdbm},
            {QStringLiteral("kdmc"), QStringLiteral("库区") + kdbm},
            {QStringLiteral("yzbm"), QStringLiteral("050000")},
            {QStringLiteral("sheng"), QStringLiteral("河北省")},
            {QStringLiteral("shi"), QStringLiteral("石家庄市")},
            {QStringLiteral("xian"), QStringLiteral("长安区")},
            {QStringLiteral("xzqhdm"), QStringLiteral("130102")},
            {QStringLiteral("xxdz"), QStringLiteral("河北省石家庄市长安区")},
            {QStringLiteral("remark"), QStringLiteral("入口照片暂缺")},
            {QStringLiteral("kdsypath"), storedPhoto(kdbm + QStringLiteral("_p.jpg"), "plan")},
            {QStringLiteral("kqh"), 1},
            {QStringLiteral("zdmj"), 30},
            {QStringLiteral("tdxz_hb"), 10},
            {QStringLiteral("tdxz_cr"), 10},
            {QStringLiteral("tdxz_qt"), 10},
            {QStringLiteral("tlzyx"), 0},
            {QStringLiteral("yxcd"), 0},
            {QStringLiteral("hgsbsl"), 0},
            {QStringLiteral("hgnl"), 0},
            {QStringLiteral("jsnl"), 0},
            {QStringLiteral("js_tl"), 0},
            {QStringLiteral("js_gl"), 0},
            {QStringLiteral("js_sl"), 0},
            {QStringLiteral("js_qt"), 0},
            {QStringLiteral("fsnl"), 0},
            {QStringLiteral("fs_tl"), 0},
            {QStringLiteral("fs_gl"), 0},
            {QStringLiteral("fs_sl"), 0},
            {QStringLiteral("fs_qt"), 0}};
        // Extra entries replace defaults with the same key or add new columns.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            row.insert(it.key(), it.value());
        testsupport::SampleEnterprise::plantRawRow(c, QStringLiteral("tz_kudian"), row);
    }
    // Always under kEnterprise; capacity goes into shjcr, which the area save sums into its cfzcr.
    void storeWarehouse(const QString& kdbm, const QString& cfbm, double capacity, const QString& photo = {}) {
        testsupport::SampleEnterprise::plantRawRow(c, QStringLiteral("tz_cangfang"),
                  {{QStringLiteral("qyzzjgdm"), kEnterprise},
                   {QStringLiteral("kdbm"), kdbm},
                   {QStringLiteral("cfbm"), cfbm},
                   {QStringLiteral("shjcr"), capacity},
                   {QStringLiteral("cfzppath"), photo}});
    }
    // A file below upload/images holding `content`; its stored relative path.
    QString storedPhoto(const QString& name, const QByteArray& content) {
        // The same backslash form the editor stores, so tests can compare it with stored paths.
        const QString stored = QStringLiteral("upload\\images\\") + name;
        QFile file(fileOf(stored));
        QDir().mkpath(QFileInfo(file).path());
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return stored;
    }
    // Takes its argument by value, since replace changes the string in place.
    QString fileOf(QString stored) const { return home.file(stored.replace(QLatin1Char('\\'), QLatin1Char('/'))); }
    QByteArray bytesOf(const QString& stored) const {
        QFile file(fileOf(stored));
        // A file that cannot be opened gives empty bytes, so it never equals content such as
        // "plan".
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A real JPEG outside the program folder, as the clerk would choose it.
    QString jpeg(const QString& name, const QColor& colour = Qt::red) {
        // A solid 64 by 48 image; the fill colour lets tests tell chosen files apart by their
        // bytes.
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = home.file(QStringLiteral("chosen/") + name);
        QDir().mkpath(QFileInfo(path).path());
        // Saved as JPEG whatever the name's suffix.
        image.save(path, "JPG");
        return path;
    }
    QVariant storedValue(const QString& table, const QString& column, const QString& kdbm = {},
                         const QString& code = kEnterprise) {
        // Without an area code the query selects on the enterprise alone, as used for tz_qiye;
        // table and column are pasted into the SQL text while the codes are bound.
        if (kdbm.isEmpty())
            return c.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE qyzzjgdm = ?").arg(column, table), {code});
        return c.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE qyzzjgdm = ? AND kdbm = ?").arg(column, table),
                        {code, kdbm});
    }
};

}  // namespace kdtest
