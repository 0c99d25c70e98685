#include "widgets/PhotoPicker.h"

#include <QFileInfo>
#include <QLineEdit>

#include "settings/Glob.h"
#include "widgets/Dialogs.h"
#include "widgets/Messages.h"

namespace widgets {

fields::PhotoSettings photoSettings() {
    const settings::Session& s = settings::glob();
    return {s.programFolder, s.config.imageSizeLimit, s.config.imageWidth, s.config.compressScale};
}

fields::PhotoSelection::Choice choosePhoto(QWidget* parent, fields::PhotoSelection& selection) {
    fields::PhotoSelection::Choice choice;
    const QString path =
        Dialogs::openFileName(parent, QStringLiteral("打开"), {}, QStringLiteral("支持文件类型(*.jpg) (*.jpg *.JPG)"));
    if (path.isEmpty())
        return choice;
    const fields::PhotoSettings photo = photoSettings();
    switch (fields::checkPhotoSize(path, photo.sizeLimitMegabytes)) {
        case fields::SizeCheck::Unreadable:
            Messages::warning(parent, QStringLiteral("操作提示"), QStringLiteral("您选择的文件为空或者已经损坏！"));
            return choice;
        case fields::SizeCheck::TooLarge:
            Messages::warning(parent, QStringLiteral("操作提示"),
                              QStringLiteral("您选择的文件请不要超过") + QString::number(photo.sizeLimitMegabytes) +
                                  QStringLiteral("M!"));
            return choice;
        case fields::SizeCheck::Accepted:
            break;
    }
    selection.accept(path);
    choice.accepted = true;
    choice.fileName = QFileInfo(path).fileName();
    if (selection.slot().location != fields::CoordinateMode::None)
        choice.location = fields::readLocation(path, selection.slot().location, photo.programFolder);
    return choice;
}

bool viewPhoto(const fields::PhotoSelection& selection) {
    if (selection.sourcePath().isEmpty())
        return false;
    return Dialogs::openWithDesktop(selection.sourcePath());
}

void applyLocation(const fields::PhotoLocation& location, QLineEdit* latitudeBox, QLineEdit* longitudeBox) {
    if (location.latitude && latitudeBox)
        latitudeBox->setText(*location.latitude);
    if (location.longitude && longitudeBox)
        longitudeBox->setText(*location.longitude);
}

}  // namespace widgets
