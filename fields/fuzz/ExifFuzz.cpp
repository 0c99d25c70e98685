// Random bytes as a photo file: the reader must answer with an error code or
// a list of entries, never crash, read out of bounds or allocate without
// limit. Every value read is touched so the sanitizers see it.
#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "fields/ExifInfo.h"

namespace {

volatile size_t sink;

void touch(const fields::TEntryItems& list) {
    for (int i = 0; i < list.Count(); ++i) {
        for (const fields::ExifValue& v : list[i].Values) {
            if (const auto* bytes = std::get_if<QByteArray>(&v))
                sink = sink + size_t(bytes->size()) + (bytes->isEmpty() ? 0 : size_t(uchar(bytes->back())));
            else if (const auto* r = std::get_if<fields::TExifRational>(&v))
                sink = sink + size_t(r->text().size());
            else if (const auto* n = std::get_if<qint64>(&v))
                sink = sink + size_t(*n);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    fields::TExifInfo reader;
    try {
        reader.readFrom(buffer);
    } catch (const fields::EExifError&) {
    }
    touch(reader.Entries);
    touch(reader.Thumbnails);
    for (int i = -1; i <= 3; ++i) {
        try {
            sink = sink + size_t(reader.GPSLatitude(i).text().size());
        } catch (const fields::EExifError&) {
        }
        try {
            sink = sink + size_t(reader.GPSLongitude(i).text().size());
        } catch (const fields::EExifError&) {
        }
    }
    return 0;
}
