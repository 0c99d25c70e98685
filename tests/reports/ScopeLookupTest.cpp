// Whether one enterprise lies in an office's region: the rule the imports'
// "outside" warning and the audit share with the summary tables' statement.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "reports/ScopeLookup.h"

namespace {

// One region check: the office's level and region code, the enterprise's county code and its yqmc,
// and whether it should count as inside.
struct Case {
    const char* name;
    const char* level;
    const char* region;
    const char* xzqhdm;
    const char* yqmc;
    bool inside;
};

// Region codes match by prefix for each level: two digits for a province, four for a city, all six
// for a county. The corps level matches yqmc exactly as stored, so a leading space fails, and a
// two-digit region code matches nothing.
const Case kCases[] = {
    {"national takes every county", "国家汇总", "", "650102", "", true},
    {"province by its first two digits", "省级汇总", "420000", "420106", "", true},
    {"province leaves another province out", "省级汇总", "420000", "430102", "", false},
    {"city by its first four digits", "地级汇总", "420100", "420106", "", true},
    {"city leaves a neighbour out", "地级汇总", "420100", "420201", "", false},
    {"county only itself", "县级汇总", "420106", "420106", "", true},
    {"county leaves its city's other counties out", "县级汇总", "420106", "420102", "", false},
    {"a corps by group", "新疆生产建设兵团", "", "650102", "新疆生产建设兵团", true},
    {"a corps leaves other groups out", "新疆生产建设兵团", "", "650102", "黑龙江省农垦总局", false},
    {"a group compared as stored", "新疆生产建设兵团", "", "650102", " 新疆生产建设兵团", false},
    {"a region code that is no code", "省级汇总", "42", "420106", "", false},
    {"no level chosen", "", "", "420106", "", false},
};

class InRegion : public ::testing::TestWithParam<Case> {};

TEST_P(InRegion, MatchesTheSummaryTables) {
    const Case& k = GetParam();
    reports::SummaryScope s;
    s.level = QString::fromUtf8(k.level);
    s.regionCode = QString::fromUtf8(k.region);
    // Only level and region code are set; the province, city and county names play no part in the
    // check.
    EXPECT_EQ(reports::inRegion(s, QString::fromUtf8(k.xzqhdm), QString::fromUtf8(k.yqmc)), k.inside) << k.name;
}

// Descriptions become test names by replacing every character that is not a letter or digit; the
// unsigned char cast keeps std::isalnum clear of undefined behaviour on negative char values.
INSTANTIATE_TEST_SUITE_P(Scopes, InRegion, ::testing::ValuesIn(kCases), [](const auto& param) {
    std::string name = param.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

}  // namespace
