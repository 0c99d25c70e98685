#pragma once
// The enterprise's package window shows what the audit found before a
// package is made, and offers the list. It stops nothing: what a package
// refuses stays the package maker's own check.
namespace exchange {
class MakePackageWindow;
}

namespace audit {

// Audits the whole database (the enterprise edition holds one enterprise)
// and shows the counts in `window`; its button opens "数据审核".
void showAuditInPackageWindow(exchange::MakePackageWindow& window);

}  // namespace audit
