#include "entry/QueryList.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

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
        grid->addWidget(new QLabel(fields.at(i).first, parent), i / 3, (i % 3) * 2);
        grid->addWidget(fields.at(i).second, i / 3, (i % 3) * 2 + 1);
    }
}

void setUpList(QTableWidget* list) {
    list->setObjectName(QStringLiteral("DBGrid1"));
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->verticalHeader()->hide();
    new widgets::WheelToKeys(list);
}

void showRows(QTableWidget* list, const QList<db::Row>& rows, int columns) {
    list->clear();
    list->setColumnCount(columns);
    list->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int col = 0; col < columns; ++col)
            list->setItem(r, col, new QTableWidgetItem(rows.at(r).text(col)));
}

QString cellText(const QTableWidget* list, int row, int column) {
    const QTableWidgetItem* item = list->item(row, column);
    return item ? item->text() : QString();
}

}  // namespace entry
