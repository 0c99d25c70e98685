#include "facilities/WrittenKeys.h"

#include "survey/KeyHash.h"

namespace facilities {

namespace {

// Folds one key part into `hash` as a TEXT COLLATE NOCASE column compares
// it: ASCII capitals as small letters, every other character as it is.
// False for a value that is no text, or holds what its UTF-8 form would not
// keep apart (a lone surrogate) or what the collation stops at (NUL).
bool foldInto(quint64& hash, const QVariant& value) {
    if (value.typeId() != QMetaType::QString || value.isNull())
        return false;
    const QString text = value.toString();
    quint64 h = hash ^ 0xcbf29ce484222325ULL;
    for (const QChar ch : text) {
        char16_t u = ch.unicode();
        if (u == 0 || (u >= 0xd800 && u <= 0xdfff))
            return false;
        if (u >= 'A' && u <= 'Z')
            u = char16_t(u + ('a' - 'A'));
        h = (h ^ u) * 0x100000001b3ULL;  // FNV-1a over the characters
    }
    hash = survey::mixedBits(h + quint64(text.size()));
    return true;
}

// The enterprise code as the collation compares it.
QString foldedCode(const QString& code) {
    QString folded = code;
    for (QChar& ch : folded)
        if (ch.unicode() >= 'A' && ch.unicode() <= 'Z')
            ch = QChar(char16_t(ch.unicode() + ('a' - 'A')));
    return folded;
}

// NULL equals nothing: a key with a NULL part meets no row, now or later.
bool hasNullPart(const QVariantList& values, const QList<int>& keys) {
    for (int k : keys)
        if (values.at(k).isNull() || !values.at(k).isValid())
            return true;
    return false;
}

}  // namespace

WrittenKeys::WrittenKeys(QStringList keyNames) : keyNames_(std::move(keyNames)) {}

std::optional<quint64> WrittenKeys::newKey(const QVariantList& values, const QList<int>& keys, int enterprise,
                                           const std::function<bool(const QVariant&)>& hasRows) {
    if (!usable_ || enterprise < 0 || !keys.contains(enterprise))
        return std::nullopt;
    const QVariant& code = values.at(enterprise);
    if (code.typeId() != QMetaType::QString || code.isNull())
        return std::nullopt;
    // Rows of one enterprise come together: its verdict is looked up once.
    const QString codeText = code.toString();
    if (!lastCode_ || *lastCode_ != codeText) {
        const QString folded = foldedCode(codeText);
        auto had = enterpriseHadRows_.constFind(folded);
        if (had == enterpriseHadRows_.constEnd())
            had = enterpriseHadRows_.insert(folded, hasRows(code));
        lastCode_ = codeText;
        lastHadRows_ = *had;
    }
    if (lastHadRows_)
        return std::nullopt;
    quint64 key = survey::keyHashSeed();
    for (int k : keys)
        if (!foldInto(key, values.at(k)))
            return std::nullopt;
    // Two keys of the same hash only send the second row the long way.
    if (keys_.contains(key))
        return std::nullopt;
    return key;
}

void WrittenKeys::wroteOther(const QVariantList& values, const QList<int>& keys) {
    if (!usable_ || hasNullPart(values, keys))
        return;
    quint64 ignored = 0;
    for (int k : keys)
        if (!foldInto(ignored, values.at(k))) {
            forget();
            return;
        }
}

}  // namespace facilities
