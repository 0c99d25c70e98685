#pragma once
// Opens the editor of the record a finding is about, with the constructors
// the query windows use: the enterprise, storage-area, warehouse (for a
// warehouse, bay or cargo position) or tank editor.
class QDialog;
class QWidget;

namespace db {
class Connection;
}

namespace audit {

struct Finding;

// The editor, opened window-modal and deleted when closed; nullptr (after
// telling the user why) when the record's owner no longer exists.
QDialog* openRecordEditor(db::Connection& c, const Finding& f, QWidget* parent);

}  // namespace audit
