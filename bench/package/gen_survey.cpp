// gen_survey: generated survey databases and data packages cut from them,
// for trying imports by hand at any size.
//
//     gen_survey survey OUT.db [--enterprises N] [--first N] [--areas N] [--warehouses N]
//                              [--bays N] [--cargo N] [--tanks N] [--seed N] [--blank FILE]
//     gen_survey cut SURVEY.db OUTDIR [--count N] [--blank FILE]
//
// "survey" writes a copy of the blank database (keyed with conf.ini's default
// key) with N enterprises, numbered from --first (codes G00000001 on), each
// with the given storage areas, warehouses, bays, cargo positions and tanks;
// by default 3, 20, 20, 100 and 5. Without --bays there are as many bays as
// warehouses, or enough for at most 50 cargo positions each.
// "cut" writes one data package per enterprise, OUTDIR/<code>.zip, for the
// first --count enterprises (default all), each as `skelvar package data
// --route database` makes it on a database holding that enterprise alone.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <climits>
#include <exception>

#include "PackageData.h"

namespace {

int usage(QTextStream& err) {
    err << "usage: gen_survey survey OUT.db [--enterprises N] [--first N] [--areas N] [--warehouses N]\n"
           "                                [--bays N] [--cargo N] [--tanks N] [--seed N] [--blank FILE]\n"
           "       gen_survey cut SURVEY.db OUTDIR [--count N] [--blank FILE]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    const QStringList a = app.arguments();
    if (a.size() < 3)
        return usage(err);
    const QString command = a[1];
    QString blank = QStringLiteral(SKELVAR_BUILD_HOME "/doc/ccdata_blank.db");
    int enterprises = 1, first = 1, areas = 3, warehouses = 20, bays = -1, cargo = 100, tanks = 5, count = INT_MAX;
    unsigned seed = 20261212;
    QStringList positional;
    for (int i = 2; i < a.size(); ++i) {
        const QString& o = a[i];
        if (!o.startsWith(QLatin1String("--"))) {
            positional << o;
            continue;
        }
        if (i + 1 >= a.size())
            return usage(err);
        const QString v = a[++i];
        bool ok = true;
        if (o == QLatin1String("--blank"))
            blank = v;
        else if (o == QLatin1String("--enterprises"))
            enterprises = v.toInt(&ok);
        else if (o == QLatin1String("--first"))
            first = v.toInt(&ok);
        else if (o == QLatin1String("--areas"))
            areas = v.toInt(&ok);
        else if (o == QLatin1String("--warehouses"))
            warehouses = v.toInt(&ok);
        else if (o == QLatin1String("--bays"))
            bays = v.toInt(&ok);
        else if (o == QLatin1String("--cargo"))
            cargo = v.toInt(&ok);
        else if (o == QLatin1String("--tanks"))
            tanks = v.toInt(&ok);
        else if (o == QLatin1String("--seed"))
            seed = v.toUInt(&ok);
        else if (o == QLatin1String("--count"))
            count = v.toInt(&ok);
        else
            return usage(err);
        if (!ok)
            return usage(err);
    }
    QElapsedTimer timer;
    timer.start();
    try {
        if (command == QLatin1String("survey") && positional.size() == 1) {
            // Key numbers have three digits and cargo positions two: more
            // would make keys the editors never make.
            if (enterprises < 1 || first < 1 || areas < 1 || areas > 999 || warehouses < 0 ||
                warehouses > 999 * areas || tanks < 0 || tanks > 999 * areas || cargo < 0) {
                err << "gen_survey: sizes out of range\n";
                return 2;
            }
            benchgen::Sizes s = benchpkg::typicalSizes(enterprises, first);
            s.storageAreasPerEnterprise = areas;
            s.warehousesPerEnterprise = warehouses;
            s.tanksPerEnterprise = tanks;
            s.cargoPositionsPerEnterprise = cargo;
            s.baysPerEnterprise = bays >= 0 ? bays : benchgen::baysFor(warehouses, cargo);
            if (cargo > 0 && (s.baysPerEnterprise == 0 || warehouses == 0 || s.baysPerEnterprise > 999 * warehouses ||
                              cargo > 99 * s.baysPerEnterprise)) {
                err << "gen_survey: cargo positions need bays (at most 99 each, 999 bays a warehouse)\n";
                return 2;
            }
            benchpkg::generateDatabase(blank, QFileInfo(positional[0]).absoluteFilePath(), s, seed);
            out << "wrote " << positional[0] << " in " << timer.elapsed() / 1000.0 << " s\n";
            return 0;
        }
        if (command == QLatin1String("cut") && positional.size() == 2) {
            QTemporaryDir work;
            const QStringList zips = benchpkg::cutPackages(blank, QFileInfo(positional[0]).absoluteFilePath(),
                                                           positional[1], count, work.path());
            out << "wrote " << zips.size() << " packages into " << positional[1] << " in " << timer.elapsed() / 1000.0
                << " s\n";
            return 0;
        }
    } catch (const std::exception& e) {
        err << "gen_survey: " << e.what() << "\n";
        return 1;
    }
    return usage(err);
}
