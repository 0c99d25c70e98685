#pragma once
// Choosing and showing a photo from an editor's "选择" and "浏览" buttons:
// the file dialog, the size check with its messages, the position for the
// coordinate boxes. The photo service below does the file work.
#include "fields/Photo.h"

class QLineEdit;
class QWidget;

namespace widgets {

// This installation's program folder and conf.ini photo limits.
fields::PhotoSettings photoSettings();

// "选择": the file dialog, the size check with its messages, and the
// position. A refused or cancelled choice changes nothing.
fields::PhotoSelection::Choice choosePhoto(QWidget* parent, fields::PhotoSelection& selection);
// "浏览": opens the selection's file with the desktop; false when there is none.
bool viewPhoto(const fields::PhotoSelection& selection);
// A set position goes into its box; an unset one leaves the box as it is.
void applyLocation(const fields::PhotoLocation& location, QLineEdit* latitudeBox, QLineEdit* longitudeBox);

}  // namespace widgets
