/*
 * Reads an OLE2 compound file held whole in memory. The constructor checks the header, then
 * readFat gathers the sector allocation table from the header's 109 slots and from the DIFAT
 * chain, and readDirectory follows the directory chain to list entries, load the root's mini
 * stream and read the mini FAT, so it must run after readFat. stream then picks the mini table for
 * streams below the cutoff and the main FAT otherwise. chain walks either table with every index,
 * bound and revisit checked. Each failure throws xlsx::Error through damaged.
 */
#include "xlsx/CompoundFile.h"

#include <QtEndian>

#include "xlsx/Error.h"

namespace xlsx {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFreeSector = 0xFFFFFFFF;

[[noreturn]] void damaged(const QString& what) { throw Error(QStringLiteral("复合文档结构损坏（%1）").arg(what)); }

}  // namespace

CompoundFile::CompoundFile(QByteArray bytes) : bytes_(std::move(bytes)) {
    // A file shorter than the 512-byte header, or one without the eight signature bytes, is
    // rejected before any header field is read.
    if (bytes_.size() < 512 || !bytes_.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        damaged(QStringLiteral("文件头不对"));
    const quint16 shift = qFromLittleEndian<quint16>(bytes_.constData() + 0x1E);
    const quint16 miniShift = qFromLittleEndian<quint16>(bytes_.constData() + 0x20);
    // Only shift 9 or 12 (512- or 4096-byte sectors) with 64-byte mini sectors is accepted; every
    // offset computed below depends on these sizes.
    if ((shift != 9 && shift != 12) || miniShift != 6)
        damaged(QStringLiteral("扇区大小不对"));
    sectorSize_ = qint64(1) << shift;
    miniSectorSize_ = qint64(1) << miniShift;
    // The cutoff comes from the header and replaces the 4096 default; stream uses it to choose
    // between the mini stream and ordinary sectors.
    miniCutoff_ = u32(0x38);
    readFat();
    readDirectory();
}

quint32 CompoundFile::u32(qint64 offset) const {
    if (offset < 0 || offset + 4 > bytes_.size())
        damaged(QStringLiteral("位置超出了文件"));
    return qFromLittleEndian<quint32>(bytes_.constData() + offset);
}

QByteArray CompoundFile::sector(quint32 index, qint64 size) const {
    // The header takes the first sector-sized slot, so sector n starts one sector later: with
    // 512-byte sectors, sector 0 is at 512 and sector 3 at 2048.
    const qint64 offset = (qint64(index) + 1) * sectorSize_;
    if (offset + size > bytes_.size())
        damaged(QStringLiteral("扇区 %1 超出了文件").arg(index));
    return bytes_.mid(offset, size);
}

void CompoundFile::readFat() {
    // The number of whole sectors the file can hold bounds both the DIFAT walk and the FAT size.
    const quint64 sectors = quint64(bytes_.size() / sectorSize_);
    std::vector<quint32> fatSectors;
    // The header holds 109 FAT sector numbers from 0x4C; free slots are skipped.
    for (int i = 0; i < 109; ++i)
        if (const quint32 s = u32(0x4C + 4 * i); s != kFreeSector)
            fatSectors.push_back(s);
    // Further FAT sector numbers live in a chain of DIFAT sectors.
    quint32 difat = u32(0x44);
    // guard counts DIFAT sectors visited; more than the file can hold means the chain loops back.
    for (quint64 guard = 0; difat != kEndOfChain && difat != kFreeSector; ++guard) {
        if (guard > sectors)
            damaged(QStringLiteral("分配表的索引链成环"));
        const qint64 base = (qint64(difat) + 1) * sectorSize_;
        // A DIFAT sector is an array of sector numbers whose last one links to the next DIFAT
        // sector: 512-byte sectors give 127 FAT sector numbers plus the link.
        const qint64 perSector = sectorSize_ / 4 - 1;
        for (qint64 i = 0; i < perSector; ++i)
            if (const quint32 s = u32(base + 4 * i); s != kFreeSector)
                fatSectors.push_back(s);
        difat = u32(base + 4 * perSector);
    }
    // Checked before any FAT sector is read, so a huge count cannot make the loop below read past
    // the file.
    if (fatSectors.size() > sectors)
        damaged(QStringLiteral("分配表比文件还大"));
    for (quint32 s : fatSectors) {
        const QByteArray data = sector(s, sectorSize_);
        // Each FAT sector adds sectorSize/4 entries; entry i holds the sector that follows sector
        // i in its chain.
        for (qint64 i = 0; i + 4 <= data.size(); i += 4)
            fat_.push_back(qFromLittleEndian<quint32>(data.constData() + i));
    }
}

QByteArray CompoundFile::chain(quint32 start, quint64 size, const std::vector<quint32>& table, qint64 unit, bool mini,
                               bool exactSize) const {
    QByteArray out;
    // No stream can be longer than the file, so a larger declared size is damage rather than a
    // reason to allocate.
    if (size > quint64(bytes_.size()))
        damaged(QStringLiteral("数据流的长度超出了文件"));
    quint32 s = start;
    // A chain that comes back to a sector it passed would repeat data, or run forever.
    std::vector<bool> visited(table.size());
    // Whole units are appended, so out can overshoot and is cut at the end: 700 bytes over
    // 512-byte sectors reads two sectors, 1024 bytes, then keeps 700.
    while (quint64(out.size()) < size) {
        if (s == kEndOfChain) {
            if (exactSize)
                damaged(QStringLiteral("数据流提前结束"));
            break;
        }
        if (s >= table.size())
            damaged(QStringLiteral("扇区链指向了不存在的扇区 %1").arg(s));
        if (visited[s])
            damaged(QStringLiteral("扇区链成环"));
        visited[s] = true;
        if (mini) {
            // Mini sector offsets count from the start of the mini stream, not the file: mini
            // sector 5 is at byte 320 of it.
            const qint64 offset = qint64(s) * unit;
            if (offset + unit > miniStream_.size())
                damaged(QStringLiteral("小扇区 %1 超出了小数据流").arg(s));
            out.append(miniStream_.constData() + offset, unit);
        } else {
            out.append(sector(s, unit));
        }
        s = table[s];
    }
    out.truncate(qsizetype(size));
    return out;
}

void CompoundFile::readDirectory() {
    // The directory's length is not in the header, so the file size serves as the upper bound and
    // exactSize is off: reading stops at the end of the chain.
    const QByteArray dir = chain(u32(0x30), quint64(bytes_.size()), fat_, sectorSize_, false, false);
    // Directory entries are 128 bytes; a trailing partial entry is ignored.
    for (qint64 at = 0; at + 128 <= dir.size(); at += 128) {
        const char* e = dir.constData() + at;
        Entry entry;
        const quint16 nameBytes = qFromLittleEndian<quint16>(e + 64);
        entry.type = quint8(e[66]);
        // Unused entries and names outside 2 to 64 bytes are skipped; the stored length counts a
        // closing null, hence nameBytes / 2 - 1: a 22-byte name gives 10 characters.
        if (entry.type == 0 || nameBytes < 2 || nameBytes > 64)
            continue;
        entry.name = QString::fromUtf16(reinterpret_cast<const char16_t*>(e), nameBytes / 2 - 1);
        entry.start = qFromLittleEndian<quint32>(e + 116);
        entry.size = qFromLittleEndian<quint32>(e + 120);  // the high half is unused below 4 GB
        entries_.push_back(entry);
        // The root entry's chain, in ordinary sectors, is the mini stream; only the first
        // non-empty root is loaded, before any mini chain is read.
        if (entry.type == 5 && miniStream_.isEmpty() && entry.size > 0)
            miniStream_ = chain(entry.start, entry.size, fat_, sectorSize_, false, true);
    }
    // The first entry kept must be the root, otherwise the file has no usable directory.
    if (entries_.empty() || entries_.front().type != 5)
        damaged(QStringLiteral("没有根目录"));
    const quint32 miniFatStart = u32(0x3C), miniFatSectors = u32(0x40);
    // The mini FAT lives in ordinary sectors; its length comes from the header's sector count.
    if (miniFatSectors > 0 && miniFatStart != kEndOfChain) {
        const QByteArray data =
            chain(miniFatStart, quint64(miniFatSectors) * quint64(sectorSize_), fat_, sectorSize_, false, false);
        for (qint64 i = 0; i + 4 <= data.size(); i += 4)
            miniFat_.push_back(qFromLittleEndian<quint32>(data.constData() + i));
    }
}

const CompoundFile::Entry* CompoundFile::find(const QString& name) const {
    // Only stream entries match, the first one whose name compares equal ignoring case; storages
    // and the root are never returned.
    for (const Entry& e : entries_)
        if (e.type == 2 && e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

QStringList CompoundFile::streamNames() const {
    QStringList names;
    for (const Entry& e : entries_)
        if (e.type == 2)
            names << e.name;
    return names;
}

bool CompoundFile::hasStream(const QString& name) const { return find(name) != nullptr; }

QByteArray CompoundFile::stream(const QString& name) const {
    const Entry* e = find(name);
    if (!e)
        throw Error(QStringLiteral("没有数据流“%1”").arg(name));
    // A stream smaller than the cutoff is read from the mini stream with the mini FAT, anything
    // else from ordinary sectors with the FAT.
    if (e->size < miniCutoff_)
        return chain(e->start, e->size, miniFat_, miniSectorSize_, true, true);
    return chain(e->start, e->size, fat_, sectorSize_, false, true);
}

}  // namespace xlsx
