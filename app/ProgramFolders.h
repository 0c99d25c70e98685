#pragma once
// Where the program keeps its data and where it finds its read-only parts.
//
//  - `--home DIR` wins: everything lives in DIR.
//  - An executable whose folder holds doc/ccdata_blank.db runs in place (the
//    build folder, or a folder copied by hand).
//  - Otherwise it is installed: data lives in $XDG_DATA_HOME/skelvar (or
//    ~/.local/share/skelvar), the read-only parts (doc/, template/, the
//    default conf.ini) in ../share/skelvar beside the executable's folder.
#include <QString>

namespace app {

struct ProgramFolders {
    QString data;       // writable: conf.ini, ccdata.db, upload/, temp/
    QString resources;  // read-only: doc/, template/, conf.ini to start from
    bool installed = false;
};

// `home` is the --home option (empty when not given); `xdgDataHome` and
// `userHome` are $XDG_DATA_HOME and $HOME as the process sees them.
ProgramFolders locateProgramFolders(const QString& home, const QString& executableFolder, const QString& xdgDataHome,
                                    const QString& userHome);

// Creates the data folder of an installation and copies the default
// conf.ini into it when it has none. False, with the reason, on failure.
bool prepareDataFolder(const ProgramFolders& folders, QString* error);

}  // namespace app
