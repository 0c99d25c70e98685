#pragma once
// SHA-256 through the system's libcrypto, which uses the processor's hashing
// instructions where it has them: the journal fingerprints every row an
// import writes and every package file it reads, and Qt's own hash cost more
// than the rest of the journal together.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

struct evp_md_ctx_st;

namespace facilities {

class Sha256 {
  public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void add(QByteArrayView bytes);
    // The 32-byte digest of everything added since the last result(); the
    // hash then starts afresh.
    QByteArray result();

  private:
    evp_md_ctx_st* ctx_;
};

// The SHA-256 of a file's contents in lower-case hexadecimal; empty when it
// cannot be read.
QString fileSha256(const QString& path);

}  // namespace facilities
