/*
 * Builds a footer row: a leading stretch pushes the buttons right, each button is parented to
 * `parent` and named for lookup, and the buttons come back in the given order.
 */
#include "widgets/ButtonRow.h"

#include <QBoxLayout>
#include <QHBoxLayout>

namespace widgets {

QList<QPushButton*> addButtonRow(QBoxLayout* layout, QWidget* parent, const QList<ButtonSpec>& buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    QList<QPushButton*> made;
    for (const ButtonSpec& spec : buttons) {
        auto* button = new QPushButton(spec.caption, parent);
        button->setObjectName(spec.objectName);
        row->addWidget(button);
        made << button;
    }
    layout->addLayout(row);
    return made;
}

}  // namespace widgets
