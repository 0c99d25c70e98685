// Choosing a photo for a slot: the dialog's answer, the file checked against
// conf.ini's size limit, the position read from the photo, and showing it.
#include <gtest/gtest.h>

#include "fields/Photo.h"
#include "support/TestHome.h"
#include "tests/fields/PhotoFixtures.h"
#include "widgets/Dialogs.h"
#include "widgets/Messages.h"
#include "widgets/PhotoPicker.h"

namespace {

using namespace photofixtures;
using fields::PhotoLocation;

// PhotoTest supplies dir_ and the photo, jpeg, exifFirst and gpsApp1 helpers used below.
class PhotoPicker : public PhotoTest {};

TEST_F(PhotoPicker, ChooseChecksTheFileAndReadsThePosition) {
    // conf.ini's pic_upload section sets the limit to 5, which the refusal message below shows as
    // 5M.
    testsupport::TestHome home(QStringLiteral("[pic_upload]\nimageSizeLimit=5\n"));
    const QString good = photo(QStringLiteral("good.jpg"), exifFirst(jpeg(64, 48), gpsApp1(kLatitude, kLongitude)));
    // One byte past 5 × 1024 × 1024, so the limit is counted in units of 1024 × 1024 bytes.
    const QString over = photo(QStringLiteral("over.jpg"), QByteArray(5 * 1024 * 1024 + 1, 'x'));
    fields::PhotoSelection entrance(fields::kEntranceSlot);

    widgets::Dialogs::setNextFileNames({QString()});  // cancelled
    EXPECT_FALSE(widgets::choosePhoto(nullptr, entrance).accepted);

    widgets::Dialogs::setNextFileNames({good});
    const auto choice = widgets::choosePhoto(nullptr, entrance);
    EXPECT_TRUE(choice.accepted);
    EXPECT_EQ(choice.fileName, QStringLiteral("good.jpg"));
    EXPECT_EQ(choice.location.latitude, QStringLiteral("39.9056"));
    // After an accepted choice the slot holds a new file taken from the chosen path.
    EXPECT_TRUE(entrance.isNew());
    EXPECT_EQ(entrance.sourcePath(), good);

    // A refused file keeps the accepted one.
    widgets::Dialogs::setNextFileNames({over, dir_.filePath(QStringLiteral("gone.jpg"))});
    // Each call takes the next queued name: first the oversized file, then a path that does not
    // exist. Each is refused with its own message, and the slot keeps good.jpg.
    EXPECT_FALSE(widgets::choosePhoto(nullptr, entrance).accepted);
    EXPECT_FALSE(widgets::choosePhoto(nullptr, entrance).accepted);
    EXPECT_EQ(entrance.sourcePath(), good);
    ASSERT_EQ(widgets::Messages::shown().size(), 2);
    EXPECT_EQ(widgets::Messages::shown()[0].title, QStringLiteral("操作提示"));
    EXPECT_EQ(widgets::Messages::shown()[0].text, QStringLiteral("您选择的文件请不要超过5M!"));
    EXPECT_EQ(widgets::Messages::shown()[0].icon, widgets::Messages::Icon::Warning);
    EXPECT_EQ(widgets::Messages::shown()[1].text, QStringLiteral("您选择的文件为空或者已经损坏！"));

    // The plan sketch reads no position.
    fields::PhotoSelection sketch(fields::kPlanSketchSlot);
    widgets::Dialogs::setNextFileNames({good});
    // The plan sketch slot is still accepted, but it reports no position source even for a photo
    // that carries GPS data.
    EXPECT_EQ(widgets::choosePhoto(nullptr, sketch).location.source, PhotoLocation::Source::None);

    // Viewing hands the slot's source path to the desktop. A slot with nothing chosen returns
    // false and opens nothing.
    EXPECT_TRUE(widgets::viewPhoto(entrance));
    EXPECT_EQ(widgets::Dialogs::openedWithDesktop(), QStringList{good});
    EXPECT_FALSE(widgets::viewPhoto(fields::PhotoSelection(fields::kTankSlot)));
}

}  // namespace
