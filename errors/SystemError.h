#pragma once
// A failed system call in the clerk's words. The C library's own texts
// follow the machine's locale (English on one machine, Chinese on another);
// what the program shows must not, so the causes a clerk can act on are
// named here.
#include <QString>

namespace errors {

// "磁盘空间不足" for ENOSPC and EDQUOT, and so on; "系统错误 <n>" for the rest.
QString systemErrorText(int errnoValue);

// True when `errnoValue` means the disk (or the user's quota) is full.
bool isDiskFull(int errnoValue);

// "无法写入 <path>：<cause>", the one form every failed output takes.
QString cannotWrite(const QString& path, int errnoValue);

}  // namespace errors
