/*
 * Runs a facility delete through the store and turns its outcome into what the clerk sees: a
 * failure dialog, or a warning naming photo files that were left behind.
 */
#include "entry/FacilityDelete.h"

#include "facilities/Store.h"
#include "widgets/Failure.h"
#include "widgets/PhotoPicker.h"

namespace entry {

bool deleteFacility(QWidget* parent, db::Connection& c, const QString& table, const survey::Values& key) {
    facilities::DeleteResult result;
    try {
        facilities::Store store(c, widgets::photoSettings());
        result = store.remove(table, key);
    } catch (const errors::Error& e) {
        widgets::showFailure(parent, e);
        return false;
    }
    widgets::warnPhotosNotFollowed(parent, widgets::PhotoFollowUp::Removed, result.unremoved);
    return true;
}

}  // namespace entry
