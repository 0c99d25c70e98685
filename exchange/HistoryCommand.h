#pragma once
// The import journal from the command line:
//
//     history [N]       the imports the journal keeps, newest first, or
//                       import N with every change it made
//     undo-import N     takes import N back
//
// history prints tab-separated lines a script can split, each starting with
// what it describes:
//
//     import    N  time  kind  user
//     file      N  name  size  sha256
//     enterprise N code  outcome  name  rows=<table>:N,...  removed=<table>:N,...  fields=N added=N removed=N
//     change    N  code  changed|added|removed  table  key  column  before  after  text
//
// (change lines with `history N` only). Exit codes: 0 done, 1 refused or
// failed (no such import, enterprises changed since), 2 usage.
#include <QStringList>

class QTextStream;

namespace exchange {

int historyCommand(const QStringList& args, QTextStream& out, QTextStream& err);
int undoImportCommand(const QStringList& args, QTextStream& out, QTextStream& err, const QString& programFolder);

inline constexpr const char* kHistoryUsage =
    "history [编号]                   导入记录：最近的导入（新的在前），或编号为 N 的一次导入改动了什么";
inline constexpr const char* kUndoImportUsage =
    "undo-import 编号                 撤销编号为 N 的一次导入，企业恢复为导入前的样子";

}  // namespace exchange
