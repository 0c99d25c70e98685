/*
 * Shows and stores the two coordinate columns of one FieldView. load() deciphers each stored
 * column with that column's own key from the settings and shows it in six decimals, and stored()
 * enciphers the typed texts back before the save. A stored cipher that does not read as a number
 * is kept in unread_ and written back unchanged while its box stays empty. watchEdits() must run
 * once the view's inputs exist, and load() and clear() forget the kept ciphers.
 */
#include "entry/EditorPosition.h"

#include <QLineEdit>

#include "fields/NewDES.h"
#include "settings/Glob.h"
#include "widgets/FieldView.h"

namespace entry {

namespace {

QByteArray cipherKey(const QString& column) { return settings::glob().config.cipherKey(column); }

}  // namespace

EditorPosition::EditorPosition(widgets::FieldView& view, const char* longitude, const char* latitude)
    : view_(view), columns_{QString::fromLatin1(longitude), QString::fromLatin1(latitude)} {}

void EditorPosition::watchEdits() {
    for (const QString& column : std::as_const(columns_)) {
        QLineEdit* box = view_.lineEdit(column);
        // Any edit drops the kept cipher of that column, so stored() then enciphers what is typed,
        // an empty box included.
        QObject::connect(box, &QLineEdit::textEdited, box, [this, column] { unread_.remove(column); });
    }
}

void EditorPosition::load(const survey::Values& row) {
    // Ciphers kept from the previous row must not be written into this one.
    unread_.clear();
    for (const QString& column : std::as_const(columns_))
        loadColumn(row, column);
}

void EditorPosition::loadColumn(const survey::Values& row, const QString& column) {
    const QString cipher = survey::text(row, column);
    const QString plain = fields::NewDES::decryptColumn(cipherKey(column), cipher);
    bool ok = false;
    const double degrees = plain.toDouble(&ok);
    if (!plain.isEmpty() && !ok) {
        // A cipher this key cannot read (conf.ini holds another key): the
        // box stays empty and the save keeps the stored text, so a wrong key
        // never destroys stored coordinates.
        unread_.insert(column, cipher);
        view_.setText(column, QString());
        return;
    }
    // A plain text that reads as a number is shown in six decimals, e.g. "116.4" as "116.400000";
    // an empty one leaves the box empty.
    view_.setText(column, plain.isEmpty() ? QString() : QString::asprintf("%.6f", degrees));
}

void EditorPosition::clear() {
    unread_.clear();
    for (const QString& column : std::as_const(columns_))
        view_.setText(column, QString());
}

survey::Values EditorPosition::stored(survey::Values values) const {
    for (const QString& column : columns_) {
        const QString typed = survey::text(values, column);
        // An empty box with a kept cipher writes that cipher back; any other text, empty included,
        // is enciphered with the column's key.
        values.insert(column, typed.isEmpty() && unread_.contains(column)
                                  ? unread_.value(column)
                                  : fields::NewDES::encryptColumn(cipherKey(column), typed));
    }
    return values;
}

}  // namespace entry
