/*
 * Carries out the public Workbook operations on Workbook::Impl: opening a file by what its content
 * looks like, finding sheets by 1-based position or by name without regard to case, and adding,
 * deleting and copying sheets. Each change first checks that the book is writable. It then keeps
 * the reserved set of part names in step with the sheet list, moves the 0-based active index,
 * updates the defined names through the WorkbookPart functions and sets the dirty flag that
 * saved() reports. Writing goes through savePackage.
 */
#include "xlsx/Workbook.h"

#include <QFile>
#include <QFileInfo>

#include "xlsx/BookModel.h"
#include "xlsx/Error.h"
#include "xlsx/Packager.h"
#include "xlsx/XmlDom.h"

namespace xlsx {

namespace {

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Only legacy books loaded through loadLegacyXls are expected to carry readOnly; every mutating
// method calls this first, so nothing changes before the throw.
void checkWritable(const Workbook::Impl& book) {
    if (book.readOnly)
        throw Error(QStringLiteral("工作簿以只读方式打开，不能修改"));
}

// The part name is reserved at once, so a later freePartName call cannot hand out the same name
// before the sheet is first written. The sheet starts from newWorksheetXml with an empty
// shared-string mapping.
SheetImpl& newSheet(Workbook::Impl& book, const QString& name) {
    auto ws = book.makeSheet();
    SheetImpl& s = ws->impl();
    s.name = name;
    s.part = book.freePartName("xl/worksheets/sheet", ".xml");
    book.reserved.insert(s.part);
    loadWorksheet(s, newWorksheetXml(), {});
    book.sheets.push_back(std::move(ws));
    return s;
}

// Unnumbered mode tries base+1, base+2, and so on: "Sheet1" is taken, so "Sheet2" comes back.
// Numbered mode starts at " (2)" and shortens the base so the result stays within 31 characters:
// base "Data" gives "Data (2)", then "Data (3)". Both loops stop at the first name that no sheet
// uses, compared without regard to case.
QString freeSheetName(const Workbook::Impl& book, const QString& base, bool numbered) {
    auto taken = [&](const QString& n) {
        for (const auto& s : book.sheets)
            if (sameName(s->name(), n))
                return true;
        return false;
    };
    if (!numbered) {
        for (int n = 1;; ++n)
            if (!taken(base + QString::number(n)))
                return base + QString::number(n);
    }
    for (int n = 2;; ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        const QString candidate = base.left(31 - suffix.size()) + suffix;
        if (!taken(candidate))
            return candidate;
    }
}

// Elements of a sheet that point at a relationship the copy does not keep.
void removeReferences(pugi::xml_node node, const std::string& id) {
    // The next sibling is taken before the current child can be removed, so the walk goes on past
    // a deleted node.
    for (pugi::xml_node c = node.first_child(); c;) {
        pugi::xml_node next = c.next_sibling();
        bool refers = false;
        for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute()) {
            // Only prefixed attributes ending in ":id" count (such as r:id); namespace
            // declarations are left out, because their value is a URI and not a relationship id.
            const std::string_view n = a.name();
            if (n.find(':') != std::string_view::npos && !n.starts_with("xmlns") && n.ends_with(":id") &&
                id == a.value())
                refers = true;
        }
        if (refers) {
            pugi::xml_node parent = c.parent();
            parent.remove_child(c);
            // A list element left empty (tableParts) goes too.
            if (dom::localName(parent) == "tableParts") {
                if (!parent.first_child())
                    parent.parent().remove_child(parent);
                else
                    parent.attribute("count") = unsigned(std::distance(parent.begin(), parent.end()));
            }
        } else {
            // A child that does not refer to the id may still hold elements that do, such as a
            // tablePart inside tableParts.
            removeReferences(c, id);
        }
        c = next;
    }
}

}  // namespace

Workbook::Workbook(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;
Workbook::~Workbook() = default;

Workbook Workbook::create() {
    // Create gives no path, so save() refuses the new book until saveAs is called. It is marked
    // dirty, so saved() is false from the start.
    Workbook book(newPackage());
    newSheet(*book.impl_, QStringLiteral("Sheet1"));
    book.impl_->dirty = true;
    return book;
}

Workbook Workbook::open(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile())
        throw Error(QStringLiteral("工作簿“%1”不存在").arg(info.fileName()));
    // Opening a probe turns an unreadable file into a clear error with the system's reason, before
    // the content checks run.
    if (QFile probe(path); !probe.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("无法读取工作簿“%1” [%2]").arg(info.fileName(), probe.errorString()));
    // The kind comes from the file's leading bytes, so a .xls renamed to .xlsx still opens
    // read-only, and a zip under any name is read as a package.
    if (looksLikeCompoundFile(path))
        return Workbook(loadLegacyXls(path));
    if (!looksLikeZip(path))
        throw Error(QStringLiteral("文件“%1”不是工作簿").arg(info.fileName()));
    return Workbook(loadPackage(info.absoluteFilePath()));
}

QString Workbook::path() const { return impl_->path; }
bool Workbook::isReadOnly() const { return impl_->readOnly; }
int Workbook::sheetCount() const { return int(impl_->sheets.size()); }

Worksheet& Workbook::sheet(int index) {
    if (index < 1 || index > sheetCount())
        throw Error(QStringLiteral("工作簿没有第 %1 个工作表（共有 %2 个）").arg(index).arg(sheetCount()));
    // Valid only after sheet(index) has range-checked the index; the vector is 0-based, so index 1
    // gives element 0.
    return *impl_->sheets[size_t(index - 1)];
}

Worksheet* Workbook::findSheet(const QString& name) {
    for (const auto& s : impl_->sheets)
        if (sameName(s->name(), name))
            return s.get();
    return nullptr;
}

Worksheet& Workbook::sheet(const QString& name) {
    if (Worksheet* s = findSheet(name))
        return *s;
    throw Error(QStringLiteral("工作簿中没有名为“%1”的工作表").arg(name));
}

int Workbook::indexOf(const Worksheet& sheet) const {
    for (size_t i = 0; i < impl_->sheets.size(); ++i)
        if (impl_->sheets[i].get() == &sheet)
            return int(i) + 1;
    // Zero means the sheet does not belong to this book; valid positions start at 1.
    return 0;
}

QStringList Workbook::sheetNames() const {
    QStringList names;
    for (const auto& s : impl_->sheets)
        names << s->name();
    return names;
}

// Does no range check; it relies on every method that shrinks or reorders the list to keep active
// inside it.
Worksheet& Workbook::activeSheet() { return *impl_->sheets[size_t(impl_->active)]; }

Worksheet& Workbook::activate(int index) {
    Worksheet& s = sheet(index);
    impl_->active = index - 1;
    return s;
}

// sheet(name) throws for an unknown name, so indexOf never returns 0 here.
Worksheet& Workbook::activate(const QString& name) { return activate(indexOf(sheet(name))); }

Worksheet& Workbook::addSheet(const QString& name) {
    checkWritable(*impl_);
    // With no name given, the first free "SheetN" is picked. With a name, the sheet is named later
    // through setName.
    const QString chosen = name.isEmpty() ? freeSheetName(*impl_, QStringLiteral("Sheet"), false) : QString();
    SheetImpl& s = newSheet(*impl_, chosen.isEmpty() ? QStringLiteral("\x01") : chosen);
    Worksheet& ws = *impl_->sheets.back();
    if (!name.isEmpty()) {
        try {
            // setName applies its own checks on the requested name. If it throws, the new sheet is
            // taken off the list and its part name is released, so the book is left as it was.
            ws.setName(name);
        } catch (...) {
            impl_->reserved.erase(s.part);
            impl_->sheets.pop_back();
            throw;
        }
    }
    impl_->active = sheetCount() - 1;
    impl_->dirty = true;
    return ws;
}

void Workbook::deleteSheet(int index) {
    checkWritable(*impl_);
    // Called only for its range check, which throws before anything is removed.
    sheet(index);
    if (sheetCount() == 1)
        throw Error(QStringLiteral("工作簿至少要保留一个工作表"));
    SheetImpl& s = impl_->sheets[size_t(index - 1)]->impl();
    // Releasing the part and drawing names lets freePartName hand them out again. The removed
    // sheet's parts are no longer written, because nothing reaches them any more.
    impl_->reserved.erase(s.part);
    if (!s.drawingPart.empty())
        impl_->reserved.erase(s.drawingPart);
    definedNamesSheetRemoved(*impl_, index - 1);
    impl_->sheets.erase(impl_->sheets.begin() + (index - 1));
    // Example: with three sheets and active 2 (0-based), deleting index 1 moves active to 1.
    // Deleting the last sheet while it is active also moves active down by one, since active would
    // now equal the count.
    if (impl_->active > index - 1 || impl_->active >= sheetCount())
        impl_->active = std::max(0, impl_->active - 1);
    impl_->dirty = true;
}

Worksheet& Workbook::copySheet(int index) {
    checkWritable(*impl_);
    const SheetImpl& from = sheet(index).impl();
    auto ws = impl_->makeSheet();
    SheetImpl& to = ws->impl();
    to.name = freeSheetName(*impl_, from.name, true);
    // A very hidden source gives a copy that is only hidden, so it can still be shown from the
    // spreadsheet.
    to.state = from.state == "veryHidden" ? "hidden" : from.state;
    to.rows = from.rows;
    to.columns = from.columns;
    to.merges = from.merges;
    to.formulas = from.formulas;
    to.doc.reset(from.doc);
    to.defaultRowHeight = from.defaultRowHeight;
    to.defaultColumnPixels = from.defaultColumnPixels;
    to.part = impl_->freePartName("xl/worksheets/sheet", ".xml");
    impl_->reserved.insert(to.part);
    try {
        // Each relationship of the source is handled by kind. External ones, images and hyperlinks
        // keep pointing at the same target. The first drawing gets its own copy of the drawing
        // part. Printer settings are copied to a new part. Everything else is dropped, along with
        // the elements that refer to it.
        for (const Relationship& rel : from.rels.all()) {
            if (rel.external || isRelType(rel.type, "image") || isRelType(rel.type, "hyperlink")) {
                to.rels.insert(rel);  // shared target: kept as is
            } else if (isRelType(rel.type, "drawing") && !to.drawing) {
                copyDrawing(from, to, rel.id);
                to.rels.insert({rel.id, rel.type, relativeTarget(to.part, to.drawingPart), false});
            } else if (isRelType(rel.type, "printerSettings")) {
                const std::string source = resolveTarget(from.part, rel.target);
                auto it = impl_->parts.find(source);
                // A printer-settings target that is not in the package is dropped, along with its
                // reference in the sheet.
                if (it == impl_->parts.end()) {
                    removeReferences(to.doc, rel.id);
                    continue;
                }
                // The copy keeps the source's extension, so the content-type override copied below
                // still fits it.
                const size_t dot = source.rfind('.');
                const std::string copy = impl_->freePartName("xl/printerSettings/printerSettings",
                                                             dot == std::string::npos ? ".bin" : source.substr(dot));
                impl_->parts[copy] = it->second;
                if (std::string t = impl_->types.typeOf(source); !t.empty())
                    impl_->types.setOverride(copy, t);
                to.rels.insert({rel.id, rel.type, relativeTarget(to.part, copy), false});
            } else {
                // Comments, tables and controls carry ids that must stay unique
                // in the workbook; the copy goes without them.
                removeReferences(to.doc, rel.id);
            }
        }
    } catch (...) {
        // Undoes only the reservation of the sheet part; the new sheet has not joined the list
        // yet.
        impl_->reserved.erase(to.part);
        throw;
    }
    const int position = impl_->active + 1;  // 0-based place after the active sheet
    // Must run before the insert, because definedNamesSheetCopied reads the source's name by its
    // old index. Example: active 0 copying sheet 1 gives position 1, so names local to sheet 0 are
    // copied to local id 1.
    definedNamesSheetCopied(*impl_, index - 1, position, to.name);
    impl_->sheets.insert(impl_->sheets.begin() + position, std::move(ws));
    impl_->active = position;
    impl_->dirty = true;
    return *impl_->sheets[size_t(position)];
}

bool Workbook::saved() const { return !impl_->dirty; }

void Workbook::save() {
    if (impl_->readOnly)
        throw Error(QStringLiteral("旧格式（.xls）的工作簿只能读取，不能保存"));
    if (impl_->path.isEmpty())
        throw Error(QStringLiteral("新工作簿还没有文件名，只能另存为"));
    // savePackage clears dirty only after the write succeeds.
    savePackage(*impl_, impl_->path);
}

void Workbook::saveAs(const QString& path) { savePackage(*impl_, QFileInfo(path).absoluteFilePath()); }

}  // namespace xlsx
