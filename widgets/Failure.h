#pragma once
// How a window tells the clerk that something did not work: one box for a
// failure (the change was not made, the window keeps what was typed), and
// one warning for the photo files that could not follow a change that was
// made (the data is saved; only the named files are not as they should be).
#include <QString>
#include <QStringList>

class QWidget;

namespace errors {
class Error;
}

namespace widgets {

// "错误" box with the error's message.
void showFailure(QWidget* parent, const errors::Error& error);
void showFailure(QWidget* parent, const QString& message);

// A chosen output file that is one of the program's own (the survey
// database, conf.ini, a photo, ...): says so and returns true; the caller
// then writes nothing.
bool refusedAsOwnFile(QWidget* parent, const QString& path);

enum class PhotoFollowUp { Placed, Removed };
// After a committed save or delete: names the photo files that could not be
// put in place or removed. Nothing is shown when every file followed.
void warnPhotosNotFollowed(QWidget* parent, PhotoFollowUp what, const QStringList& files);

}  // namespace widgets
