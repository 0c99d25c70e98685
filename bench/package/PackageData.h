#pragma once
// Survey databases and data packages for the package benchmark, made by the
// same generator as the report figures and packed by the program's own
// package code, so a generated package is what an enterprise would send.
#include <QString>
#include <QStringList>

#include "SurveyGenerator.h"

namespace benchpkg {

// The default database key of conf.ini.
inline const QString kKey = QStringLiteral("@tovek");

// A typical enterprise: 3 storage areas, 20 warehouses (one bay each),
// 100 cargo positions, 5 tanks.
benchgen::Sizes typicalSizes(int enterprises, int firstEnterprise);
// One enterprise of 3 storage areas, 20 warehouses and 5 tanks holding
// `cargoPositions` cargo positions, at most 50 to a bay.
benchgen::Sizes oneEnterprise(int cargoPositions, int firstEnterprise);

// Writes `path` as a copy of `blank` filled by the generator; written under
// a temporary name and renamed when complete, so a cut-short run leaves no
// file that passes for finished. Throws std::runtime_error.
void generateDatabase(const QString& blank, const QString& path, const benchgen::Sizes& sizes,
                      unsigned seed = 20261212);

// Cuts the first `count` enterprises (in stored order) of `survey` into
// data packages `outDir`/<code>.zip, one per enterprise, each made by the
// database route of the package command from a copy of `blank` holding that
// enterprise alone. `workFolder` is a scratch program folder. Returns the
// zip files. Throws std::runtime_error.
QStringList cutPackages(const QString& blank, const QString& survey, const QString& outDir, int count,
                        const QString& workFolder);

}  // namespace benchpkg
