#pragma once
// A generated national survey database for the benchmarks: a copy of the
// blank database filled with enterprises spread over every county, their
// storage areas, warehouses, bays, cargo positions and tanks, with codes,
// flags, years and capacities drawn from the ranges the editors accept
// (plus some empty and odd values). Keys are made as the editors make them:
// a 9-character organisation code, 3-digit storage area, warehouse, bay and
// tank numbers, 2-digit cargo position numbers.
#include <QByteArray>
#include <QHash>
#include <QString>

namespace db {
class Connection;
}

namespace benchgen {

struct Sizes {
    int enterprises = 30000;
    int warehousesPerEnterprise = 20;  // 600,000 in all
    int tanksPerEnterprise = 4;        // 120,000 in all
    // With no storage areas the layout is the one the report figures were
    // taken on, drawn the same from the same seed: warehouses in areas of
    // ten, tanks in the first area, and no storage-area, bay or cargo rows.
    // With storage areas, warehouses and tanks are spread over them, bays
    // over the warehouses and cargo positions over the bays.
    int storageAreasPerEnterprise = 0;
    int baysPerEnterprise = 0;
    int cargoPositionsPerEnterprise = 0;
    int firstEnterprise = 1;  // the number in the first code, G00000001
    // Positions and warehouse structure as a real survey mostly has them.
    // Without keys (the default, the data other figures were taken on)
    // warehouse and tank positions are random hex that deciphers to nothing
    // and the warehouses' structure names are empty. With the conf.ini key
    // text of each of cfjd, cfwd, ygjd and ygwd, storage areas lie where
    // their enterprise does, warehouses and tanks within about 5 km of their
    // storage area, enciphered with these keys (one in 256 is left as
    // undecipherable hex, as stray imports leave it), and the structure
    // names are given. The same draws are made either way.
    QHash<QString, QByteArray> cipherKeys;
};

// At most this many cargo positions share a bay when the bays are chosen
// for a number of cargo positions (the number has two digits).
inline constexpr int kCargoPositionsPerBay = 50;
int baysFor(int warehouses, int cargoPositions);

// The organisation code of the enterprise numbered `n` (from 1).
QString enterpriseCode(int n);

// Replaces `path` with a writable copy of the blank database `blank`;
// false when it cannot be copied.
bool copyBlankDatabase(const QString& blank, const QString& path);

// Fills the survey tables of `c` (which must hold the blank database's
// reference tables) in one transaction with prepared statements.
void generateSurvey(db::Connection& c, const Sizes& sizes, unsigned seed = 20261212);

}  // namespace benchgen
