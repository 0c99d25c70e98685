/*
 * Judges one part of a shown record against the search text: whether the text lies wholly in it
 * and, for each cut j of the text, whether the part ends with the first j characters, starts with
 * the rest, or equals a middle stretch from j. Key and column are judged with their leading blank.
 */
#include "audit/window/RecordTextMatch.h"

#include <algorithm>

namespace audit {

RecordTextMatch::RecordTextMatch(const QString& text) : text_(text), blank_(text.contains(QLatin1Char(' '))) {}

RecordTextMatch::Part RecordTextMatch::part(QStringView p) const {
    const QStringView s(text_);
    const qsizetype m = s.size();
    Part out;
    out.length = int(std::min<qsizetype>(p.size(), 1 << 30));
    out.inside = p.contains(s, Qt::CaseInsensitive);
    // A match can cross parts only through a blank, and the masks hold cuts below 64; otherwise
    // only `inside` is known.
    if (!blank_ || !byParts())
        return out;
    for (qsizetype j = 1; j < m; ++j) {
        const quint64 bit = quint64(1) << j;
        const QStringView head = s.left(j), rest = s.mid(j);
        if (p.endsWith(head, Qt::CaseInsensitive))
            out.ends |= bit;
        if (p.startsWith(rest, Qt::CaseInsensitive))
            out.starts |= bit;
        // Text must remain after the part: with text "ab cd" (m=5), part " c" at j=2 needs 2+2<5,
        // so bit 2 spans.
        if (j + p.size() < m && rest.left(p.size()).compare(p, Qt::CaseInsensitive) == 0)
            out.spans |= bit;
    }
    return out;
}

RecordTextMatch::Part RecordTextMatch::table(QStringView caption) const { return part(caption); }

RecordTextMatch::Part RecordTextMatch::key(QStringView shownKey) const {
    if (shownKey.isEmpty())
        return part(QStringView());
    return part(QString(QLatin1Char(' ') + shownKey.toString()));
}

RecordTextMatch::Part RecordTextMatch::column(QStringView caption) const {
    if (caption.isEmpty())
        return part(QStringView());
    return part(QString(QLatin1Char(' ') + caption.toString()));
}

}  // namespace audit
