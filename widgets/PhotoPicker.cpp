/*
 * Picks, checks and views a photo for a fields::PhotoSelection, and PhotoBox ties that to a
 * read-only line edit with choose and view buttons. choosePhoto() runs a file dialog, checks the
 * size against the session's limit, accepts the file into the selection and reads coordinates when
 * the slot asks for them. PhotoBox writes the chosen file name and any coordinates into its boxes
 * and emits chosen(); pathToStore() and sourceToPlace() read both the box text and the selection,
 * so a cleared box means no photo. Settings come from settings::glob() on each call.
 */
#include "widgets/PhotoPicker.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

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
    // A cancelled dialog gives an empty path and the choice is returned as default-built.
    const QString path =
        Dialogs::openFileName(parent, QStringLiteral("打开"), {}, QStringLiteral("支持文件类型(*.jpg) (*.jpg *.JPG)"));
    if (path.isEmpty())
        return choice;
    const fields::PhotoSettings photo = photoSettings();
    // Unreadable or oversized files are warned about and never reach the selection; only Accepted
    // goes on to accept().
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
    // Coordinates are read only for slots whose location mode is not None.
    if (selection.slot().location != fields::CoordinateMode::None)
        choice.location = fields::readLocation(path, selection.slot().location, photo.programFolder);
    return choice;
}

bool viewPhoto(const fields::PhotoSelection& selection) {
    // False without a source path; otherwise whatever the desktop reports.
    if (selection.sourcePath().isEmpty())
        return false;
    return Dialogs::openWithDesktop(selection.sourcePath());
}

void applyLocation(const fields::PhotoLocation& location, QLineEdit* latitudeBox, QLineEdit* longitudeBox) {
    // Each coordinate is written only when present and its box is given; otherwise the box keeps
    // its text.
    if (location.latitude && latitudeBox)
        latitudeBox->setText(*location.latitude);
    if (location.longitude && longitudeBox)
        longitudeBox->setText(*location.longitude);
}

// Owned by the line edit; the buttons are children of its parent widget so they can sit beside it
// in the same layout.
PhotoBox::PhotoBox(const fields::PhotoSlot& slot, QLineEdit* box)
    : QObject(box),
      selection_(slot),
      box_(box),
      choose_(new QPushButton(QStringLiteral("选择"), box->parentWidget())),
      view_(new QPushButton(QStringLiteral("浏览"), box->parentWidget())) {
    // Read-only: the text changes only through choose() and load().
    box_->setReadOnly(true);
    choose_->setObjectName(column() + QStringLiteral("Choose"));
    view_->setObjectName(column() + QStringLiteral("View"));
    for (QPushButton* b : {choose_, view_}) {
        b->setAutoDefault(false);
        // As wide as their two characters need: the room is the path's.
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 28);
    }
    connect(choose_, &QPushButton::clicked, this, [this] { choose(); });
    connect(view_, &QPushButton::clicked, this, [this] { view(); });
}

void PhotoBox::setPositionBoxes(QLineEdit* latitude, QLineEdit* longitude) {
    latitude_ = latitude;
    longitude_ = longitude;
}

fields::PhotoSelection::Choice PhotoBox::choose() {
    // The dialog and warnings are parented to the box's window.
    const fields::PhotoSelection::Choice choice = choosePhoto(box_->window(), selection_);
    if (!choice.accepted)
        return choice;
    box_->setText(choice.fileName);
    // Boxes not set through setPositionBoxes() are skipped by applyLocation() when null.
    applyLocation(choice.location, latitude_, longitude_);
    // Emitted only after the box and the coordinates are updated.
    emit chosen(choice);
    return choice;
}

void PhotoBox::view() const { viewPhoto(selection_); }

void PhotoBox::load(const QString& storedPath) {
    selection_.load(storedPath, settings::glob().programFolder);
    box_->setText(storedPath);
}

// A cleared box stores nothing, whatever the selection holds.
QString PhotoBox::pathToStore() const { return box_->text().isEmpty() ? QString() : selection_.storedPath(); }

// Only a newly chosen photo still shown in the box has a source to place; a loaded one gives an
// empty string.
QString PhotoBox::sourceToPlace() const {
    return selection_.isNew() && !box_->text().isEmpty() ? selection_.sourcePath() : QString();
}

}  // namespace widgets
