/*
 * Builds the data and helpers that the oil-tank window tests share. TankTest's constructor plants
 * one enterprise row and two storage-area rows in the same region. Its helpers then write tank
 * rows, read them back together with the area and enterprise totals, and place or read photo files
 * under the program folder. fillValid and choose work on a TankEditor's fields, so a test can fill
 * the form and then change single fields before saving.
 */
#pragma once
// Shared by the oil-tank window tests: an enterprise with two storage areas
// in 东城区, tanks written straight into the database, and a tank editor
// filled so that every check passes.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>

#include "entry/StorageAreaRef.h"
#include "entry/TankEditor.h"
#include "fields/NewDES.h"
#include "tests/entry/EntryFixture.h"

namespace ygtest {

inline const QString kQiye = QStringLiteral("12345678X");
inline const QString kArea = QStringLiteral("001");
inline const QString kOtherArea = QStringLiteral("002");
inline const QString kRegion = QStringLiteral("110101");
// A relative folder with forward slashes, used to build paths on disk; storePhotoFile returns the
// same place in backslash form.
inline const QString kPhotoFolder = QStringLiteral("upload/images/北京市/市辖区/东城区/");

inline QString s(const char* text) { return QString::fromUtf8(text); }

inline void choose(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text);
    // ASSERT_GE returns only from choose, so a missing item fails the test while the caller keeps
    // running with the combo unchanged.
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
}

// Every check passes: no photo, so the remark gives the reason.
inline void fillValid(entry::TankEditor& f, const QString& number = QStringLiteral("001"),
                      const QString& name = s("一号罐")) {
    auto& t = f.fields();
    t.setText(QStringLiteral("ygbm"), number);
    t.setText(QStringLiteral("ygmc"), name);
    t.setText(QStringLiteral("jsnd"), QStringLiteral("1998"));
    choose(t.comboBox(QStringLiteral("ygggmc")), s("500-1000吨"));
    t.setText(QStringLiteral("shjgr"), QStringLiteral("800"));
    choose(t.comboBox(QStringLiteral("ygztmc")), s("完好可用"));
    choose(t.comboBox(QStringLiteral("ygsyqkmc")), s("已装油"));
    choose(t.comboBox(QStringLiteral("zyywmc")), s("储备"));
    t.setText(QStringLiteral("remark"), s("照片尚未拍摄"));
}

class TankTest : public entrytest::EntryTest {
  protected:
    TankTest() {
        testsupport::SampleEnterprise::plantRawRow(c, QStringLiteral("tz_qiye"),
                             {{QStringLiteral("qyzzjgdm"), kQiye}, {QStringLiteral("qymc"), s("测试粮库")}});
        // Both areas share the enterprise and the region and differ only in code and name, e.g.
        // 东库区001 and 东库区002.
        for (const QString& kdbm : {kArea, kOtherArea})
            testsupport::SampleEnterprise::plantRawRow(c, QStringLiteral("tz_kudian"),
                                 {{QStringLiteral("qyzzjgdm"), kQiye},
                                  {QStringLiteral("kdbm"), kdbm},
                                  {QStringLiteral("kdmc"), s("东库区") + kdbm},
                                  {QStringLiteral("xzqhdm"), kRegion}});
    }

    entry::StorageAreaRef area(const QString& kdbm = kArea) const { return {kQiye, kdbm, kRegion}; }

    void storeTank(const QString& number, const QString& name, const QVariant& capacity,
                   const QMap<QString, QVariant>& more = {}, const QString& kdbm = kArea) {
        QMap<QString, QVariant> v{{QStringLiteral("qyzzjgdm"), kQiye},
                                  {QStringLiteral("kdbm"), kdbm},
                                  {QStringLiteral("ygbm"), number},
                                  {QStringLiteral("ygmc"), name},
                                  {QStringLiteral("shjgr"), capacity}};
        // insert replaces a key that is already set, so more can override the base columns as well
        // as add new ones.
        for (auto it = more.begin(); it != more.end(); ++it)
            v.insert(it.key(), it.value());
        testsupport::SampleEnterprise::plantRawRow(c, QStringLiteral("tz_youguan"), v);
    }

    db::Row tank(const QString& number, const QString& kdbm = kArea) {
        const auto rows =
            c.query(QStringLiteral("SELECT * FROM tz_youguan WHERE qyzzjgdm = ? AND kdbm = ? AND ygbm = ?"),
                    {kQiye, kdbm, number});
        // An absent tank gives an empty Row, which tests check through its size.
        return rows.isEmpty() ? db::Row() : rows.first();
    }
    // Counts the tanks of every area, not only kArea.
    int tankCount() { return c.scalar(QStringLiteral("SELECT count(*) FROM tz_youguan")).toInt(); }
    // Returned as a QVariant so that a NULL total stays visible to isNull instead of reading as 0.
    QVariant areaTotal(const QString& kdbm = kArea) {
        return c.scalar(QStringLiteral("SELECT ygzcr FROM tz_kudian WHERE qyzzjgdm = ? AND kdbm = ?"), {kQiye, kdbm});
    }
    QVariant enterpriseTotal() {
        return c.scalar(QStringLiteral("SELECT ygzcr FROM tz_qiye WHERE qyzzjgdm = ?"), {kQiye});
    }

    // A stored photo file below the program folder; returns its stored path.
    QString storePhotoFile(const QString& fileName, const QByteArray& bytes) {
        // The folder does not exist beforehand, so it is created first; the file then holds
        // exactly bytes.
        QDir().mkpath(home.file(kPhotoFolder));
        QFile f(home.file(kPhotoFolder + fileName));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        // The stored form uses backslashes, while the file itself was written through the
        // forward-slash path.
        return QStringLiteral("upload\\images\\北京市\\市辖区\\东城区\\") + fileName;
    }
    QByteArray fileBytes(const QString& relative) {
        QFile f(home.file(relative));
        // A missing or unreadable file gives an empty array, so tests can compare contents after a
        // delete.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

}  // namespace ygtest
