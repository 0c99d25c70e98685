#pragma once
// How a package import is refused. A plain exchange::Error is a package that
// cannot be taken; Refused carries a kind the callers tell apart (nothing to
// import, a failed write).
#include <QString>

#include "exchange/ExchangeError.h"
#include "exchange/PackageImport.h"

namespace exchange {

class Refused : public Error {
  public:
    Refused(Refusal kind, const QString& message) : Error(message), kind_(kind) {}
    Refusal kind() const { return kind_; }

  private:
    Refusal kind_;
};

inline const QString kNothingToImport = QStringLiteral("没有找到相应文件");
inline const QString kNoEnterprise = QStringLiteral("数据包中没有企业数据");

// The database failed while the rows went in: nothing was kept.
[[noreturn]] inline void writingFailed(const QString& why) {
    throw Refused(Refusal::Failed, QStringLiteral("导入失败：%1").arg(why));
}

}  // namespace exchange
