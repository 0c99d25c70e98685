#pragma once
// What an audit of the program's own database takes from the session: the
// scope (the summary level and region in the summary edition, the whole
// database in the enterprise edition) and the options (photo files, cipher keys).
#include "audit/AuditRun.h"
#include "audit/AuditScope.h"

namespace audit {

AuditScope sessionScope();
AuditOptions sessionOptions();

}  // namespace audit
