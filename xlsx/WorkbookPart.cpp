// The package as a whole: which part is the workbook, its sheets, styles and
// shared strings; writing them back with every part we do not model kept as
// it was read (themes, printer settings, document properties, pictures).
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <deque>
#include <set>

#include "xlsx/BookModel.h"
#include "xlsx/Error.h"
#include "xlsx/Packager.h"
#include "xlsx/XmlDom.h"

namespace xlsx {

namespace {

// The schema order of the workbook element's children. ensureOrderedChild uses it to put a missing
// element such as calcPr or bookViews in its proper place.
constexpr std::string_view kWorkbookOrder[] = {"fileVersion",    "fileSharing",
                                               "workbookPr",     "workbookProtection",
                                               "bookViews",      "sheets",
                                               "functionGroups", "externalReferences",
                                               "definedNames",   "calcPr",
                                               "oleSize",        "customWorkbookViews",
                                               "pivotCaches",    "smartTagPr",
                                               "smartTagTypes",  "webPublishing",
                                               "fileRecoveryPr", "webPublishObjects",
                                               "extLst"};

// A minimal workbook with an empty sheet list and one view on the first tab. The sheet entries are
// filled in by writeSheetList when the book is rendered.
const char* kNewWorkbook =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<workbookPr/><bookViews><workbookView activeTab=\"0\"/></bookViews><sheets/><calcPr "
    "calcId=\"191029\"/></workbook>";

// Moving the data out and erasing the entry leaves only the parts that are not modelled in the
// map, and those are written back as they were read. A missing part is an error naming the file
// and the part.
std::string takePart(std::map<std::string, std::string>& parts, const std::string& name, const QString& file) {
    auto it = parts.find(name);
    if (it == parts.end())
        throw Error(QStringLiteral("工作簿“%1”不完整：缺少部件 %2").arg(file, QString::fromStdString(name)));
    std::string data = std::move(it->second);
    parts.erase(it);
    return data;
}

QString qs(const char* s) { return QString::fromUtf8(s); }

// A reference to a sheet inside a formula text: 'My sheet'!A1 or Sheet1!A1.
QString quotedSheet(const QString& name) {
    // Apostrophes are doubled inside the quotes: Bob's becomes 'Bob''s'.
    QString q = name;
    q.replace(QStringLiteral("'"), QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

// Formula texts name sheets as 'My sheet'!A1 or Sheet1!A1.
QString replaceSheetRefs(QString text, const QString& oldName, const QString& newName) {
    // The quoted form is replaced first.
    text.replace(quotedSheet(oldName) + u'!', quotedSheet(newName) + u'!');
    // The unquoted name matches only at the start or after a character that cannot belong to a
    // sheet name, so "Sheet1!" inside "MySheet1!" stays as it is. The name is escaped so its
    // characters match literally. Example: "Sheet1!$A$1:$J$9" renamed to "Sheet1 (2)" becomes
    // "'Sheet1 (2)'!$A$1:$J$9".
    text.replace(QRegularExpression(QStringLiteral("(^|[^A-Za-z0-9_.'\\x{80}-\\x{10FFFF}])") +
                                    QRegularExpression::escape(oldName) + QStringLiteral("!")),
                 QStringLiteral("\\1") + quotedSheet(newName) + u'!');
    return text;
}

}  // namespace

std::string Workbook::Impl::freePartName(const std::string& stem, const std::string& extension) {
    // Looking on from the last number given keeps a sheet of thousands of
    // pictures from testing every earlier name again for each new one.
    int& n = lastPartNumber[stem + extension];
    for (;;) {
        const std::string name = stem + std::to_string(++n) + extension;
        if (!parts.count(name) && !reserved.count(name))
            return name;
    }
}

std::unique_ptr<Worksheet> Workbook::Impl::makeSheet() {
    auto impl = std::make_unique<SheetImpl>();
    // Every sheet points back at its book, so sheet operations can reach the shared styles,
    // strings and parts.
    impl->book = this;
    return std::unique_ptr<Worksheet>(new Worksheet(std::move(impl)));
}

std::unique_ptr<Workbook::Impl> newPackage() {
    auto book = std::make_unique<Workbook::Impl>();
    // Worksheet relationships and overrides are added when the book is rendered; only the
    // workbook, styles and shared-strings parts are registered here.
    dom::parse(book->workbook, kNewWorkbook, book->workbookPart);
    book->types.setOverride(book->workbookPart, ctype::kWorkbook);
    book->types.setOverride(book->stylesPart, ctype::kStyles);
    book->types.setOverride(book->sharedStringsPart, ctype::kSharedStrings);
    Relationships root;
    root.add(reltype::kOfficeDocument, book->workbookPart);
    book->parts["_rels/.rels"] = root.toXml();
    book->workbookRels.add(reltype::kStyles, relativeTarget(book->workbookPart, book->stylesPart));
    book->workbookRels.add(reltype::kSharedStrings, relativeTarget(book->workbookPart, book->sharedStringsPart));
    return book;
}

std::unique_ptr<Workbook::Impl> loadPackage(const QString& path) {
    // The path is set after loading succeeds, so save() later writes back to the same absolute
    // path.
    auto book = loadParts(readPackage(path), QFileInfo(path).fileName());
    book->path = path;
    return book;
}

std::unique_ptr<Workbook::Impl> loadParts(std::map<std::string, std::string> parts, const QString& file) {
    auto book = std::make_unique<Workbook::Impl>();
    auto ctIt = parts.find("[Content_Types].xml");
    if (ctIt == parts.end())
        throw Error(QStringLiteral("文件“%1”不是工作簿（缺少内容类型）").arg(file));
    // The parts that define the package structure are taken out of the map. What is left is
    // carried along and written back unchanged.
    book->types = ContentTypes::parse(ctIt->second);
    parts.erase(ctIt);

    auto rootRels = parts.find("_rels/.rels");
    if (rootRels == parts.end())
        throw Error(QStringLiteral("文件“%1”不是工作簿（缺少包关系）").arg(file));
    const Relationships root = Relationships::parse(rootRels->second, rootRels->first);
    const Relationship* office = root.firstOfType("officeDocument");
    if (!office)
        throw Error(QStringLiteral("文件“%1”不是工作簿（缺少主文档）").arg(file));
    // The workbook part is found through the package's officeDocument relationship and not by a
    // fixed name.
    book->workbookPart = resolveTarget("", office->target);

    dom::parse(book->workbook, takePart(parts, book->workbookPart, file), book->workbookPart);
    pugi::xml_node wb = book->workbook.document_element();
    if (dom::localName(wb) != "workbook")
        throw Error(QStringLiteral("文件“%1”不是电子表格工作簿").arg(file));
    const std::string wbRelsPart = relsPartOf(book->workbookPart);
    // A workbook without its relationships part fails here, through takePart.
    book->workbookRels = Relationships::parse(takePart(parts, wbRelsPart, file), wbRelsPart);

    if (const Relationship* r = book->workbookRels.firstOfType("styles")) {
        book->stylesPart = resolveTarget(book->workbookPart, r->target);
        // A styles relationship whose part is absent leaves the styles as constructed, and they
        // are written to that part on save.
        if (parts.count(book->stylesPart))
            book->styles.load(takePart(parts, book->stylesPart, file), book->stylesPart);
    } else {
        book->workbookRels.add(reltype::kStyles, relativeTarget(book->workbookPart, book->stylesPart));
        book->types.setOverride(book->stylesPart, ctype::kStyles);
    }
    std::vector<uint32_t> sst;
    if (const Relationship* r = book->workbookRels.firstOfType("sharedStrings")) {
        book->sharedStringsPart = resolveTarget(book->workbookPart, r->target);
        if (parts.count(book->sharedStringsPart))
            sst = readSharedStrings(takePart(parts, book->sharedStringsPart, file), book->strings);
    } else {
        book->workbookRels.add(reltype::kSharedStrings, relativeTarget(book->workbookPart, book->sharedStringsPart));
        book->types.setOverride(book->sharedStringsPart, ctype::kSharedStrings);
    }
    // The calculation chain lists formula cells by position; after changes it
    // would be wrong, and the spreadsheet rebuilds it anyway.
    while (const Relationship* r = book->workbookRels.firstOfType("calcChain")) {
        parts.erase(resolveTarget(book->workbookPart, r->target));
        book->workbookRels.remove(std::string(r->id));
    }
    if (pugi::xml_node pr = dom::child(wb, "workbookPr"))
        book->date1904 = pr.attribute("date1904").as_bool();

    // From here on the sheets take their parts out of book->parts itself.
    book->parts = std::move(parts);
    pugi::xml_node sheets = dom::child(wb, "sheets");
    for (pugi::xml_node s = sheets.first_child(); s; s = s.next_sibling()) {
        // Other children of the sheets element are skipped.
        if (dom::localName(s) != "sheet")
            continue;
        auto sheet = book->makeSheet();
        SheetImpl& si = sheet->impl();
        si.name = qs(s.attribute("name").value());
        si.sheetId = s.attribute("sheetId").as_uint();
        si.state = s.attribute("state").value();
        si.relId = dom::attribute(s, "id").value();
        const Relationship* rel = book->workbookRels.byId(si.relId);
        if (!rel)
            throw Error(QStringLiteral("工作簿“%1”的工作表“%2”缺少内容").arg(file, si.name));
        if (!isRelType(rel->type, "worksheet"))
            throw Error(QStringLiteral("工作簿“%1”的工作表“%2”是图表或对话框工作表，无法读取").arg(file, si.name));
        si.part = resolveTarget(book->workbookPart, rel->target);
        // The sheet's part name is reserved so that freePartName never hands it out.
        book->reserved.insert(si.part);
        const std::string xml = takePart(book->parts, si.part, file);
        // The sheet's own relationships part is taken out of the carried parts and rewritten from
        // si.rels on save.
        if (auto r = book->parts.find(relsPartOf(si.part)); r != book->parts.end()) {
            si.rels = Relationships::parse(r->second, r->first);
            book->parts.erase(r);
        }
        try {
            loadWorksheet(si, xml, sst);
        } catch (const DamagedCell&) {
            throw;
        } catch (const Error& e) {
            throw Error(QStringLiteral("工作簿“%1”的工作表“%2”：%3").arg(file, si.name, e.message()));
        }
        book->sheets.push_back(std::move(sheet));
    }
    if (book->sheets.empty())
        throw Error(QStringLiteral("工作簿“%1”中没有工作表").arg(file));
    if (pugi::xml_node v = dom::child(dom::child(wb, "bookViews"), "workbookView"))
        book->active = std::clamp(v.attribute("activeTab").as_int(0), 0, int(book->sheets.size()) - 1);
    return book;
}

void savePackage(Workbook::Impl& book, const QString& path) {
    if (book.readOnly)
        throw Error(QStringLiteral("旧格式（.xls）的工作簿只能读取，不能保存"));
    // Everything is rendered before anything is written. The path and the clean state change only
    // after writePackage returns, so a failed write leaves the book unsaved.
    const RenderedPackage package = renderPackage(book);
    writePackage(path, package.parts);
    book.path = path;
    book.dirty = false;
}

namespace {

using GeneratedParts = std::map<std::string, std::string>;

// Shared strings: only texts still in use, numbered in first-use order. The
// result maps each pooled text to its number in the written part.
std::vector<uint32_t> renderSharedStrings(const Workbook::Impl& book, GeneratedParts& generated) {
    // Entries of the pool that no cell uses keep UINT32_MAX. Example: pool [a, b, c] and cells
    // using c, a, c give used [2, 0], remap[2] = 0, remap[0] = 1 and three references.
    std::vector<uint32_t> remap(book.strings.size(), UINT32_MAX);
    std::vector<uint32_t> used;
    size_t references = 0;
    for (const auto& ws : book.sheets)
        for (const Row& r : ws->impl().rows)
            for (const Cell& c : r.cells)
                if (c.kind == CellKind::String && !c.formula) {
                    ++references;
                    if (remap[c.v.string] == UINT32_MAX) {
                        remap[c.v.string] = uint32_t(used.size());
                        used.push_back(c.v.string);
                    }
                }
    generated[book.sharedStringsPart] = writeSharedStrings(book.strings, used, references);
    return remap;
}

void renderSheet(Workbook::Impl& book, SheetImpl& s, const std::vector<uint32_t>& remap, bool active,
                 GeneratedParts& generated) {
    // A new or copied sheet, or one whose relationship is gone, gets a fresh worksheet
    // relationship here, before the sheet list is written.
    if (s.relId.empty() || !book.workbookRels.byId(s.relId))
        s.relId = book.workbookRels.add(reltype::kWorksheet, relativeTarget(book.workbookPart, s.part));
    generated[s.part] = saveWorksheet(s, remap, active);
    book.types.setOverride(s.part, ctype::kWorksheet);
    // A sheet with no relationships gets no relationships part, so an old one read from the file
    // is no longer reached.
    if (!s.rels.empty())
        generated[relsPartOf(s.part)] = s.rels.toXml();
    if (s.drawing) {
        generated[s.drawingPart] = dom::serialize(*s.drawing);
        if (!s.drawingRels.empty())
            generated[relsPartOf(s.drawingPart)] = s.drawingRels.toXml();
    }
}

// Sheets, their relationships and drawings; relationships of deleted sheets go.
void renderSheets(Workbook::Impl& book, const std::vector<uint32_t>& remap, GeneratedParts& generated) {
    std::set<std::string> sheetRelIds;
    uint32_t maxSheetId = 0;
    // New sheets get ids above the highest one in use: existing ids 1 and 3 give the next new
    // sheet 4.
    for (const auto& ws : book.sheets)
        maxSheetId = std::max(maxSheetId, ws->impl().sheetId);
    for (size_t i = 0; i < book.sheets.size(); ++i) {
        SheetImpl& s = book.sheets[i]->impl();
        if (!s.sheetId)
            s.sheetId = ++maxSheetId;
        renderSheet(book, s, remap, int(i) == book.active, generated);
        sheetRelIds.insert(s.relId);
    }
    // Ids are gathered first and removed afterwards, so the list is not changed while it is being
    // walked. Once a deleted sheet's relationship is gone, its parts are no longer reachable and
    // are left out of the package.
    std::vector<std::string> stale;
    for (const Relationship& r : book.workbookRels.all())
        if (isRelType(r.type, "worksheet") && !sheetRelIds.count(r.id))
            stale.push_back(r.id);
    for (const std::string& id : stale)
        book.workbookRels.remove(id);
}

void writeSheetList(const Workbook::Impl& book, pugi::xml_node wb) {
    // Uses whatever prefix the workbook already declares for the relationships namespace, with "r"
    // as the fallback.
    const std::string r = dom::namespacePrefix(wb, dom::kRelNs, "r");
    pugi::xml_node sheets = dom::ensureOrderedChild(wb, "sheets", kWorkbookOrder, std::size(kWorkbookOrder));
    // The list is rebuilt in book order each time, so deleted, added, copied and renamed sheets
    // show up as they are.
    while (sheets.first_child())
        sheets.remove_child(sheets.first_child());
    for (const auto& ws : book.sheets) {
        const SheetImpl& s = ws->impl();
        pugi::xml_node e = dom::appendChild(sheets, "sheet");
        e.append_attribute("name") = s.name.toUtf8().constData();
        e.append_attribute("sheetId") = s.sheetId;
        // An empty state means a visible sheet, and the attribute is left out.
        if (!s.state.empty())
            e.append_attribute("state") = s.state.c_str();
        e.append_attribute((r + "id").c_str()) = s.relId.c_str();
    }
}

void writeActiveTab(const Workbook::Impl& book, pugi::xml_node wb) {
    pugi::xml_node views = dom::ensureOrderedChild(wb, "bookViews", kWorkbookOrder, std::size(kWorkbookOrder));
    pugi::xml_node view = dom::child(views, "workbookView");
    if (!view)
        view = dom::appendChild(views, "workbookView");
    if (!view.attribute("activeTab"))
        view.append_attribute("activeTab");
    view.attribute("activeTab") = book.active;
    // A firstSheet beyond the sheet count, possible after deletions, is removed.
    if (view.attribute("firstSheet").as_int() >= int(book.sheets.size()))
        view.remove_attribute("firstSheet");
}

// Cells under formulas may have changed: the spreadsheet recalculates on opening.
void writeCalculation(pugi::xml_node wb) {
    pugi::xml_node calc = dom::ensureOrderedChild(wb, "calcPr", kWorkbookOrder, std::size(kWorkbookOrder));
    if (!calc.attribute("fullCalcOnLoad"))
        calc.append_attribute("fullCalcOnLoad");
    calc.attribute("fullCalcOnLoad") = "1";
}

// The workbook part: its sheet list, active tab and recalculation.
void renderWorkbookPart(Workbook::Impl& book, GeneratedParts& generated) {
    pugi::xml_node wb = book.workbook.document_element();
    writeSheetList(book, wb);
    writeActiveTab(book, wb);
    writeCalculation(wb);
    // An empty definedNames element, left after the last names were removed with their sheet, is
    // removed.
    if (pugi::xml_node dn = dom::child(wb, "definedNames"); dn && !dn.first_child())
        wb.remove_child(dn);
    generated[book.workbookPart] = dom::serialize(book.workbook);
    generated[relsPartOf(book.workbookPart)] = book.workbookRels.toXml();
}

// Only parts reachable from the package root are written: parts of deleted
// sheets and replaced drawings fall away by themselves. Appends them to
// `out` in the order found and returns the names of the non-relationship parts.
std::vector<std::string> collectReachableParts(const Workbook::Impl& book, const GeneratedParts& generated,
                                               std::vector<PackagePart>& out) {
    // Generated data takes precedence over the stored part of the same name, so a rewritten part
    // replaces the copy that was read.
    auto data = [&](const std::string& name) -> const std::string* {
        if (auto it = generated.find(name); it != generated.end())
            return &it->second;
        if (auto it = book.parts.find(name); it != book.parts.end())
            return &it->second;
        return nullptr;
    };
    std::vector<std::string> reached;
    std::set<std::string> seen;
    // A breadth-first walk from the package relationships. The out list holds pointers into
    // generated and book.parts, so both maps must outlive any use of the list.
    std::deque<std::pair<std::string, std::string>> queue;  // (source part, rels part)
    queue.emplace_back("", "_rels/.rels");
    while (!queue.empty()) {
        const auto [source, relsName] = queue.front();
        queue.pop_front();
        const std::string* relsData = data(relsName);
        // A part without a relationships part has nothing to follow.
        if (!relsData)
            continue;
        out.push_back({relsName, relsData});
        Relationships rels;
        try {
            rels = Relationships::parse(*relsData, relsName);
        } catch (const Error&) {
            continue;  // a damaged part we never changed is written back as it came
        }
        for (const Relationship& rel : rels.all()) {
            if (rel.external)
                continue;
            std::string target;
            try {
                target = resolveTarget(source, rel.target);
            } catch (const Error&) {
                continue;
            }
            // A target reached twice is written once. This also stops cycles, since only new
            // targets are queued.
            if (!seen.insert(target).second)
                continue;
            const std::string* d = data(target);
            if (!d)
                continue;
            out.push_back({target, d});
            reached.push_back(target);
            queue.emplace_back(target, relsPartOf(target));
        }
    }
    return reached;
}

// A part without a content type gets one by its extension.
void registerPartTypes(Workbook::Impl& book, const std::vector<std::string>& parts) {
    for (const std::string& part : parts) {
        if (!book.types.typeOf(part).empty())
            continue;
        const size_t dot = part.rfind('.');
        // Example: "xl/media/image1.png" gives the extension png and an image/png default.
        const std::string ext = dot == std::string::npos ? std::string() : part.substr(dot + 1);
        if (ext == "png")
            book.types.setDefault("png", "image/png");
        else if (ext == "jpeg" || ext == "jpg")
            book.types.setDefault(ext, "image/jpeg");
        else if (ext == "bin")
            book.types.setDefault("bin", ctype::kPrinterSettings);
        else if (!ext.empty())
            book.types.setDefault(ext, "application/octet-stream");
        else
            book.types.setOverride(part, "application/octet-stream");
    }
}

}  // namespace

RenderedPackage renderPackage(Workbook::Impl& book) {
    RenderedPackage package;
    GeneratedParts& generated = package.generated;
    // Shared strings come first, because sheets need the index mapping. Sheets come before the
    // workbook part, because renderSheets assigns the sheet ids and relationship ids that
    // writeSheetList writes, and it removes stale relationships before they are written.
    const std::vector<uint32_t> remap = renderSharedStrings(book, generated);
    generated[book.stylesPart] = book.styles.toXml();
    renderSheets(book, remap, generated);
    renderWorkbookPart(book, generated);

    std::vector<PackagePart>& out = package.parts;
    // A first slot keeps the content types as the first entry of the package. Its data comes last,
    // after registerPartTypes has added any defaults.
    out.push_back({"[Content_Types].xml", nullptr});  // filled in last
    const std::vector<std::string> reached = collectReachableParts(book, generated, out);
    registerPartTypes(book, reached);
    // Map nodes keep their place when the package is moved, so the pointers stay good.
    out.front().data = &(generated["[Content_Types].xml"] = book.types.toXml(reached));
    return package;
}

// --- Defined names (print areas, print titles) follow their sheets ---------------

namespace {
pugi::xml_node definedNames(Workbook::Impl& book) {
    // Gives a null node when the book has no defined names; pugixml walks a null node as empty, so
    // the callers then do nothing.
    return dom::child(book.workbook.document_element(), "definedNames");
}
}  // namespace

void definedNamesSheetRemoved(Workbook::Impl& book, int index0) {
    pugi::xml_node dn = definedNames(book);
    for (pugi::xml_node n = dn.first_child(); n;) {
        pugi::xml_node next = n.next_sibling();
        // localSheetId is a 0-based sheet position, and global names without one are left alone.
        // Example: removing position 1 when names have ids 0, 1 and 2 keeps 0, drops 1 and turns 2
        // into 1.
        if (pugi::xml_attribute a = n.attribute("localSheetId")) {
            if (a.as_int() == index0)
                dn.remove_child(n);
            else if (a.as_int() > index0)
                a = a.as_int() - 1;
        }
        n = next;
    }
}

void definedNamesSheetCopied(Workbook::Impl& book, int from0, int to0, const QString& newName) {
    pugi::xml_node dn = definedNames(book);
    if (!dn)
        return;
    // Called before the copy joins the sheet list.
    const QString oldName = book.sheets[size_t(from0)]->name();
    std::vector<pugi::xml_node> copies;
    for (pugi::xml_node n = dn.first_child(); n; n = n.next_sibling()) {
        pugi::xml_attribute a = n.attribute("localSheetId");
        if (!a)
            continue;
        // The source's names are gathered before any id is shifted. Ids at or after the insert
        // position move up by one, the source's included when it lies there.
        if (a.as_int() == from0)
            copies.push_back(n);
        if (a.as_int() >= to0)
            a = a.as_int() + 1;
    }
    for (pugi::xml_node n : copies) {
        // Each copy goes right after its source, takes the new sheet's position and has references
        // to the old sheet name rewritten to the copy's name.
        pugi::xml_node c = dn.insert_copy_after(n, n);
        c.attribute("localSheetId") = to0;
        c.text().set(replaceSheetRefs(qs(c.text().get()), oldName, newName).toUtf8().constData());
    }
}

void definedNamesSheetRenamed(Workbook::Impl& book, const QString& oldName, const QString& newName) {
    pugi::xml_node dn = definedNames(book);
    // Every name is checked, global or local, and only a text that actually changed is written
    // back.
    for (pugi::xml_node n = dn.first_child(); n; n = n.next_sibling()) {
        const QString before = qs(n.text().get());
        const QString text = replaceSheetRefs(before, oldName, newName);
        if (text != before)
            n.text().set(text.toUtf8().constData());
    }
}

}  // namespace xlsx
