#pragma once
// The typefaces the summary charts and PDF pages are drawn in. Chosen, not
// left to the desktop's default: a default sans may be a Japanese cut of
// the CJK faces, and faces that map the Kangxi radicals onto the same
// glyphs as the ideographs make a PDF whose copied or searched text reads
// "⼭西省" for 山西省. The first installed family serves; the others fill in
// glyphs it lacks.
#include <QFont>
#include <QStringList>

namespace reports {

inline QFont reportFont() {
    QFont f;
    f.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("Droid Sans Fallback"),
                   QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC")});
    return f;
}

}  // namespace reports
