// Random archives through the package reader: it must refuse or unpack,
// never crash, and never write outside the folder it was given.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

#include "exchange/ExchangeError.h"
#include "exchange/PackageArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir root;
    const QString zip = root.filePath(QStringLiteral("in.zip"));
    {
        QFile f(zip);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QDir(root.filePath(QStringLiteral("out"))).removeRecursively();
    QDir().mkpath(root.filePath(QStringLiteral("out")));
    try {
        exchange::unpackArchive(zip, root.filePath(QStringLiteral("out")), {1 << 20, 4 << 20, 64});
    } catch (const exchange::Error&) {
    }
    // Nothing may appear beside the unpack folder.
    if (QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size() != 2)
        std::abort();
    return 0;
}
