#include "audit/window/RecordEditors.h"

#include <optional>

#include "audit/Finding.h"
#include "db/Connection.h"
#include "entry/EditorFrame.h"
#include "entry/EnterpriseEditor.h"
#include "entry/StorageAreaEditor.h"
#include "entry/TankEditor.h"
#include "entry/WarehouseEditor.h"
#include "widgets/Messages.h"

namespace audit {

namespace {

bool exists(db::Connection& c, const QString& sql, const QVariantList& params) {
    return !c.scalar(sql, params).isNull();
}

// The storage area a warehouse or tank editor works in; nothing when the
// area has no record.
std::optional<entry::StorageAreaRef> storageArea(db::Connection& c, const QString& code, const QString& kdbm) {
    const QList<db::Row> rows =
        c.query(QStringLiteral("SELECT ifnull(xzqhdm, '') FROM tz_kudian WHERE qyzzjgdm = ? AND kdbm = ? LIMIT 1"),
                {code, kdbm});
    if (rows.isEmpty())
        return std::nullopt;
    return entry::StorageAreaRef{code, kdbm, rows.first().text(0)};
}

entry::EditorFrame* refuse(QWidget* parent, const QString& owner) {
    widgets::Messages::information(parent, QStringLiteral("提示"),
                                   QStringLiteral("该记录所属的%1不存在，无法打开编辑窗口。").arg(owner));
    return nullptr;
}

entry::EditorFrame* editorFor(db::Connection& c, const Finding& f, QWidget* parent) {
    const QString code = f.qyzzjgdm;
    const QString kdbm = f.key.value(0);
    if (f.table == QLatin1String("tz_qiye"))
        return new entry::EnterpriseEditor(code, parent);
    if (!exists(c, QStringLiteral("SELECT 1 FROM tz_qiye WHERE qyzzjgdm = ? LIMIT 1"), {code}))
        return refuse(parent, QStringLiteral("企业"));
    if (f.table == QLatin1String("tz_kudian"))
        return new entry::StorageAreaEditor(code, kdbm, parent);
    const std::optional<entry::StorageAreaRef> area = storageArea(c, code, kdbm);
    if (!area)
        return refuse(parent, QStringLiteral("库区"));
    if (f.table == QLatin1String("tz_youguan"))
        return new entry::TankEditor(*area, f.key.value(1), parent);
    // Bays and cargo positions are kept from their warehouse's editor.
    const QString cfbm = f.key.value(1);
    if (!exists(c, QStringLiteral("SELECT 1 FROM tz_cangfang WHERE qyzzjgdm = ? AND kdbm = ? AND cfbm = ? LIMIT 1"),
                {code, kdbm, cfbm}))
        return refuse(parent, QStringLiteral("仓房"));
    return new entry::WarehouseEditor(*area, cfbm, parent);
}

}  // namespace

QDialog* openRecordEditor(db::Connection& c, const Finding& f, QWidget* parent) {
    entry::EditorFrame* editor = editorFor(c, f, parent);
    if (!editor)
        return nullptr;
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->open();
    // On the value the finding is about, when the editor shows it (a bay's
    // or cargo position's name is kept in the warehouse editor's list).
    const bool ownRow = f.table != QLatin1String("tz_aojian") && f.table != QLatin1String("tz_huowei");
    if (ownRow && !f.column.isEmpty())
        editor->focusField(f.column);
    return editor;
}

}  // namespace audit
