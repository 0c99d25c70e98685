/*
 * Carries one audit run. The constructors resolve the scope into members; for a partial scope they
 * also copy the enterprise codes into a temporary table, which rule statements filter on through
 * inScope and which the destructor drops. Rules call begin before add, so each finding is stored
 * under the rule's position in auditRules(), and add drops rows outside the scope. Each coordinate
 * column gets one cipher, built on first use and kept for the run; decimalValue then reads the
 * deciphered numbers.
 */
#include "audit/AuditRun.h"

#include <QDate>
#include <QLocale>

#include <charconv>
#include <cmath>
#include <functional>

#include "audit/RowLinks.h"
#include "audit/Rules.h"
#include "db/Connection.h"
#include "fields/NewDES.h"

namespace audit {

namespace {

// "-123.4567" and the like, read without the locale machinery: millions of
// coordinates are read this way. Both readings round correctly, so they
// agree; anything else (spaces, exponents, leading zeros) is left to QLocale.
std::optional<double> plainDecimal(const QString& text) {
    // Longer texts go to QLocale, so the loop below never writes past the 32-byte buffer.
    constexpr qsizetype kLongest = 32;
    const qsizetype n = text.size();
    if (n == 0 || n > kLongest)
        return std::nullopt;
    char buffer[kLongest];
    qsizetype i = 0, digits = 0, point = -1;
    // Accepts only digits, one point after at least one digit, and a minus in front; every
    // accepted character is ASCII, so the narrowing to char is exact.
    for (; i < n; ++i) {
        const char16_t ch = text[i].unicode();
        if (ch >= u'0' && ch <= u'9')
            ++digits;
        else if (ch == u'.' && point < 0 && digits > 0)
            point = i;
        else if (!(ch == u'-' && i == 0))
            return std::nullopt;
        buffer[i] = char(ch);
    }
    const qsizetype first = buffer[0] == '-' ? 1 : 0;
    // Digits before the point, without the sign: "-0.5" gives 1 and passes, "007" is refused for
    // its leading zero, "5." for its trailing point, and "-" for having no digit.
    const qsizetype wholeDigits = (point < 0 ? n : point) - first;
    if (wholeDigits <= 0 || (wholeDigits > 1 && buffer[first] == '0') || point == n - 1)
        return std::nullopt;
    double d = 0;
    // The whole text must be consumed, so a partial reading never counts as a number.
    const auto [end, error] = std::from_chars(buffer, buffer + n, d);
    if (error != std::errc() || end != buffer + n || !std::isfinite(d))
        return std::nullopt;
    return d;
}

}  // namespace

std::optional<double> decimalValue(const QString& text) {
    if (const std::optional<double> quick = plainDecimal(text))
        return quick;
    // Built once: the C locale reads '.' as the point whatever the user's locale, and rejecting
    // group separators keeps "1,234" from reading as 1234; trimming lets padded text through here.
    static const QLocale c = [] {
        QLocale l = QLocale::c();
        l.setNumberOptions(QLocale::RejectGroupSeparator);
        return l;
    }();
    bool ok = false;
    const double d = c.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

AuditRun::AuditRun(db::Connection& c, const AuditScope& scope, const AuditOptions& options, FindingStore* store,
                   AuditProgress* progress)
    : AuditRun(c, scopeMembers(c, scope), options, store, progress) {}

AuditRun::AuditRun(db::Connection& c, ScopeMembers members, const AuditOptions& options, FindingStore* store,
                   AuditProgress* progress)
    : db_(c),
      options_(options),
      members_(std::move(members)),
      ownStore_(store ? nullptr : std::make_unique<FindingStore>()),
      store_(store ? store : ownStore_.get()),
      progress_(progress),
      links_(std::make_unique<RowLinks>()),
      currentYear_(options.currentYear > 0 ? options.currentYear : QDate::currentDate().year()) {
    // An unrestricted scope needs no table, as inScope then yields "1".
    if (!members_.coversUnowned)
        fillScopeTable();
}

void AuditRun::fillScopeTable() {
    // The scope's codes where every rule's statement can seek them; a
    // temporary table lives on this connection only and changes no file.
    db_.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS audit_scope (code TEXT PRIMARY KEY)"));
    // IF NOT EXISTS keeps a table left on this connection, so its old codes are cleared first.
    db_.exec(QStringLiteral("DELETE FROM temp.audit_scope"));
    // One transaction for all inserts instead of one per code.
    db::Connection::Transaction t(db_);
    db::Statement insert = db_.prepare(QStringLiteral("INSERT OR IGNORE INTO temp.audit_scope (code) VALUES (?)"));
    for (auto it = members_.enterprises.cbegin(); it != members_.enterprises.cend(); ++it) {
        insert.bind(1, it.key());
        insert.run();
        insert.reset();
    }
    t.commit();
}

AuditRun::~AuditRun() {
    if (members_.coversUnowned)
        return;
    // A destructor must not throw, so a failing drop is swallowed.
    try {
        db_.exec(QStringLiteral("DROP TABLE IF EXISTS temp.audit_scope"));
    } catch (const db::Error&) {
        // Gone with the connection at the latest.
    }
}

QString AuditRun::inScope(const QString& column) const {
    return members_.coversUnowned ? QStringLiteral("1")
                                  : column + QStringLiteral(" IN (SELECT code FROM temp.audit_scope)");
}

bool AuditRun::covers(const QString& qyzzjgdm) const {
    // Asked for every row read: the whole country needs no look-up.
    return members_.coversUnowned || members_.enterprises.contains(qyzzjgdm);
}

void AuditRun::begin(const Rule& rule) {
    // Rules sharing a pass call this row by row; the same rule skips the search.
    if (&rule == rule_)
        return;
    rule_ = &rule;
    const QList<Rule>& rules = auditRules();
    // std::less orders any pointers, so testing whether the rule lies inside the list's array is
    // defined; with 20 listed rules, an unlisted one gets 20.
    const std::less<const Rule*> before;
    const Rule* first = rules.constData();
    const bool listed = !before(&rule, first) && before(&rule, first + rules.size());
    ruleIndex_ = listed ? int(&rule - first) : int(rules.size());  // others after the listed rules
}

void AuditRun::discardFindings() {
    // Nothing to forget before any rule has begun.
    if (rule_)
        store_->removeRule(ruleIndex_, 0);
}

Findings AuditRun::findings() const { return store_->findings(); }

void AuditRun::add(const QString& qyzzjgdm, const QString& table, const QStringList& key, const QString& column,
                   const QString& message) {
    // One look-up serves both the scope test and the enterprise handed to the store, which is null
    // for an unowned row of a whole scope.
    const auto it = members_.enterprises.constFind(qyzzjgdm);
    if (it == members_.enterprises.constEnd() && !members_.coversUnowned)
        return;
    store_->add(ruleIndex_, qyzzjgdm, it != members_.enterprises.constEnd() ? &*it : nullptr, table, key, column,
                message);
}

const fields::NewDES::Cipher& AuditRun::cipherOf(const QString& column) const {
    // Asked for every coordinate read: the few names as the rules spell them
    // are compared before a lower-case copy is made and hashed.
    for (const auto& [given, cipher] : cipherByGivenName_)
        if (given == column)
            return cipher;
    // Keys are stored lower case, so each spelling a rule uses gets its own cipher built from the
    // same key.
    cipherByGivenName_.emplace_back(column, fields::NewDES::Cipher(options_.cipherKeys.value(column.toLower())));
    return cipherByGivenName_.back().second;
}

QString AuditRun::deciphered(const QString& column, const QString& stored) const {
    return cipherOf(column).decryptColumn(stored);
}

QString AuditRun::deciphered(const QString& column, QByteArrayView storedUtf8) const {
    // The stored bytes are deciphered as bytes and only then decoded as UTF-8.
    return QString::fromUtf8(cipherOf(column).decrypt(storedUtf8.toByteArray()));
}

}  // namespace audit
