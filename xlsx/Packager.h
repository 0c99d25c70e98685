#pragma once
// The zip container of a workbook package: reading every member with limits
// (a workbook from elsewhere may be a zip bomb or carry names that leave the
// package) and writing the parts back out.
#include <QString>
#include <map>
#include <string>
#include <vector>

namespace xlsx {

struct PackageLimits {
    size_t maxMemberSize = size_t(256) << 20;  // uncompressed bytes of one member
    size_t maxTotalSize = size_t(768) << 20;   // uncompressed bytes of all members
    int maxMembers = 20000;
};

// Reads all members of the zip file at `path` into memory, keyed by member
// name. Throws xlsx::Error for a file that is not a zip, a member above the
// limits, an encrypted member or an unsafe name ("..", absolute, backslash).
std::map<std::string, std::string> readPackage(const QString& path, const PackageLimits& limits = {});

// True when the file starts like a zip archive.
bool looksLikeZip(const QString& path);
// True when the file starts like an OLE2 compound file (legacy .xls).
bool looksLikeCompoundFile(const QString& path);

// Writes the parts (in the given order) as a new zip file at `path`,
// replacing it only once the whole archive has been written.
struct PackagePart {
    std::string name;
    const std::string* data;
};
void writePackage(const QString& path, const std::vector<PackagePart>& parts);

// Puts a package written whole at `temp` in place of `path`, in one step
// that replaces an earlier file; throws xlsx::Error (with `temp` removed)
// when it cannot.
void putWrittenInPlace(const QString& temp, const QString& path);

// Member names must stay inside the package.
bool isSafePartName(const std::string& name);

}  // namespace xlsx
