#pragma once
// The enterprise editor: adds an enterprise or changes one row of tz_qiye.
// Its fields are described by a table; its checks run as an ordered list.
// It tells the query window about saves and its closing through signals.
#include <QDialog>

#include "db/Connection.h"
#include "entry/Checks.h"
#include "entry/CodeList.h"
#include "entry/FieldTable.h"

class QAction;
class QScrollArea;

namespace db {
class Row;
}

namespace entry {

class RegionCascade;

class TQIYEEditForm : public QDialog {
    Q_OBJECT
public:
    // Edits the enterprise of the session's editing code; a new one when
    // that code is empty.
    explicit TQIYEEditForm(QWidget* parent = nullptr);

    FieldTable& fields() { return fields_; }
    FieldTable& indicators() { return indicators_; }
    QString regionCode() const;
    QAction* action(const QString& caption) const;
    QScrollArea* scrollArea() const { return scroll_; }

public slots:
    bool save();            // 保存; true when a row was written
    void openStorageAreas(); // 库区维护
    // Rereads the stored totals of the enterprise (the editing code when
    // `qyzzjgdm` is empty) into the indicator panel, after a storage-area,
    // warehouse or tank editor has rolled them up.
    void refreshIndicators(const QString& qyzzjgdm = QString());

signals:
    void saved();
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void buildForm();
    void codeFieldLeft();
    void loadRecord(const db::Row& row);
    void relationChanged();
    void companyChanged();
    void fillBranches();
    QList<Check> checks();
    void write();

    db::Connection c_;
    FieldTable fields_;
    FieldTable indicators_;
    CodeList natures_;     // dm_qyxz beside "单位性质："
    CodeList businesses_;  // dm_jyywlx beside "经营业务类型："
    RegionCascade* regions_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QList<QAction*> actions_;
};

}  // namespace entry
