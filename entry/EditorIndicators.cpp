#include "entry/EditorIndicators.h"

#include <QGridLayout>
#include <QGroupBox>

namespace entry {

namespace {

using widgets::Field;

// A row of a group whose unit stands once, on the group's first row.
Field follower(const char* column) { return {.column = column, .showUnit = false}; }

// Site and land, then the receiving capacity by way of transport.
QList<Field> siteAndReceiving() {
    return {
        {"zdmj"},          {"tdxz_hb"},       {"tdxz_cr"},       {"tdxz_qt"},
        {"tdjz"},          {"kdmj"},          {"ccssyz"},        {"dp"},
        {"tlzyx"},         {"yxcd"},          {"zymt"},          {"jsnl"},
        follower("js_tl"), follower("js_gl"), follower("js_sl"), follower("js_qt"),
    };
}

// The dispatching capacity, drying, cooling, information systems and
// storage techniques.
QList<Field> dispatchingAndEquipment() {
    return {
        {"fsnl"},
        follower("fs_tl"),
        follower("fs_gl"),
        follower("fs_sl"),
        follower("fs_qt"),
        {"hgsbsl"},
        {"hgnl"},
        {"synx"},
        {"gwlqj"},
        {"ywglxt_y"},
        follower("ccbgxt_y"),
        follower("zdhzyxt_y"),
        follower("ycjgxt_y"),
        follower("qtxt_y"),
        {"jsjcw"},
        follower("jxtf"),
        follower("hlxz"),
        follower("dwcl"),
        follower("qtcl"),
        follower("qt"),
    };
}

// Storage areas, warehouse capacity and tank capacity.
QList<Field> capacities() { return {{"kqh"}, {"cfzcr"}, {"ygzcr"}}; }

}  // namespace

QList<Field> indicatorFields(CapacitiesIn where) {
    return where == CapacitiesIn::LeftColumn ? siteAndReceiving() + capacities() + dispatchingAndEquipment()
                                             : siteAndReceiving() + dispatchingAndEquipment() + capacities();
}

QGroupBox* buildIndicatorPanel(QWidget* parent, widgets::FieldView& view, CapacitiesIn where) {
    const int rightColumnFrom =
        siteAndReceiving().size() + (where == CapacitiesIn::LeftColumn ? capacities().size() : 0);
    auto* panel = new QGroupBox(parent);
    panel->setLayout(view.buildIndicators(
        panel, {QStringLiteral("调查指标"), QStringLiteral("计量单位"), QStringLiteral("指标值")}, rightColumnFrom));
    return panel;
}

}  // namespace entry
