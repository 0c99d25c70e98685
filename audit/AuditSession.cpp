/*
 * Builds an audit's scope and options from the global session settings.
 */
#include "audit/AuditSession.h"

#include "settings/Glob.h"

namespace audit {

AuditScope sessionScope() {
    const settings::Session& s = settings::glob();
    // The enterprise edition audits its whole database.
    if (!s.config.summaryEdition())
        return AuditScope::wholeDatabase();
    return AuditScope::of({s.summaryLevel, s.summaryRegionCode, s.summaryProvince, s.summaryCity, s.summaryCounty});
}

AuditOptions sessionOptions() {
    const settings::Session& s = settings::glob();
    AuditOptions o;
    o.photoFiles = !s.config.summaryEdition();
    o.programFolder = s.programFolder;
    // The four enciphered coordinate columns, named in lower case as cipherOf looks them up.
    for (const char* column : {"cfjd", "cfwd", "ygjd", "ygwd"}) {
        const QString name = QString::fromLatin1(column);
        o.cipherKeys.insert(name, s.config.cipherKey(name));
    }
    return o;
}

}  // namespace audit
