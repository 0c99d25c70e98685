#include "settings/WholeFile.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "errors/SystemError.h"

namespace settings {

namespace {

// Each partial file of the process gets a name of its own; a killed run's
// leftovers ("<target>.partial*") are cleared by the next run that claims
// the same output.
QString partialName(const QString& target) {
    static std::atomic<int> counter{0};
    return QStringLiteral("%1.partial-%2-%3").arg(target).arg(::getpid()).arg(++counter);
}

}  // namespace

WholeFile::WholeFile(const QString& target) : target_(target), partial_(partialName(target)) {
    fd_ = ::open(QFile::encodeName(partial_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd_ < 0)
        fail(errno);
}

WholeFile::~WholeFile() {
    if (!committed_)
        discard();
}

bool WholeFile::fail(int errnoValue) {
    if (error_.isEmpty())
        error_ = errors::cannotWrite(target_, errnoValue);
    discard();
    return false;
}

void WholeFile::discard() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    ::unlink(QFile::encodeName(partial_).constData());
}

bool WholeFile::write(QByteArrayView bytes) {
    if (!error_.isEmpty())
        return false;
    const char* at = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, at, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        at += n;
        left -= n;
    }
    return true;
}

bool WholeFile::commit() {
    if (!error_.isEmpty())
        return false;
    // The disk may take the bytes into its cache and refuse them only when
    // they are written out (a full network share, a quota): fsync tells.
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS)
        return fail(errno);
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0)
        return fail(errno);
    if (::rename(QFile::encodeName(partial_).constData(), QFile::encodeName(target_).constData()) != 0)
        return fail(errno);
    committed_ = true;
    return true;
}

bool writeWholeFile(const QString& target, QByteArrayView bytes, QString* error) {
    WholeFile file(target);
    if (file.write(bytes) && file.commit())
        return true;
    if (error)
        *error = file.error();
    return false;
}

bool standardOutputWritten(QString* error, int seenErrno) {
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return true;
    int why = errno ? errno : seenErrno;
    // The write that failed may lie behind other calls that reset errno: a
    // disk without a free block behind the redirection tells the cause.
    struct statvfs disk;
    if (!why || why == EIO)
        why = ::fstatvfs(::fileno(stdout), &disk) == 0 && disk.f_bavail == 0 ? ENOSPC : EIO;
    if (error)
        *error = errors::cannotWrite(QStringLiteral("标准输出"), why);
    return false;
}

}  // namespace settings
