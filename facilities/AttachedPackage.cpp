#include "facilities/AttachedPackage.h"

namespace facilities {

AttachedPackage::AttachedPackage(db::Connection& c, const PackageDatabase& package) : c_(c) {
    try {
        // Attached with the key derived from the password and the file's salt
        // (its first 16 bytes), once per file in this process, rather than
        // leaving SQLCipher to derive it again.
        c_.exec(QStringLiteral("ATTACH DATABASE ? AS %1 KEY ?").arg(schema()),
                {package.path, db::fileKey(package.path, package.password)});
    } catch (const db::Error& e) {
        throw UnreadablePackage(e.message());
    }
}

AttachedPackage::~AttachedPackage() {
    try {
        c_.exec(QStringLiteral("DETACH DATABASE %1").arg(schema()));
    } catch (const db::Error&) {
        // A destructor must not throw; a detach fails only while a statement
        // still reads the package, and the import has ended by now.
    }
}

QString AttachedPackage::schema() { return QStringLiteral("pkg"); }

}  // namespace facilities
