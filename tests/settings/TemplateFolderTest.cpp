// Which template folder goes with a program folder: an installation keeps
// its templates in the read-only share folder, a program folder of its own
// (a copy run in place, a second folder beside the session's) in template/.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "settings/Glob.h"

TEST(TemplateFolder, TheSessionsProgramFolderUsesItsResourceFolder) {
    QTemporaryDir data, share, other;
    ASSERT_TRUE(data.isValid() && share.isValid() && other.isValid());
    const QString dataPath = QDir(data.path()).absolutePath();
    const QString sharePath = QDir(share.path()).absolutePath();
    const QString otherPath = QDir(other.path()).absolutePath();

    settings::startSession(dataPath, nullptr, sharePath);
    struct Case {
        QString programFolder;
        QString expected;
    };
    const Case cases[] = {
        {dataPath, sharePath + QStringLiteral("/template/")},
        {dataPath + QStringLiteral("/"), sharePath + QStringLiteral("/template/")},
        {dataPath + QStringLiteral("/./"), sharePath + QStringLiteral("/template/")},
        {otherPath, otherPath + QStringLiteral("/template/")},
        {otherPath + QStringLiteral("/"), otherPath + QStringLiteral("/template/")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settings::templateFolderOf(c.programFolder), c.expected) << c.programFolder.toStdString();

    // A folder run in place is its own resource folder.
    settings::startSession(otherPath);
    EXPECT_EQ(settings::templateFolderOf(otherPath), otherPath + QStringLiteral("/template/"));
    EXPECT_EQ(settings::templateFolderOf(dataPath), dataPath + QStringLiteral("/template/"));
}
