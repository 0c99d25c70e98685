#pragma once
// The storage area a warehouse or tank window works in, handed on by the
// storage-area editor: the owning enterprise, the area's number, and the
// stored region code of the area (its photos' county folder).
#include <QString>

namespace entry {

struct StorageAreaRef {
    QString qyzzjgdm;
    QString kdbm;
    QString regionCode;  // tz_kudian.xzqhdm as stored
};

}  // namespace entry
