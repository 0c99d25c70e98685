/*
 * Sends every failure to one critical box titled 错误, whether it comes as an errors::Error or as a
 * plain message. It also stops writes onto the program's own files and warns when photo files did
 * not follow a committed change.
 */
#include "widgets/Failure.h"

#include "errors/Error.h"
#include "settings/OwnFiles.h"
#include "widgets/Messages.h"

namespace widgets {

void showFailure(QWidget* parent, const errors::Error& error) { showFailure(parent, error.message()); }

void showFailure(QWidget* parent, const QString& message) {
    Messages::critical(parent, QStringLiteral("错误"), message);
}

bool refusedAsOwnFile(QWidget* parent, const QString& path) {
    if (!settings::isOwnFile(path))
        return false;
    showFailure(parent, settings::ownFileRefusal(path));
    return true;
}

void warnPhotosNotFollowed(QWidget* parent, PhotoFollowUp what, const QStringList& files) {
    if (files.isEmpty())
        return;
    // The lead line says saved or deleted according to `what`, and the files follow it one per
    // line.
    const QString lead = what == PhotoFollowUp::Placed ? QStringLiteral("数据已保存，但以下照片未能保存：\n")
                                                       : QStringLiteral("数据已删除，但以下照片未能删除：\n");
    Messages::warning(parent, QStringLiteral("操作提示"), lead + files.join(QLatin1Char('\n')));
}

}  // namespace widgets
