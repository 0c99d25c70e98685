#include "audit/window/FindingsModel.h"

#include <QColor>

#include "survey/Tables.h"

namespace audit {

QString recordCaption(const Finding& f) {
    QString text;
    try {
        const survey::Table& t = survey::table(f.table);
        text = t.caption;
        if (!f.key.isEmpty())
            text += QLatin1Char(' ') + f.keyText();
        if (!f.column.isEmpty() && t.has(f.column))
            text += QLatin1Char(' ') + t.column(f.column).standaloneCaption();
    } catch (const survey::UnknownName&) {
        text = f.table + QLatin1Char(' ') + f.keyText();
    }
    return text;
}

void FindingsModel::setFindings(const Findings& findings) {
    beginResetModel();
    findings_ = findings;
    endResetModel();
}

int FindingsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(findings_.size()); }

int FindingsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant FindingsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= findings_.size())
        return {};
    const Finding& f = findings_.at(index.row());
    if (role == Qt::ForegroundRole && index.column() == SeverityColumn && f.severity == Severity::Error)
        return QColor(Qt::red);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
        case SeverityColumn:
            return severityText(f.severity);
        case RuleColumn:
            return f.rule;
        case CodeColumn:
            return f.qyzzjgdm;
        case NameColumn:
            return f.qymc;
        case RecordColumn:
            return recordCaption(f);
        case MessageColumn:
            return f.message;
        default:
            return {};
    }
}

QVariant FindingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QStringList captions = {QStringLiteral("级别"),     QStringLiteral("规则"), QStringLiteral("企业代码"),
                                         QStringLiteral("企业名称"), QStringLiteral("记录"), QStringLiteral("说明")};
    return captions.value(section);
}

void FindingsFilter::setSeverity(std::optional<Severity> severity) {
    severity_ = severity;
    invalidateFilter();
}

void FindingsFilter::setRule(const QString& rule) {
    rule_ = rule;
    invalidateFilter();
}

void FindingsFilter::setRegion(std::optional<QString> region) {
    region_ = std::move(region);
    invalidateFilter();
}

bool FindingsFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    const auto* model = static_cast<const FindingsModel*>(sourceModel());
    const Finding& f = model->finding(sourceRow);
    return (!severity_ || f.severity == *severity_) && (rule_.isEmpty() || f.rule == rule_) &&
           (!region_ || f.region == *region_);
}

}  // namespace audit
