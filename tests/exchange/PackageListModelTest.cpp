// The list of a run as a model: which packages come first, what a long
// enterprise list shows and what its copy holds. Outcomes are written out by
// hand, so every kind of package is here without making one.
#include <gtest/gtest.h>

#include "exchange/window/ImportListModel.h"

using namespace Qt::StringLiterals;
using exchange::ImportListRow;
using exchange::PackageOutcome;

namespace {

// Builds an outcome by hand. Enterprise i gets code "91" plus i padded to seven digits (i = 0
// gives 910000000), and each is listed as newly added, with n tz_qiye rows.
PackageOutcome imported(const QString& file, int enterprises = 1) {
    PackageOutcome o;
    o.file = u"/in/"_s + file;
    for (int i = 0; i < enterprises; ++i) {
        const QString code = QStringLiteral("91%1").arg(i, 7, 10, QChar(u'0'));
        o.carried.append({code, QStringLiteral("粮库%1").arg(i), QDateTime()});
        o.added << code;
    }
    o.rows = {{u"tz_qiye"_s, enterprises}};
    return o;
}

// Builds a refused outcome of a damaged package, with no enterprises and no rows.
PackageOutcome refused(const QString& file) {
    PackageOutcome o;
    o.file = u"/in/"_s + file;
    o.refusal = exchange::Refusal::BadPackage;
    o.reason = u"不是完整的 zip 压缩文件"_s;
    return o;
}

}  // namespace

TEST(PackageListModel, RefusedFirstThenNotedThenTheRestInTheOrderChosen) {
    PackageOutcome foreign = imported(u"d.zip"_s);
    foreign.foreignRows = {{u"tz_huowei"_s, 2}};
    PackageOutcome outside = imported(u"f.zip"_s);
    // The package's only enterprise is marked as lying outside.
    outside.outside = {outside.carried[0].code};
    PackageOutcome photos;
    photos.file = u"/in/g.zip"_s;
    // No data to import, yet photos were carried; the expected order shows this counts as noted,
    // not refused.
    photos.refusal = exchange::Refusal::NothingToImport;
    photos.reason = u"没有找到相应文件"_s;
    photos.photos = 3;
    const QList<PackageOutcome> run = {
        imported(u"a.zip"_s), foreign, refused(u"b.zip"_s), imported(u"c.zip"_s), outside, refused(u"e.zip"_s), photos};
    struct Expected {
        QString package;
        ImportListRow::Mark mark;
    };
    // Refused rows come first, then noted ones, then plain ones, each group keeping the run's
    // order.
    const QList<Expected> expected = {
        {u"b.zip"_s, ImportListRow::Mark::Refused}, {u"e.zip"_s, ImportListRow::Mark::Refused},
        {u"d.zip"_s, ImportListRow::Mark::Noted},   {u"f.zip"_s, ImportListRow::Mark::Noted},
        {u"g.zip"_s, ImportListRow::Mark::Noted},   {u"a.zip"_s, ImportListRow::Mark::Plain},
        {u"c.zip"_s, ImportListRow::Mark::Plain},
    };
    const QList<ImportListRow> rows = exchange::importListRows(run, exchange::ImportPhase::DataResult);
    ASSERT_EQ(rows.size(), expected.size());
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].package, expected[i].package) << i;
        EXPECT_EQ(rows[i].mark, expected[i].mark) << i;
    }
    // rows[2] is d.zip, whose two foreign cargo positions were left out.
    EXPECT_EQ(rows[2].notes, u"其他企业的数据未导入：货位 2 行"_s);
    // rows[4] is g.zip, the photo-only package.
    EXPECT_EQ(rows[4].action, u"没有数据文件，照片已入库"_s);
    EXPECT_EQ(rows[4].rows, u"照片 3 张"_s);
    // Seven packages: the three noted and two plain ones count as imported, and the two refused
    // ones do not.
    EXPECT_EQ(exchange::importListSummary(rows, exchange::ImportPhase::DataResult),
              u"共 7 个数据包：5 个已导入（其中 3 个需要注意），2 个未导入。"_s);

    exchange::ImportListModel model(rows);
    // A refused row carries an icon in the package column; a plain one has none.
    EXPECT_EQ(model.data(model.index(0, exchange::ImportListModel::Package), Qt::DecorationRole).isNull(), false);
    EXPECT_TRUE(model.data(model.index(6, exchange::ImportListModel::Package), Qt::DecorationRole).isNull());
    // Refused and noted rows get different backgrounds, and plain rows get none.
    EXPECT_NE(model.data(model.index(0, 0), Qt::BackgroundRole), model.data(model.index(2, 0), Qt::BackgroundRole));
    EXPECT_TRUE(model.data(model.index(6, 0), Qt::BackgroundRole).isNull());
}

// A county package of many enterprises: the cell shows the first ones on one
// line and how many there are; the tooltip and the copy hold every one.
TEST(PackageListModel, ALongEnterpriseListIsShortenedOnlyOnScreen) {
    // The county package carries codes 910000000 through 910000029.
    const QList<ImportListRow> rows = exchange::importListRows({imported(u"county.zip"_s, 30), imported(u"one.zip"_s)},
                                                               exchange::ImportPhase::Preview);
    exchange::ImportListModel model(rows);
    const QModelIndex cell = model.index(0, exchange::ImportListModel::Enterprises);
    const QStringList shown = model.data(cell).toString().split(u'；');
    // Eleven enterprises and then the total make twelve parts.
    ASSERT_EQ(shown.size(), 12);
    EXPECT_EQ(shown[0], u"910000000 粮库0（新增）"_s);
    EXPECT_EQ(shown[11], u"……共 30 家"_s);
    // The tooltip lists all thirty enterprises, one per line.
    EXPECT_EQ(model.data(cell, Qt::ToolTipRole).toString().split(u'\n').size(), 30);
    EXPECT_EQ(model.data(model.index(1, exchange::ImportListModel::Enterprises)).toString(),
              u"910000000 粮库0（新增）"_s);

    // Copy: headings, then one line per package, a cell's lines joined by "；".
    const QStringList all = model.copyText().split(u'\n', Qt::SkipEmptyParts);
    // A heading line and one line per package.
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0], u"数据包\t企业\t处理\t行数\t原因及提示"_s);
    EXPECT_EQ(all[1].split(u'\t')[1].split(u'；').size(), 30);
    EXPECT_EQ(all[1].split(u'\t')[2], u"将导入：新增 30 家"_s);
    // Copying only row 1 gives the headings and that row, each line ending in a newline.
    EXPECT_EQ(model.copyText({1}), all[0] + u'\n' + all[2] + u'\n');
}
