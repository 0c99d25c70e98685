// libFuzzer entry for the legacy .xls reader: the first byte chooses whether
// the rest is a workbook stream of records, a compound file read down to its
// records, or a whole .xls file opened as a workbook whose every cell is then
// read. Any input must end in a clean xlsx::Error or cells that read.
#include <unistd.h>

#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "xlsx/BiffCells.h"
#include "xlsx/CompoundFile.h"
#include "xlsx/Error.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

namespace {

void records(const QByteArray& stream) {
    const xlsx::BiffBook book = xlsx::readBiffCells(stream);
    for (const xlsx::BiffSheet& s : book.sheets)
        for (const xlsx::BiffCell& c : s.cells) {
            if (c.column >= 256)
                __builtin_trap();
            (void)book.formatCode(c.xf);
        }
}

void wholeFile(const QByteArray& bytes) {
    // One file per fuzzing process, rewritten for every input.
    static const QString path = QStringLiteral("/tmp/fuzz-xls-%1.xls").arg(getpid());
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        f.write(bytes);
    }
    xlsx::Workbook book = xlsx::Workbook::open(path);
    for (int s = 1; s <= book.sheetCount(); ++s) {
        xlsx::Worksheet& sheet = book.sheet(s);
        int walked = 0;
        for (int r = sheet.nextValueRow(0); r && walked < 4096; r = sheet.nextValueRow(r))
            for (int c = sheet.nextValueColumn(r, 0); c && walked < 4096; c = sheet.nextValueColumn(r, c), ++walked) {
                if (r > 65536 || c > 256)
                    __builtin_trap();
                (void)sheet.text(r, c);
            }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    try {
        switch (data[0] % 3) {
            case 0:
                records(rest);
                break;
            case 1: {
                const xlsx::CompoundFile file(rest);
                for (const QString& name : file.streamNames())
                    records(file.stream(name));
                break;
            }
            default:
                wholeFile(rest);
                break;
        }
    } catch (const xlsx::Error&) {
    }
    return 0;
}
