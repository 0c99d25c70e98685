#pragma once
// An enterprise with two storage areas, warehouses with bays and cargo
// positions, and oil tanks, for the enterprise workbook and QR card tests;
// where written workbooks go; decoding QR pictures with zbarimg.
#include <pugixml.hpp>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "tests/entry/EntryFixture.h"
#include "tests/xlsx/WorkbookTestSupport.h"

namespace cardstest {

using namespace Qt::StringLiterals;

// The organisation code starts with 0, so a lost leading zero shows.
inline const QString kCode = u"012345678"_s;

using Values = testsupport::SampleEnterprise::Values;

inline testsupport::SampleEnterprise sampleEnterprise(const QString& code, const QString& name = u"示范粮库/东区"_s) {
    return testsupport::SampleEnterprise(code, {{u"qymc"_s, name},
                                                {u"xxdz"_s, u"示范路1号"_s},
                                                {u"qyxzmc"_s, u"国有企业"_s},
                                                {u"lsgx"_s, u"地方企业"_s},
                                                {u"yzbm"_s, u"010010"_s},
                                                {u"lxdh"_s, u"01012345678"_s},
                                                {u"jyywlxmc"_s, u"收储"_s},
                                                {u"fddbr"_s, u"法人甲"_s},
                                                {u"tbr"_s, u"填表乙"_s},
                                                {u"shr"_s, u"审核丙"_s},
                                                {u"tbsj"_s, u"2024-05-06 10:11:12"_s},
                                                {u"bzzj_gj"_s, 0},
                                                {u"bzzj_shi"_s, 1},
                                                {u"gnsx_wljd"_s, 1},
                                                {u"gnsx_zxlk"_s, 0},
                                                {u"gnsx_qt"_s, 1},
                                                {u"tdxz_hb"_s, 1200},
                                                {u"cyry"_s, 35},
                                                {u"ywglxt_y"_s, 1},
                                                {u"ccbgxt_y"_s, 0}});
}

// `system`: whether the area has a business management system; the
// enterprise has one when any of its areas has (the store sums them).
inline Values storageArea(const QString& kd, const QString& name, double lon, int system = 0) {
    return {{u"kdbm"_s, kd},  {u"kdmc"_s, name},   {u"qyjd"_s, lon},
            {u"qywd"_s, 0.0}, {u"tdxz_hb"_s, 600}, {u"ywglxt_y"_s, system}};
}

inline Values warehouse(const QString& kd, const QString& cf, const QString& type, double capacity, bool measured) {
    return {{u"kdbm"_s, kd},
            {u"cfbm"_s, cf},
            {u"cfmc"_s, u"仓"_s + kd + cf},
            {u"cflxbh"_s, type},
            {u"cfztbh"_s, u"01"_s},
            {u"szbj"_s, 0},
            {u"cfjgbh_dm"_s, u"01"_s},
            {u"cfjgbh_qt"_s, u"03"_s},
            {u"cfjgbh_wd"_s, u"02"_s},
            {u"zyywbh"_s, u"01"_s},
            {u"cfsyqkbh"_s, u"01"_s},
            {u"shjcr"_s, capacity},
            {u"jsjcw"_s, measured ? 1 : 0},
            {u"jxtf"_s, 0},
            {u"hlxz"_s, 0},
            {u"dwcl"_s, 0},
            {u"qtcl"_s, 0},
            {u"qtjs"_s, 0},
            {u"jsnd"_s, 2001}};
}

inline Values bay(const QString& kd, const QString& cf, const QString& aj) {
    return {{u"kdbm"_s, kd}, {u"cfbm"_s, cf}, {u"ajbh"_s, aj}, {u"ajmc"_s, u"廒"_s + aj}};
}

inline Values position(const QString& kd, const QString& cf, const QString& aj, const QString& hw) {
    return {{u"kdbm"_s, kd}, {u"cfbm"_s, cf}, {u"ajbh"_s, aj}, {u"hwbh"_s, hw}, {u"hwmc"_s, u"货位"_s + hw}};
}

inline Values tank(const QString& kd, const QString& yg, double capacity) {
    return {{u"kdbm"_s, kd},         {u"ygbm"_s, yg},        {u"ygmc"_s, u"罐"_s + kd + yg},
            {u"ygggbh"_s, u"02"_s},  {u"ygztbh"_s, u"01"_s}, {u"ygsyqkbh"_s, u"01"_s},
            {u"zyywbh"_s, u"01"_s},  {u"shjgr"_s, capacity}, {u"jrzz"_s, 1},
            {u"cwzz"_s, 0},          {u"ywzz"_s, 0},         {u"qtzz"_s, 0}};
}

// One row of enterprise `code` past the store: keys an import may carry and
// no editor accepts, or a bay without the cargo position the store adds.
inline void plantRaw(db::Connection& c, const QString& code, const QString& table, Values row) {
    row.insert(u"qyzzjgdm"_s, code);
    testsupport::SampleEnterprise::plantRawRow(c, table, row);
}

// Areas 001 and 002; three warehouses; six cargo positions; two tanks.
inline void wholeEnterprise(db::Connection& c, const QString& code = kCode) {
    sampleEnterprise(code)
        .storageArea(storageArea(u"002"_s, u"北库区"_s, 0.0, 1))  // saved first: the sheets must follow kdbm
        .storageArea(storageArea(u"001"_s, u"南库区"_s, 116.4))
        .warehouse(warehouse(u"001"_s, u"001"_s, u"01"_s, 1000, true))
        .warehouse(warehouse(u"001"_s, u"002"_s, u"02"_s, 500, false))
        .warehouse(warehouse(u"002"_s, u"001"_s, u"01"_s, 300, false))
        .bay(bay(u"001"_s, u"001"_s, u"001"_s))
        .cargoPosition(position(u"001"_s, u"001"_s, u"001"_s, u"01"_s))
        .cargoPosition(position(u"001"_s, u"001"_s, u"001"_s, u"02"_s))
        .bay(bay(u"001"_s, u"001"_s, u"002"_s))
        .cargoPosition(position(u"001"_s, u"001"_s, u"002"_s, u"01"_s))
        .bay(bay(u"001"_s, u"002"_s, u"001"_s))
        .cargoPosition(position(u"001"_s, u"002"_s, u"001"_s, u"01"_s))
        .bay(bay(u"002"_s, u"001"_s, u"001"_s))
        .cargoPosition(position(u"002"_s, u"001"_s, u"001"_s, u"01"_s))
        .cargoPosition(position(u"002"_s, u"001"_s, u"001"_s, u"02"_s))
        .tank(tank(u"001"_s, u"001"_s, 80))
        .tank(tank(u"002"_s, u"003"_s, 40))
        .plant(c);
}

// build/test-output/workbook/<name>, for people and the LibreOffice check.
inline QString output(const QString& name) { return wbtest::outputFile(name); }

inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The bytes a QR picture holds, as a scanner reads them.
inline QByteArray decodeQr(const QByteArray& png) {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"card.png"_s);
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(png);
    f.close();
    QProcess zbar;
    zbar.start(u"zbarimg"_s, {u"--quiet"_s, u"--raw"_s, u"-Sbinary"_s, file});
    zbar.waitForFinished(30000);
    QByteArray out = zbar.readAllStandardOutput();
    if (out.endsWith('\n'))
        out.chop(1);
    return out;
}

// Pictures of the first sheet by the cell their top-left corner is in.
inline QMap<QPair<int, int>, QByteArray> picturesByCell(const QString& workbook) {
    const auto parts = wbtest::readZip(workbook);
    QMap<QPair<int, int>, QByteArray> pictures;
    const auto drawing = parts.find("xl/drawings/drawing1.xml");
    if (drawing == parts.end())
        return pictures;
    pugi::xml_document rels, doc;
    rels.load_string(parts.at("xl/drawings/_rels/drawing1.xml.rels").c_str());
    doc.load_string(drawing->second.c_str());
    std::map<std::string, std::string> media;
    for (pugi::xml_node r : rels.document_element().children())
        media[r.attribute("Id").value()] = "xl/" + std::string(r.attribute("Target").value()).substr(3);
    for (pugi::xpath_node a : doc.select_nodes("//*[local-name()='twoCellAnchor']")) {
        const pugi::xml_node from = a.node().select_node("*[local-name()='from']").node();
        const int col = from.select_node("*[local-name()='col']").node().text().as_int() + 1;
        const int row = from.select_node("*[local-name()='row']").node().text().as_int() + 1;
        const std::string embed = a.node().select_node(".//*[local-name()='blip']").node().attribute("r:embed").value();
        pictures[{row, col}] = QByteArray::fromStdString(parts.at(media.at(embed)));
    }
    return pictures;
}

inline bool haveZbar() { return !QStandardPaths::findExecutable(u"zbarimg"_s).isEmpty(); }

}  // namespace cardstest
