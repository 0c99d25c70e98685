#pragma once
// Helpers for the workbook engine tests: where written files go (so a person
// can open them), and building small packages by hand in the shapes other
// producers write.
#include <QDir>
#include <QStringList>
#include <ostream>
#include <QString>
#include <map>
#include <string>

#include "support/TestHome.h"
#include "xlsx/Packager.h"

// Readable failure messages for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << l.join(u'|').toStdString(); }

namespace wbtest {

// build/test-output/workbook/<name>, replaced on every run.
inline QString outputFile(const QString& name) {
    const QString path = testsupport::outputFolder(QStringLiteral("workbook")) + name;
    QFile::remove(path);
    return path;
}

inline QString fixture(const QString& name) {
    return QStringLiteral(SKELVAR_SOURCE_DIR) + QStringLiteral("/tests/exchange/fixtures/") + name;
}

// Writes the given parts as a zip file.
inline void writeZip(const QString& path, const std::map<std::string, std::string>& parts) {
    std::vector<xlsx::PackagePart> list;
    for (const auto& [name, data] : parts)
        list.push_back({name, &data});
    QFile::remove(path);
    xlsx::writePackage(path, list);
}

inline std::map<std::string, std::string> readZip(const QString& path) { return xlsx::readPackage(path); }

inline const char* kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "<Override PartName=\"/xl/sharedStrings.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
    "</Types>";

inline const char* kRootRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/>"
    "</Relationships>";

// A one-sheet package around the given sheet, shared strings and styles
// parts; `prefix` writes the main namespace with a prefix ("x:"), as the
// .NET SDK does.
inline std::map<std::string, std::string> package(const std::string& sheetData, const std::string& sst,
                                                  const std::string& styles, const std::string& prefix = "") {
    const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string decl =
        prefix.empty() ? "xmlns=\"" + ns + "\"" : "xmlns:" + prefix.substr(0, prefix.size() - 1) + "=\"" + ns + "\"";
    std::map<std::string, std::string> p;
    p["[Content_Types].xml"] = kContentTypes;
    p["_rels/.rels"] = kRootRels;
    p["xl/workbook.xml"] = "<?xml version=\"1.0\"?><" + prefix + "workbook " + decl +
                           " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><" +
                           prefix + "sheets><" + prefix + "sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></" +
                           prefix + "sheets></" + prefix + "workbook>";
    p["xl/_rels/workbook.xml.rels"] =
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"/xl/worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/>"
        "<Relationship Id=\"rId3\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
        "Target=\"sharedStrings.xml\"/>"
        "</Relationships>";
    p["xl/worksheets/sheet1.xml"] = "<?xml version=\"1.0\"?><" + prefix + "worksheet " + decl + "><" + prefix +
                                    "sheetData>" + sheetData + "</" + prefix + "sheetData></" + prefix + "worksheet>";
    p["xl/sharedStrings.xml"] =
        "<?xml version=\"1.0\"?><" + prefix + "sst " + decl + ">" + sst + "</" + prefix + "sst>";
    p["xl/styles.xml"] =
        "<?xml version=\"1.0\"?><" + prefix + "styleSheet " + decl + ">" + styles + "</" + prefix + "styleSheet>";
    return p;
}

}  // namespace wbtest
