#pragma once
// Whether a text occurs in a record as the list shows it, "仓房 001/002 仓房名称":
// the table's caption, the key and the column's caption joined by blanks.
// Millions of findings name millions of distinct records, but only a few
// dozen tables and columns and far fewer keys, so each part is judged once
// and a record's answer is put together from its parts' answers with a few
// bit operations: where in the text each part may end or begin a match that
// runs over into the next part.
#include <QString>
#include <QStringView>

namespace audit {

class RecordTextMatch {
  public:
    // What one part of the record says about the text. Bit j of a mask
    // stands for the text cut after its first j characters (0 < j < length).
    struct Part {
        quint64 ends = 0;     // the part ends with the text's first j characters
        quint64 starts = 0;   // the part starts with the text after its first j
        quint64 spans = 0;    // the part is the text's characters from j on, with
                              // text on both sides (a short key inside the text)
        int length = 0;       // the part's length, blank included
        bool inside = false;  // the text lies wholly in this part
    };

    explicit RecordTextMatch(const QString& text);

    // Texts too long for the masks are matched against the whole record.
    bool byParts() const { return text_.size() < 64; }
    // Whether a match may run over from one part into the next: only a
    // text with a blank can.
    bool crossesParts() const { return blank_; }

    // The table's caption, which begins the record.
    Part table(QStringView caption) const;
    // The key as shown ("001/002"), after a blank; empty: no key.
    Part key(QStringView shownKey) const;
    // The column's caption, after a blank; empty: no column.
    Part column(QStringView caption) const;

    // Whether the text occurs in the record made of the three parts.
    static bool found(const Part& table, const Part& key, const Part& column) {
        if (table.inside || key.inside || column.inside)
            return true;
        if ((table.ends & key.starts) || (key.ends & column.starts))
            return true;
        const quint64 before = table.ends & key.spans;
        return before && key.length < 64 && ((before << key.length) & column.starts);
    }

  private:
    Part part(QStringView text) const;

    QString text_;
    bool blank_ = false;  // a match running over parts holds the blank between them
};

}  // namespace audit
