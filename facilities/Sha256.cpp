/*
 * Computes SHA-256 through a libcrypto EVP context that each Sha256 object owns from construction
 * to destruction; add() feeds bytes, result() finishes the digest and re-initialises the context
 * so the object can be reused, and any libcrypto failure throws std::runtime_error. fileSha256
 * streams a file through one such object.
 */
#include "facilities/Sha256.h"

#include <QFile>

#include <openssl/evp.h>

#include <stdexcept>

namespace facilities {

namespace {

void require(int ok) {
    if (ok != 1)
        throw std::runtime_error("libcrypto failed to compute SHA-256");
}

}  // namespace

Sha256::Sha256() : ctx_(EVP_MD_CTX_new()) {
    if (!ctx_)
        throw std::bad_alloc();
    require(EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr));
}

Sha256::~Sha256() { EVP_MD_CTX_free(ctx_); }

void Sha256::add(QByteArrayView bytes) {
    if (!bytes.isEmpty())
        require(EVP_DigestUpdate(ctx_, bytes.data(), size_t(bytes.size())));
}

QByteArray Sha256::result() {
    QByteArray digest(32, Qt::Uninitialized);
    unsigned int size = 0;
    require(EVP_DigestFinal_ex(ctx_, reinterpret_cast<unsigned char*>(digest.data()), &size));
    // Re-initialising here lets the next add() start a new message instead of running on a
    // finalised context.
    require(EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr));
    return digest;
}

QString fileSha256(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    Sha256 hash;
    // One 1 MiB buffer is reused for every read.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = f.read(buffer.data(), buffer.size());
        // A read error returns empty, like an unopenable file, never a partial digest.
        if (n < 0)
            return QString();
        if (n == 0)
            break;
        hash.add(QByteArrayView(buffer.constData(), n));
    }
    return QString::fromLatin1(hash.result().toHex());
}

}  // namespace facilities
