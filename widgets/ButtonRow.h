#pragma once
// The row of buttons at the foot of the shell's small windows.
#include <QList>
#include <QPushButton>
#include <QString>

class QBoxLayout;

namespace widgets {

struct ButtonSpec {
    QString caption;
    QString objectName;
};

// Adds a right-aligned row of buttons to `layout`, in the order given.
QList<QPushButton*> addButtonRow(QBoxLayout* layout, QWidget* parent, const QList<ButtonSpec>& buttons);

}  // namespace widgets
