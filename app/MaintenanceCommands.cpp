/*
 * Runs the backup and restore commands from the command line: each takes exactly one file name,
 * hands it to the maintenance functions, writes success lines to `out` and complaints to `err`,
 * and returns an exit status of 0 on success, 1 when the operation failed or was refused, and 2 on
 * bad arguments.
 */
#include "app/MaintenanceCommands.h"

#include <QFileInfo>
#include <QTextStream>

#include "app/Maintenance.h"
#include "app/PhotoBackup.h"
#include "settings/Glob.h"
#include "settings/OwnFiles.h"

namespace app {

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// The one word both commands take.
QString fileArgument(const QStringList& args, const char* usage, QTextStream& err) {
    // Accepts one non-empty word not starting with "--"; otherwise prints the problem and the
    // usage, then returns an empty string, which callers turn into kUsage. For example, "a b"
    // prints "参数不对: a b".
    if (args.size() == 1 && !args.first().startsWith(QLatin1String("--")) && !args.first().isEmpty())
        return args.first();
    err << (args.isEmpty() ? QStringLiteral("缺少文件名") : QStringLiteral("参数不对: %1").arg(args.join(u' ')))
        << "\n用法: skelvar " << usage << "\n";
    return {};
}

// Only the two safety-copy outcomes get text; every other outcome yields an empty string, so the
// caller goes on to its own switch.
QString safetyCopyText(maintenance::Outcome outcome) {
    switch (outcome) {
        case maintenance::Outcome::NoSafetyCopy:
            return QStringLiteral("无法为当前数据库做安全备份(ccdata.db.bk)，数据库可能正被另一个程序使用，"
                                  "数据库未做任何更改");
        case maintenance::Outcome::UnsoundSafetyCopy:
            return QStringLiteral("当前数据库的安全备份(ccdata.db.bk)未通过完整性检查，当前数据库可能已损坏，"
                                  "数据库未做任何更改");
        default:
            return {};
    }
}

}  // namespace

int backupCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    const QString target = fileArgument(args, kBackupUsage, err);
    if (target.isEmpty())
        return kUsage;
    // Checked before anything is claimed or written, so the live database, its safety copy and the
    // blank database are never overwritten.
    if (maintenance::isLiveDatabaseFile(target)) {
        err << "不能备份到本系统正在使用的数据库文件，请选择其他文件名: " << target << "\n";
        return kFailed;
    }
    // The copy and its photo archive must both be claimed; the first refusal stops the command
    // before backup() runs.
    for (const QString& path : {target, maintenance::photoArchiveOf(target)}) {
        const QString refusal = settings::claimOutput(settings::glob().programFolder, path);
        if (!refusal.isEmpty()) {
            err << refusal << "\n";
            return kFailed;
        }
    }
    const maintenance::Result r = maintenance::backup(target);
    switch (r.outcome) {
        case maintenance::Outcome::Done:
            out << "数据备份成功: " << target << "\n";
            if (r.photos > 0)
                out << "照片 " << r.photos << " 个: " << maintenance::photoArchiveOf(target) << "\n";
            return kDone;
        case maintenance::Outcome::UnsoundCopy:
            err << "备份文件未通过完整性检查，当前数据库可能已损坏，请勿依靠这份备份: " << target << "\n";
            return kFailed;
        // Covers Failed and any other outcome; an empty reason is replaced by a general message.
        default:
            err << "数据备份失败，没有写入 " << target << ": "
                << (r.reason.isEmpty() ? QStringLiteral("数据库目前不可使用") : r.reason) << "\n";
            return kFailed;
    }
}

int restoreCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    const QString source = fileArgument(args, kRestoreUsage, err);
    if (source.isEmpty())
        return kUsage;
    const maintenance::Result r = maintenance::restore(source);
    // Handled ahead of the switch, whose default would otherwise report these outcomes as a plain
    // restore failure.
    if (const QString text = safetyCopyText(r.outcome); !text.isEmpty()) {
        err << text << "\n";
        return kFailed;
    }
    switch (r.outcome) {
        case maintenance::Outcome::Done:
            out << "数据恢复成功: " << source << "\n";
            if (r.photosRestored)
                out << "照片已从 " << maintenance::photoArchiveOf(source) << " 恢复\n";
            if (r.listedTotal > 0) {
                out << "以下 " << r.listedTotal << " 处数值超出了本系统的要求，已照原样恢复，请修改:\n";
                for (const QString& line : r.listed)
                    out << "  " << line << "\n";
                // `listed` holds only the first values; for example, a listedTotal of 12 with 10
                // listed prints 10 lines and then "……".
                if (r.listedTotal > r.listed.size())
                    out << "  ……\n";
            }
            return kDone;
        case maintenance::Outcome::Refused:
            // No problems means the file is not one of this system's databases at all.
            if (r.problems.isEmpty())
                err << "所选文件不是本系统的数据库备份，数据库未做任何更改: " << source << "\n";
            else
                err << "所选文件不能用于恢复: " << r.problems.join(QStringLiteral("；")) << "。数据库未做任何更改\n";
            return kFailed;
        default:
            err << "数据恢复失败: " << (r.reason.isEmpty() ? QStringLiteral("数据库目前不可使用") : r.reason)
                << "。数据库未做任何更改\n";
            return kFailed;
    }
}

}  // namespace app
