#pragma once
// The longitude and latitude boxes of the warehouse and tank editors: shown
// in six decimals, stored enciphered with the key conf.ini holds for each
// column.
#include <QMap>
#include <QString>
#include <QStringList>

#include "survey/Record.h"

namespace widgets {
class FieldView;
}

namespace entry {

class EditorPosition {
  public:
    // `view` shows both columns; it outlives this.
    EditorPosition(widgets::FieldView& view, const char* longitude, const char* latitude);
    // Once the view's inputs exist: a box the clerk edits no longer keeps
    // the cipher it could not show.
    void watchEdits();

    // Shows the stored position of `row`.
    void load(const survey::Values& row);
    void clear();
    // `values` with the two boxes' texts replaced by what is stored.
    survey::Values stored(survey::Values values) const;

  private:
    void loadColumn(const survey::Values& row, const QString& column);

    widgets::FieldView& view_;
    QStringList columns_;
    // Stored cipher of a coordinate this installation's key cannot read:
    // written back as it was unless the clerk types a new value.
    QMap<QString, QString> unread_;
};

}  // namespace entry
