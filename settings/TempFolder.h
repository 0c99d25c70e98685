#pragma once
// temp/ is shared by every run of the program in the same folder: package
// imports unpack there, package copies and QR images are written there. A
// run that is killed leaves its files for ever (a picture package of a
// gigabyte stays a gigabyte). Each run therefore holds a lock file in
// temp/.runs for as long as it lives, and at its start removes what runs
// that are no longer alive left behind, without touching the work of a run
// that is.
#include <QString>

#include <memory>

class QLockFile;

namespace settings {

class TempClaim {
  public:
    // Claims temp/ of `programFolder` for this run and clears what dead runs
    // left there. Never throws: a folder that cannot be cleared is left as it is.
    explicit TempClaim(const QString& programFolder);
    ~TempClaim();
    TempClaim(const TempClaim&) = delete;
    TempClaim& operator=(const TempClaim&) = delete;

    // The entries of temp/ removed at the start (for the log and tests).
    int removed() const { return removed_; }

  private:
    std::unique_ptr<QLockFile> lock_;
    int removed_ = 0;
};

// Before a run writes `out`: removes what killed runs left beside it while
// writing it (`out`.partial*, `out`.saving*: a copy being filled, or the
// archive library's temporary), unless a run still alive may be writing it.
// Returns how many it removed. Never throws.
int removeLeftoversBeside(const QString& programFolder, const QString& out);

}  // namespace settings
