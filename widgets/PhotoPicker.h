#pragma once
// Choosing and showing a photo from an editor's "选择" and "浏览" buttons:
// the file dialog, the size check with its messages, the position for the
// coordinate boxes. The photo service below does the file work.
#include <QObject>

#include "fields/Photo.h"

class QLineEdit;
class QPushButton;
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

// One photo of an editor: the read-only box that names it, "选择" and
// "浏览" beside it, and the selection behind them. Every editor shows a
// photo the same way: the chosen file's name until the save, then the
// stored path, as a loaded row shows it.
class PhotoBox : public QObject {
    Q_OBJECT
  public:
    // The buttons are made beside `box`, named after the column
    // ("cfzppathChoose", "cfzppathView"); the caller lays them out.
    PhotoBox(const fields::PhotoSlot& slot, QLineEdit* box);

    QString column() const { return QString::fromLatin1(selection_.slot().column); }
    QLineEdit* box() const { return box_; }
    QPushButton* chooseButton() const { return choose_; }
    QPushButton* viewButton() const { return view_; }
    const fields::PhotoSelection& selection() const { return selection_; }
    // Where a chosen photo's position goes.
    void setPositionBoxes(QLineEdit* latitude, QLineEdit* longitude);

    // "选择"; returns what was chosen (nothing changes when refused).
    fields::PhotoSelection::Choice choose();
    // "浏览".
    void view() const;
    // The photo of a loaded row, or none for an empty path.
    void load(const QString& storedPath);
    void clear() { load(QString()); }

    // What a save writes into the column: the stored path, empty when the
    // box is; and the file to put in place, empty when none was chosen.
    QString pathToStore() const;
    QString sourceToPlace() const;
    // After a committed save that placed the photo under `storedPath`.
    void placed(const QString& storedPath) { load(storedPath); }

  signals:
    void chosen(const fields::PhotoSelection::Choice& choice);

  private:
    fields::PhotoSelection selection_;
    QLineEdit* box_;
    QPushButton* choose_;
    QPushButton* view_;
    QLineEdit* latitude_ = nullptr;
    QLineEdit* longitude_ = nullptr;
};

}  // namespace widgets
