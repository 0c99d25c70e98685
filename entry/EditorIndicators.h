#pragma once
// The indicator panel of the enterprise and storage-area editors: the same
// stored indicators of tz_qiye and tz_kudian, in two columns under one
// heading row. The editors differ only in where the three capacities stand.
#include <QList>

#include "widgets/FieldView.h"

class QGroupBox;
class QWidget;

namespace entry {

enum class CapacitiesIn { LeftColumn, RightColumn };

// The indicator rows of the panel, left column first.
QList<widgets::Field> indicatorFields(CapacitiesIn capacities);
// Builds `view` (made from indicatorFields(capacities)) into a group box.
QGroupBox* buildIndicatorPanel(QWidget* parent, widgets::FieldView& view, CapacitiesIn capacities);

}  // namespace entry
