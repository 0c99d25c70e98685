#pragma once
// An output file written whole or not at all. The bytes go to a file of
// their own beside the target; every write, the flush to the disk and the
// close are checked; only then does the file take the target's name, in one
// step. A failure anywhere removes the partial file and leaves a file that
// was at the target before untouched, and says why in the clerk's words
// ("无法写入 r.csv：磁盘空间不足").
#include <QByteArrayView>
#include <QString>

namespace settings {

class WholeFile {
  public:
    explicit WholeFile(const QString& target);
    // Removes the partial file unless commit() succeeded.
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // False once anything failed; error() then says what.
    bool write(QByteArrayView bytes);
    // Flushes to the disk, closes and puts the file in place.
    bool commit();
    QString error() const { return error_; }

  private:
    bool fail(int errnoValue);
    void discard();

    QString target_;
    QString partial_;
    int fd_ = -1;
    bool committed_ = false;
    QString error_;
};

// The whole of `bytes` at `target`, or nothing (with the reason in `error`).
bool writeWholeFile(const QString& target, QByteArrayView bytes, QString* error);

// Flushes the standard output and tells whether everything written to it
// arrived (a closed pipe, a full disk behind a redirection, /dev/full);
// when not, `error` says why. `seenErrno`: what errno was right after the
// caller's own last flush, when it failed.
bool standardOutputWritten(QString* error, int seenErrno = 0);

}  // namespace settings
