#pragma once
// Stored totals of storage areas and enterprises, refreshed by the operation
// that changed the detail rows. A sum over no rows is NULL (nothing left to
// add up), which the summaries read as 0. Each function is all or nothing.
#include <QString>

namespace db {

class Connection;

// After a tank is saved or deleted: the storage area's and the enterprise's
// ygzcr, the enterprise's straight from its tanks.
void rollUpTanks(Connection& c, const QString& qyzzjgdm, const QString& kdbm);

// After a warehouse is saved or deleted: cfzcr and the technique counts of
// the storage area, then of the enterprise over all its warehouses.
void rollUpWarehouses(Connection& c, const QString& qyzzjgdm, const QString& kdbm);

// After a storage area is saved or deleted: every indicator of the
// enterprise becomes the sum over its storage areas, synx the largest.
void rollUpStorageAreas(Connection& c, const QString& qyzzjgdm);

// Rewrites sbbs (the concatenated key) of every row of the five keyed
// tables; tanks have none.
void refreshSbbs(Connection& c);

// The indicators an enterprise sums from its storage areas (synx aside).
const char* const* storageAreaIndicators();

}  // namespace db
