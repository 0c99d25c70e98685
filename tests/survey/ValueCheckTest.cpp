// Values from outside against their columns: what no editor would accept is
// named, what an editor would store passes.
#include <gtest/gtest.h>

#include <limits>

#include "survey/Tables.h"
#include "survey/ValueCheck.h"

namespace {

// Each case names a table and a column, a value as it might come from outside, and whether it must
// pass. Rows about shjcr show that a number, digit text with spaces around it, an empty string and
// a null QVariant all pass. Infinity, NaN, text that overflows to infinity ("1e999"), trailing
// letters and a thousands separator do not.
TEST(ValueCheck, ValuesAgainstTheirColumns) {
    struct Case {
        const char* table;
        const char* column;
        QVariant value;
        bool fine;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The qymc rows put the length limit between 127 and 128 characters, and it counts characters,
    // not bytes: 127 copies of a CJK character pass. The million-character string must also be
    // refused.
    const Case cases[] = {
        {"tz_cangfang", "shjcr", 1234.5, true},
        {"tz_cangfang", "shjcr", QStringLiteral(" 800 "), true},
        {"tz_cangfang", "shjcr", QString(), true},
        {"tz_cangfang", "shjcr", QVariant(), true},
        {"tz_cangfang", "shjcr", inf, false},
        {"tz_cangfang", "shjcr", QStringLiteral("1e999"), false},
        {"tz_cangfang", "shjcr", std::numeric_limits<double>::quiet_NaN(), false},
        {"tz_cangfang", "shjcr", QStringLiteral("12abc"), false},
        {"tz_cangfang", "shjcr", QStringLiteral("1,234"), false},
        {"tz_cangfang", "jsnd", QStringLiteral("1998"), true},
        {"tz_cangfang", "jsnd", 1998.5, false},
        {"tz_kudian", "ywglxt_y", QStringLiteral("有"), true},
        {"tz_qiye", "qymc", QString(127, QChar(0x7CAE)), true},
        {"tz_qiye", "qymc", QString(128, QLatin1Char('a')), false},
        {"tz_qiye", "qymc", QString(1000000, QLatin1Char('a')), false},
        {"tz_qiye", "qyzzjgdm", QStringLiteral("12345678X"), true},
        {"tz_qiye", "qyzzjgdm", QStringLiteral("12345678"), false},
        {"tz_qiye", "qyzzjgdm", QStringLiteral("1234-678X"), false},
        {"tz_kudian", "kdbm", QStringLiteral("001"), true},
        {"tz_kudian", "kdbm", QStringLiteral("00A"), false},
        {"tz_qiye", "yzbm", QStringLiteral("10001a"), false},
        {"tz_qiye", "remark", QString(), true},
    };
    for (const Case& k : cases) {
        // The table and column names are plain ASCII, so they are converted with fromLatin1.
        const survey::Column& column = survey::column(QString::fromLatin1(k.table), QString::fromLatin1(k.column));
        // An empty string means the value is fine; any other text is the message that names the
        // problem.
        const QString problem = survey::valueProblem(column, k.value);
        // The value is cut to 20 characters in the failure text so that the million-character case
        // cannot flood the output.
        EXPECT_EQ(problem.isEmpty(), k.fine)
            << k.table << "." << k.column << " " << k.value.toString().left(20).toStdString() << ": "
            << problem.toStdString();
    }
}

TEST(ValueCheck, ARowNamesEachColumnThatIsWrong) {
    const survey::Table& cangfang = survey::table(QStringLiteral("tz_cangfang"));
    // Two values here are wrong: "1e999" for shjcr and "1" for cfbm. cfmc's text is fine, and a
    // name that is no column of the table yields no problem at all.
    const auto problems = survey::rowProblems(cangfang, {{QStringLiteral("shjcr"), QStringLiteral("1e999")},
                                                         {QStringLiteral("cfmc"), QStringLiteral("一号仓")},
                                                         {QStringLiteral("cfbm"), QStringLiteral("1")},
                                                         {QStringLiteral("not_a_column"), QStringLiteral("x")}});
    ASSERT_EQ(problems.size(), 2);
    // cfbm comes first even though it was given after shjcr, so problems are not listed in the
    // order the values were passed.
    EXPECT_EQ(problems[0].column, QStringLiteral("cfbm"));
    EXPECT_EQ(problems[1].column, QStringLiteral("shjcr"));
    // Each problem carries the column's caption as well as its name.
    EXPECT_EQ(problems[1].caption, QStringLiteral("实际仓容"));
}

}  // namespace
