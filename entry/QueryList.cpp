/*
 * Builds the parts every query window shares: named filter boxes, the grid that sets captions
 * beside them, a button beside the filters, and the read-only record list. Each helper only
 * creates and sets up a widget under the given parent; the caller connects it to the search.
 */
#include "entry/QueryList.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "widgets/InputFilters.h"

namespace entry {

QLineEdit* filterEdit(const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QComboBox* filterCombo(const QString& name, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

QComboBox* photoFilterCombo(const QString& name, const QString& uploaded, const QString& notUploaded, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems({QString(), uploaded, notUploaded});
    return combo;
}

QPushButton* filterButton(const QString& caption, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

void layOutFilters(QGridLayout* grid, const QList<QPair<QString, QWidget*>>& fields, QWidget* parent) {
    for (int i = 0; i < fields.size(); ++i) {
        // Pair i goes to grid row i / 3, with its caption in column (i % 3) * 2 and its box just
        // right of it. For example, the fifth pair (i = 4) lands in row 1, caption in column 2 and
        // box in column 3, so columns 0 to 5 hold three pairs a row.
        grid->addWidget(new QLabel(fields.at(i).first, parent), i / 3, (i % 3) * 2);
        grid->addWidget(fields.at(i).second, i / 3, (i % 3) * 2 + 1);
    }
}

void setUpList(QTableView* list) {
    list->setObjectName(QStringLiteral("DBGrid1"));
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->verticalHeader()->hide();
    new widgets::WheelToKeys(list);
}

}  // namespace entry
