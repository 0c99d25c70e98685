#pragma once
// Photo files that change together with a database write. A save writes a
// new photo beside the stored one and puts it in place only after the
// database has committed; a delete removes the photos of the deleted rows
// only after the commit. So a save or delete that fails half-way leaves
// every stored photo as it was, and a committed one never points at a file
// that is gone.
//
//   fields::PhotoStaging photos;
//   photos.stage(chosenJpeg, storedFile, [&](auto& src, auto& dst) { resizePhoto(src, dst, w, q); });
//   db::Connection::Transaction t(c);  ... write rows ...  t.commit();
//   photos.commit();                   // only after the database commit
//
// Destroying it without commit() throws the staged files away.
#include <QList>
#include <QString>

#include <functional>

namespace fields {

class PhotoStaging {
  public:
    // How a photo is written: copied as it is or resized; throws PhotoError.
    using Writer = std::function<void(const QString& source, const QString& destination)>;

    PhotoStaging() = default;
    PhotoStaging(const PhotoStaging&) = delete;
    PhotoStaging& operator=(const PhotoStaging&) = delete;
    ~PhotoStaging();

    // Writes `source` through `write` to a file beside `target` (creating
    // the folder). The target itself is not touched. Throws PhotoError.
    void stage(const QString& source, const QString& target, const Writer& write);
    // `file` is to go once the database change has committed.
    void removeAfterCommit(const QString& file);

    // After the database commit: every staged file replaces its target, and
    // the files marked for removal are removed. Files that cannot be moved
    // or removed are named in the result (the data is committed already,
    // so this is a report, not a failure of the change).
    QStringList commit();
    // Throws the staged files away; the targets stay as they were.
    void discard();

    bool empty() const { return staged_.isEmpty() && removals_.isEmpty(); }
    // The files written so far, beside their targets (for tests).
    QStringList stagedFiles() const;

  private:
    struct Staged {
        QString file;
        QString target;
    };
    QList<Staged> staged_;
    QStringList removals_;
};

}  // namespace fields
