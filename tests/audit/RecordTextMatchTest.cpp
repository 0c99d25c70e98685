// The list's text filter judges a record from its parts (table caption, key,
// column caption) without joining them; it must say what looking in the
// joined text says, for texts that run over from one part into the next.
#include <gtest/gtest.h>

#include <QString>

#include <random>

#include "audit/window/RecordTextMatch.h"

namespace {

QString joined(const QString& table, const QString& key, const QString& column) {
    QString text = table;
    if (!key.isEmpty())
        text += ' ' + key;
    if (!column.isEmpty())
        text += ' ' + column;
    return text;
}

bool byParts(const QString& text, const QString& table, const QString& key, const QString& column) {
    const audit::RecordTextMatch match(text);
    return audit::RecordTextMatch::found(match.table(table), match.key(key), match.column(column));
}

TEST(RecordTextMatch, SaysWhatTheJoinedRecordSays) {
    struct Case {
        const char* text;
        const char* table;
        const char* key;
        const char* column;
        bool found;
    };
    const Case cases[] = {
        {"仓房 005", "仓房", "005/002", "仓房名称", true},    // over table and key
        {"仓房 005", "仓房", "001/005", "仓房名称", false},   // the key holds it, not after the table
        {"002 仓房名", "仓房", "005/002", "仓房名称", true},  // over key and column
        {"房 7 仓", "仓房", "7", "仓房名称", true},           // a short key inside the text
        {"房 7 仓", "仓房", "", "仓房名称", false},           // no key: no "7"
        {"仓房 仓房", "仓房", "", "仓房名称", true},          // no key: table and column meet
        {"仓房  仓房", "仓房", "", "仓房名称", false},        // but with one blank only
        {"B/c", "仓房", "a/b/C/d", "", true},                 // without regard to case
        {"仓房", "油罐", "", "", false},
        {"名称", "仓房", "001", "仓房名称", true},
    };
    for (const Case& k : cases) {
        const QString text = QString::fromUtf8(k.text);
        const QString table = QString::fromUtf8(k.table), key = QString::fromUtf8(k.key),
                      column = QString::fromUtf8(k.column);
        ASSERT_EQ(joined(table, key, column).contains(text, Qt::CaseInsensitive), k.found) << k.text;
        EXPECT_EQ(byParts(text, table, key, column), k.found)
            << k.text << " in " << k.table << '|' << k.key << '|' << k.column;
    }

    // Many parts and texts made of a few characters, so that texts run over
    // parts in every way.
    std::mt19937 random(34);
    const QString letters = QStringLiteral("仓 0/aA");
    const auto text = [&](int longest) {
        QString s;
        const int n = int(random() % unsigned(longest + 1));
        for (int i = 0; i < n; ++i)
            s += letters[int(random() % unsigned(letters.size()))];
        return s;
    };
    for (int i = 0; i < 20000; ++i) {
        const QString table = text(4), key = text(5), column = text(4);
        QString wanted = text(8);
        if (wanted.isEmpty())
            wanted = QStringLiteral(" ");
        const bool expected = joined(table, key, column).contains(wanted, Qt::CaseInsensitive);
        ASSERT_EQ(byParts(wanted, table, key, column), expected)
            << '"' << wanted.toStdString() << "\" in \"" << joined(table, key, column).toStdString() << '"';
    }
}

}  // namespace
