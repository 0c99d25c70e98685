// Save dialogs open where the last file of their kind was saved: tables in
// one folder, backups in another, each remembered apart.
#include <gtest/gtest.h>

#include "widgets/Dialogs.h"

using namespace Qt::StringLiterals;
using widgets::Dialogs::SaveKind;

TEST(Dialogs, EachKindOfSaveOpensWhereTheLastOfItsKindWent) {
    namespace D = widgets::Dialogs;
    D::clearRecorded();
    D::setNextFileNames({u"/office/tables/表1.xlsx"_s, u"/office/backups/备份.bak"_s, u""_s,
                         u"/office/tables/表2.xlsx"_s});
    EXPECT_EQ(D::saveFileName(nullptr, SaveKind::Tables, u"保存表格"_s, u"/program/表1.xlsx"_s),
              u"/office/tables/表1.xlsx"_s);
    EXPECT_EQ(D::saveFileName(nullptr, SaveKind::Backup, u"备份"_s, u"/program/备份-12-13.bak"_s),
              u"/office/backups/备份.bak"_s);
    // Cancelled: the folder stays as it was.
    EXPECT_TRUE(D::saveFileName(nullptr, SaveKind::Tables, u"保存表格"_s, u"/program/表2.xlsx"_s).isEmpty());
    EXPECT_EQ(D::saveFileName(nullptr, SaveKind::Tables, u"保存表格"_s, u"/program/表2.xlsx"_s),
              u"/office/tables/表2.xlsx"_s);
    EXPECT_EQ(D::askedPaths(), (QStringList{u"/program/表1.xlsx"_s, u"/program/备份-12-13.bak"_s,
                                            u"/office/tables/表2.xlsx"_s, u"/office/tables/表2.xlsx"_s}));
    EXPECT_EQ(D::rememberedFolder(SaveKind::Backup), u"/office/backups"_s);
    EXPECT_TRUE(D::rememberedFolder(SaveKind::Pdf).isEmpty());
    D::clearRecorded();
    EXPECT_TRUE(D::rememberedFolder(SaveKind::Tables).isEmpty());
}
