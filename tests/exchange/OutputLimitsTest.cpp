// Outputs never fail on a value the database holds: a number no cell can
// hold and a text longer than a cell takes still give a workbook.
#include <gtest/gtest.h>

#include <limits>

#include "tests/xlsx/WorkbookTestSupport.h"
#include "xlsx/Workbook.h"

using namespace Qt::StringLiterals;

namespace {

TEST(OutputLimits, TheEngineWritesWhatACellCanHold) {
    const QString path = wbtest::outputFile(u"output-limits.xlsx"_s);
    {
        xlsx::Workbook book = xlsx::Workbook::create();
        xlsx::Worksheet& s = book.activeSheet();
        s.setNumber(1, 1, std::numeric_limits<double>::infinity());
        s.setNumber(1, 2, std::numeric_limits<double>::quiet_NaN());
        s.setText(2, 1, QString(40000, u'长'));
        s.setText(2, 2, QString(32766, u'a') + QString::fromUtf8("😀"));  // a pair across the limit
        book.saveAs(path);
    }
    xlsx::Workbook again = xlsx::Workbook::open(path);
    xlsx::Worksheet& s = again.sheet(1);
    EXPECT_EQ(s.text(1, 1), u"#NUM!"_s);
    EXPECT_EQ(s.text(1, 2), u"#NUM!"_s);
    EXPECT_EQ(s.text(2, 1), QString(32767, u'长'));
    EXPECT_EQ(s.text(2, 2), QString(32766, u'a'));
}

}  // namespace
