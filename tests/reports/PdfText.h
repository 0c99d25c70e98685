/*
 * Pulls page text out of a written PDF in two passes: objects() cuts the file into numbered
 * objects, each with its dictionary and decoded stream, and pages() walks that table. For each kid
 * of a /Pages node it builds, for every font resource, a glyph table from that font's ToUnicode
 * stream, then replays the page's content in order, switching the current font on Tf and
 * translating each Tj code through it. ref() resolves the indirect references; when one is missing
 * it gives -1, whose lookup yields an empty Object and so no text rather than an error.
 */
#pragma once
// The text of each page of a PDF this program writes, read back through
// the fonts' ToUnicode maps as a reader's copy and search would: the page
// order from the page tree, each page's content streams, the font chosen
// with Tf and the glyphs shown with Tj. Enough for the writer's own output
// (Flate streams, Identity-H fonts), not a general PDF reader.
#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace pdftext {

// One indirect object: its dictionary text and, for stream objects, the bytes between stream and
// endstream.
struct Object {
    QByteArray dict;
    QByteArray stream;  // inflated
};

inline QByteArray inflate(const QByteArray& raw) {
    // qUncompress wants zlib data behind a big-endian size hint; it grows
    // the buffer when the hint is short.
    QByteArray framed;
    // For 100 compressed bytes the hint is 100 * 8 + 1024 = 1824.
    const quint32 hint = quint32(raw.size()) * 8 + 1024;
    // Shifting by 24, 16, 8 and 0 and keeping the low byte each time emits the hint high byte
    // first; 1824 becomes 00 00 07 20.
    framed.append(char(hint >> 24)).append(char(hint >> 16)).append(char(hint >> 8)).append(char(hint));
    framed.append(raw);
    return qUncompress(framed);
}

// Keys are object numbers; the generation must be 0 to match, and a later object with the same
// number replaces an earlier one.
inline QHash<int, Object> objects(const QByteArray& pdf) {
    QHash<int, Object> out;
    static const QRegularExpression head(QStringLiteral("(?:^|\\n)(\\d+) 0 obj\\s"));
    // Latin-1 turns each byte into exactly one character, so offsets found in this string are byte
    // offsets in pdf, which the mid and indexOf calls below rely on.
    const QString latin = QString::fromLatin1(pdf);
    auto it = head.globalMatch(latin);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype start = m.capturedEnd();
        const qsizetype end = pdf.indexOf("endobj", start);
        QByteArray body = pdf.mid(start, end - start);
        Object o;
        // The first "stream" splits the dictionary from the data; also requiring "endstream" keeps
        // objects without a stream on the dictionary-only path.
        const qsizetype s = body.indexOf("stream");
        if (s >= 0 && body.contains("endstream")) {
            o.dict = body.left(s);
            // Six is the length of "stream"; the line break after the keyword, CRLF or LF, is
            // skipped because it is not stream data.
            qsizetype data = s + 6;
            if (body[data] == '\r')
                ++data;
            if (body[data] == '\n')
                ++data;
            // Cutting at the last "endstream" keeps stream bytes that happen to spell that word
            // inside the data.
            const QByteArray raw = body.mid(data, body.lastIndexOf("endstream") - data);
            // Only Flate streams are inflated; any other stream keeps its raw bytes.
            o.stream = o.dict.contains("/FlateDecode") ? inflate(raw) : raw;
        } else {
            o.dict = body;
        }
        out.insert(m.captured(1).toInt(), o);
    }
    return out;
}

inline int ref(const QByteArray& dict, const char* key) {
    // Built on each call because the key varies; escaping keeps the key's characters literal. A
    // key followed by a direct value does not match, so the result is -1.
    const QRegularExpression re(
        QStringLiteral("%1\\s+(\\d+) 0 R").arg(QRegularExpression::escape(QString::fromLatin1(key))));
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(dict));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Reads UTF-16 code units four hex digits at a time, e.g. 4E2D gives one character; a trailing
// group shorter than four is dropped, and a surrogate pair arrives as two units that still join
// into one character.
inline QString unicode(const QString& hex) {
    QString s;
    for (int i = 0; i + 4 <= hex.size(); i += 4)
        s += QChar(char16_t(hex.mid(i, 4).toUInt(nullptr, 16)));
    return s;
}

// Glyph code to text, from bfchar and bfrange (both forms) entries.
inline QHash<uint, QString> toUnicode(const QByteArray& cmap) {
    QHash<uint, QString> map;
    const QString text = QString::fromLatin1(cmap);
    static const QRegularExpression block(QStringLiteral("begin(bfchar|bfrange)(.*?)end\\1"),
                                          QRegularExpression::DotMatchesEverythingOption);
    // Tokens are hex strings or the brackets of the array form of bfrange; any other text in a
    // block is skipped.
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>|\\[|\\]"));
    auto blocks = block.globalMatch(text);
    while (blocks.hasNext()) {
        const QRegularExpressionMatch b = blocks.next();
        QStringList tokens;
        auto t = hex.globalMatch(b.captured(2));
        while (t.hasNext()) {
            const QRegularExpressionMatch m = t.next();
            // Hex tokens are stored without their angle brackets and brackets as themselves, so
            // the loops below can tell the two apart.
            tokens << (m.captured(1).isEmpty() ? m.captured(0) : m.captured(1));
        }
        int i = 0;
        // Each bfchar entry is a pair: the glyph code, then its text.
        if (b.captured(1) == QLatin1String("bfchar")) {
            for (; i + 1 < tokens.size(); i += 2)
                map.insert(tokens[i].toUInt(nullptr, 16), unicode(tokens[i + 1]));
            continue;
        }
        // Each bfrange entry is a low code and a high code, followed either by an array with one
        // text per code or by a single text that is incremented.
        while (i + 2 < tokens.size()) {
            const uint lo = tokens[i].toUInt(nullptr, 16), hi = tokens[i + 1].toUInt(nullptr, 16);
            i += 2;
            if (tokens[i] == QLatin1String("[")) {
                ++i;
                // Stops at the closing bracket even if the array is shorter than the range, so the
                // remaining codes stay unmapped.
                for (uint code = lo; code <= hi && tokens[i] != QLatin1String("]"); ++code, ++i)
                    map.insert(code, unicode(tokens[i]));
                ++i;  // "]"
            } else {
                const QString first = unicode(tokens[i++]);
                // Only the last UTF-16 unit is incremented: with <0041> as the first text, codes
                // lo, lo+1 and lo+2 map to A, B and C.
                for (uint code = lo; code <= hi; ++code)
                    map.insert(code, first.left(first.size() - 1) + QChar(first.back().unicode() + (code - lo)));
            }
        }
    }
    return map;
}

inline QStringList pages(const QByteArray& pdf) {
    const QHash<int, Object> objs = objects(pdf);
    QList<int> kids;
    for (const Object& o : objs)
        if (o.dict.contains("/Type /Pages")) {
            static const QRegularExpression kid(QStringLiteral("(\\d+) 0 R"));
            const qsizetype k = o.dict.indexOf("/Kids");
            // Only the text from /Kids up to its closing bracket is scanned, so references
            // elsewhere in the /Pages dictionary are not taken for pages.
            const QByteArray list = o.dict.mid(k, o.dict.indexOf(']', k) - k);
            auto it = kid.globalMatch(QString::fromLatin1(list));
            while (it.hasNext())
                kids << it.next().captured(1).toInt();
        }
    QStringList out;
    static const QRegularExpression fontRef(QStringLiteral("/(F\\d+)\\s+(\\d+) 0 R"));
    // Both operators share one pattern so they are met in stream order: a Tf fills group 1 with
    // the font name, a Tj fills group 2 with its hex string.
    static const QRegularExpression op(QStringLiteral("/(F\\d+)\\s+[-0-9.]+\\s+Tf|<([0-9A-Fa-f]*)>\\s*Tj"));
    for (int kid : kids) {
        const Object page = objs.value(kid);
        QMap<QString, QHash<uint, QString>> fonts;
        // Each font resource name is paired with the glyph table read from its font object's
        // /ToUnicode stream.
        auto f = fontRef.globalMatch(QString::fromLatin1(objs.value(ref(page.dict, "/Resources")).dict));
        while (f.hasNext()) {
            const QRegularExpressionMatch m = f.next();
            fonts.insert(m.captured(1),
                         toUnicode(objs.value(ref(objs.value(m.captured(2).toInt()).dict, "/ToUnicode")).stream));
        }
        QString text;
        QString font;
        auto ops = op.globalMatch(QString::fromLatin1(objs.value(ref(page.dict, "/Contents")).stream));
        while (ops.hasNext()) {
            const QRegularExpressionMatch m = ops.next();
            // A Tf only changes the current font; the Tj operators after it are decoded with that
            // font's table.
            if (!m.captured(1).isEmpty()) {
                font = m.captured(1);
                continue;
            }
            const QString codes = m.captured(2);
            // Codes are read as two bytes, four hex digits each; a code missing from the table, or
            // a Tj before any Tf, adds nothing.
            for (int i = 0; i + 4 <= codes.size(); i += 4)
                text += fonts.value(font).value(codes.mid(i, 4).toUInt(nullptr, 16));
        }
        out << text;
    }
    return out;
}

}  // namespace pdftext
