#pragma once
// What the query windows build alike: the filter boxes above the list and
// the list itself.
#include <QList>
#include <QPair>
#include <QString>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace entry {

QLineEdit* filterEdit(const QString& name, QWidget* parent);
// A code-list filter: typed or picked, never added to the list.
QComboBox* filterCombo(const QString& name, QWidget* parent);
// A photo filter: empty (no clause), `uploaded` or `notUploaded`.
QComboBox* photoFilterCombo(const QString& name, const QString& uploaded, const QString& notUploaded, QWidget* parent);
// A button beside the filters; Enter in a filter box must not press it.
QPushButton* filterButton(const QString& caption, const QString& name, QWidget* parent);
// Caption/filter pairs, three pairs to a grid row.
void layOutFilters(QGridLayout* grid, const QList<QPair<QString, QWidget*>>& fields, QWidget* parent);

// The list "DBGrid1": read only, whole rows, one at a time, no row numbers,
// the wheel moving the highlight as the arrow keys do.
void setUpList(QTableView* list);

}  // namespace entry
