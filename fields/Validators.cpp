#include "fields/Validators.h"

#include <QRegularExpression>

namespace fields {

namespace {

// Search semantics: the pattern may match anywhere; only its anchors tie it
// to the whole text. Digits are spelt [0-9] so that no other script's digits
// (full-width ones, say) count, and the end anchor is \z because PCRE's '$'
// would also accept a trailing newline.
bool found(const QString& pattern, const QString& text) {
    const QRegularExpression re(pattern);
    return re.match(text).hasMatch();
}

}  // namespace

bool IsEmail(const QString& text) {
    return found(QStringLiteral("[a-zA-Z0-9_-]+@[a-zA-Z0-9_-]+\\.[a-zA-Z0-9_-]"), text);
}

bool IsInteger(const QString& text) { return found(QStringLiteral("^(?:-?[1-9][0-9]*|0)\\z"), text); }

bool IsDecimalN(const QString& text, int places) {
    return found(QStringLiteral("^[+-]?[0-9]*[.][0-9]{%1}\\z").arg(places), text);
}

bool IsDecimal4(const QString& text) { return IsDecimalN(text, 4); }

bool IsDecimal6(const QString& text) { return IsDecimalN(text, 6); }

bool IsAllDigits(const QString& text) {
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

}  // namespace fields
