#pragma once
// What the rules about how rows hang together (R04, R05, R15) gather while
// the shared read passes the tables, instead of reading the tables again:
// the keys of the rows read, so a row finds its owner; the running totals of
// the rows an owner sums up; the capacities waiting to learn whether any
// warehouse or tank holds them. Owners are read before what they own, so
// all of it is complete when the pass ends. Keys are RowKey's.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <vector>

namespace audit {

// A set of byte keys kept in one block of memory: a million owner keys
// would otherwise be a million allocations.
class KeySet {
  public:
    bool contains(QByteArrayView key) const;
    void insert(QByteArrayView key);

  private:
    // Eight bytes a slot, so that probing a table of a million keys stays
    // within few cache lines; the key's bytes are looked at only when the
    // hashes agree.
    struct Slot {
        quint32 at = 0;  // where the key's length and bytes start in bytes_, plus one; 0: empty
        quint32 hash = 0;
    };
    size_t slotOf(QByteArrayView key, quint32 hash) const;
    QByteArrayView keyAt(quint32 at) const;
    void grow();

    QByteArray bytes_;  // each key: its length (4 bytes), then its bytes
    std::vector<Slot> slots_;
    qsizetype count_ = 0;
};

// A column summed (or its largest value taken) over the rows an owner
// totals, as far as it can be told without the database's arithmetic.
struct RunningTotal {
    bool any = false;    // a value that is not NULL was added
    bool real = false;   // a real among them
    bool plain = true;   // false: a text or a blob, or the whole numbers overflowed
    qint64 whole = 0;    // the sum of whole numbers while there are only those
    double sum = 0;      // the sum as a double
    double largest = 0;  // the largest number
    bool largestWhole = true;
};

struct RowLinks {
    // R05: the keys of the rows of each table that owns rows, and the rows
    // whose owner was not among them.
    struct Orphan {
        QString code;
        QStringList key;
        QList<QByteArray> order;  // folded key parts, NULL as a null QByteArray
        QString message;
    };
    QHash<QString, KeySet> keysOf;
    QHash<QString, QList<Orphan>> orphans;
    bool ownerKeysPlain = true;
    // The key sets of the table being read and of its owner, looked up once
    // per table: a value of the hash stays put while no other name is added.
    // Rows of one owner mostly follow each other: the owner found for the
    // row before answers for the next with the same owner key.
    struct KeysInUse {
        const void* table = nullptr;
        KeySet* owner = nullptr;
        KeySet* own = nullptr;
        QByteArray lastOwner;  // folded; null: none yet
        bool lastOwnerKnown = false;
    } keysInUse;

    // R04: per owner table, its rows in the order read with their stored
    // totals; per owner and owned table, the running totals by owner key.
    struct Owner {
        QString code;
        QStringList key;
        QByteArray folded;  // the key as RowKey has it
        QByteArray exact;
        bool plain = true;     // a plain key without NULL parts
        qsizetype stored = 0;  // where its rolled-up columns (in table order) start in `storedTotals`
    };
    struct Group {
        QByteArray exact;     // the owner key as the first row of the group stores it
        qsizetype first = 0;  // where its running totals start in `runningTotals`
    };
    QHash<QString, QList<Owner>> owners;
    QHash<QString, QVector<QVariant>> storedTotals;       // by owner table, one block for all its rows
    QHash<QString, QHash<QByteArray, Group>> groups;      // by "owner/owned" table names
    QHash<QString, QVector<RunningTotal>> runningTotals;  // by "owner/owned", one block for all groups
    QSet<QString> unplainGroups;                          // "owner/owned": only SQL can tell
    // The groups and running totals of the table being read, as keysInUse.
    struct TotalsInUse {
        const void* table = nullptr;
        QHash<QByteArray, Group>* groups = nullptr;
        QVector<RunningTotal>* running = nullptr;
        QByteArray lastOwner;  // folded; null: none yet
        Group lastGroup;       // the group of lastOwner
    } totalsInUse;

    // R15: capacities (enterprise and storage-area rows in the order read)
    // and the owners of every warehouse and tank.
    struct Capacity {
        QString table;
        QString code;
        QStringList key;
        QByteArray folded;
        bool hasNull = false;
        bool warehouses = false;  // the warehouse capacity is given, else the tank capacity
        QString amount;
    };
    QList<Capacity> capacities;
    KeySet facilityOwners[2];  // folded enterprise and storage-area keys
    bool capacitiesPlain = true;

    // R01 and R02: the county table by code (as stored), its rows in the
    // order read, loaded at the first row that asks.
    struct County {
        QString province, city, name;  // NULL read as empty
    };
    QHash<QByteArray, QList<County>> counties;
    bool countiesLoaded = false;
    bool countiesPlain = true;  // false: a code that is no text, or a row's xzqhdm that is none

    // R10: false when a tank's figure is a whole number too large for a double.
    bool tanksPlain = true;
};

}  // namespace audit
