/*
 * Derives keys with PBKDF2-HMAC over SHA-1 or SHA-256, and stores and checks login passwords with
 * it. pbkdf2 picks a digest adapter and runs pbkdf2With, which builds one Hmac from the password
 * and reuses its prehashed inner and outer states for every block and iteration. hashPassword
 * draws a random salt and joins scheme, iteration count, salt and hash with '$'. verifyPassword
 * splits that text, derives again with the stored count and salt, and compares in constant time.
 */
#include "db/Passwords.h"

// The block functions of SHA-1 and SHA-256 are what a fast PBKDF2 needs;
// OpenSSL 3 keeps them, marked as deprecated.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <QStringList>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace db {

namespace {

// Only new hashes use this count; verifyPassword takes the count stored in each hash, so changing
// it keeps older hashes verifiable.
constexpr int kIterations = 120000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
const QString kScheme = QStringLiteral("pbkdf2-sha256");

// Login hashes are 32 bytes of SHA-256, so exactly one PBKDF2 block.
QByteArray derive(const QString& plain, const QByteArray& salt, int iterations) {
    return pbkdf2(Digest::Sha256, plain.toUtf8(), salt, iterations, kHashBytes);
}

// The precomputed padding block in Hmac relies on this size for both digests.
constexpr int kBlock = 64;  // both digests hash 64-byte blocks

// One digest's block function and state, for the HMAC below.
struct Sha1 {
    using Context = SHA_CTX;
    static constexpr int kSize = SHA_DIGEST_LENGTH;
    static void init(Context* c) { SHA1_Init(c); }
    static void update(Context* c, const void* d, size_t n) { SHA1_Update(c, d, n); }
    static void final(unsigned char* out, Context* c) { SHA1_Final(out, c); }
    static void transform(Context* c, const unsigned char* block) { SHA1_Transform(c, block); }
    // After a transform, the running words written big-endian are the digest only because the
    // block that was fed already held its padding and length.
    static void state(const Context& c, unsigned char* out) {
        const unsigned int h[5] = {c.h0, c.h1, c.h2, c.h3, c.h4};
        bigEndian(h, 5, out);
    }
    // Most significant byte first: the word 0x01020304 becomes the bytes 01 02 03 04.
    static void bigEndian(const unsigned int* words, int n, unsigned char* out) {
        for (int i = 0; i < n; ++i) {
            out[4 * i] = static_cast<unsigned char>(words[i] >> 24);
            out[4 * i + 1] = static_cast<unsigned char>(words[i] >> 16);
            out[4 * i + 2] = static_cast<unsigned char>(words[i] >> 8);
            out[4 * i + 3] = static_cast<unsigned char>(words[i]);
        }
    }
};

struct Sha256 {
    using Context = SHA256_CTX;
    static constexpr int kSize = SHA256_DIGEST_LENGTH;
    static void init(Context* c) { SHA256_Init(c); }
    static void update(Context* c, const void* d, size_t n) { SHA256_Update(c, d, n); }
    static void final(unsigned char* out, Context* c) { SHA256_Final(out, c); }
    static void transform(Context* c, const unsigned char* block) { SHA256_Transform(c, block); }
    // SHA256_CTX keeps its eight words in the array h, so it reuses Sha1's byte order.
    static void state(const Context& c, unsigned char* out) { Sha1::bigEndian(c.h, 8, out); }
};

// HMAC with its two padded keys hashed once. A message of one digest's
// length (every iteration after the first) is one block with its padding
// laid out in advance: the inner and the outer hash are then one block
// function call each on a copy of the prepared state.
template <typename H>
class Hmac {
  public:
    explicit Hmac(const QByteArray& key) {
        unsigned char k[kBlock] = {};
        // HMAC hashes keys longer than a block; shorter ones are zero-padded by k's initialiser,
        // e.g. a 10-byte password fills k[0..9] and leaves 54 zeros.
        if (key.size() > kBlock) {
            typename H::Context c;
            H::init(&c);
            H::update(&c, key.constData(), key.size());
            H::final(k, &c);
        } else {
            std::memcpy(k, key.constData(), key.size());
        }
        unsigned char pad[kBlock];
        for (int i = 0; i < kBlock; ++i)
            pad[i] = k[i] ^ 0x36;
        // Each state holds one compressed key block, so every mac starts from a copy instead of
        // hashing the key again.
        H::init(&inner_);
        H::update(&inner_, pad, kBlock);
        for (int i = 0; i < kBlock; ++i)
            pad[i] = k[i] ^ 0x5c;
        H::init(&outer_);
        H::update(&outer_, pad, kBlock);
        OPENSSL_cleanse(k, sizeof k);
        OPENSSL_cleanse(pad, sizeof pad);
        // The padding of a one-digest message after a block of key.
        std::memset(block_, 0, sizeof block_);
        // The message after the key block is one digest, so 0x80 follows it and the length counts
        // the key block too: SHA-256 gives (64+32)*8 = 768 bits, SHA-1 (64+20)*8 = 672, stored
        // big-endian in the last 8 bytes.
        block_[H::kSize] = 0x80;
        const quint64 bits = quint64(kBlock + H::kSize) * 8;
        for (int i = 0; i < 8; ++i)
            block_[kBlock - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    }
    ~Hmac() {
        OPENSSL_cleanse(&inner_, sizeof inner_);
        OPENSSL_cleanse(&outer_, sizeof outer_);
        OPENSSL_cleanse(block_, sizeof block_);
    }

    // Any message.
    void mac(const unsigned char* data, size_t n, const unsigned char* tail, size_t tailSize, unsigned char* out) {
        // The first iteration's message is the salt plus the 4-byte block index, hashed as one
        // message without joining them.
        typename H::Context c = inner_;
        H::update(&c, data, n);
        H::update(&c, tail, tailSize);
        unsigned char digest[H::kSize];
        H::final(digest, &c);
        c = outer_;
        H::update(&c, digest, H::kSize);
        H::final(out, &c);
    }
    // A message of one digest's length, into `out` (which may be `in`).
    void macOfDigest(const unsigned char* in, unsigned char* out) {
        // Only the first kSize bytes are overwritten; the padding from the constructor stays, so
        // block_ is a complete final block. Reading `in` before anything is written is what lets
        // `out` be `in`.
        std::memcpy(block_, in, H::kSize);
        typename H::Context c = inner_;
        H::transform(&c, block_);
        // The inner digest replaces the message in block_, so the outer hash reuses the same
        // padding.
        H::state(c, block_);
        c = outer_;
        H::transform(&c, block_);
        H::state(c, out);
    }

  private:
    typename H::Context inner_;
    typename H::Context outer_;
    unsigned char block_[kBlock];
};

template <typename H>
QByteArray pbkdf2With(const QByteArray& password, const QByteArray& salt, int iterations, int length) {
    Hmac<H> hmac(password);
    QByteArray out(length, '\0');
    // Blocks count from 1. SHA-1 with the 32-byte database key needs two blocks, giving 20 bytes
    // and then min(20, 12) = 12.
    for (int block = 1, done = 0; done < length; ++block) {
        const unsigned char index[4] = {static_cast<unsigned char>(block >> 24),
                                        static_cast<unsigned char>(block >> 16), static_cast<unsigned char>(block >> 8),
                                        static_cast<unsigned char>(block)};
        unsigned char u[H::kSize], t[H::kSize];
        hmac.mac(reinterpret_cast<const unsigned char*>(salt.constData()), salt.size(), index, 4, u);
        std::memcpy(t, u, H::kSize);
        // Iteration 1 is the mac above; each of the remaining iterations - 1 is XORed into t.
        for (int i = 1; i < iterations; ++i) {
            hmac.macOfDigest(u, u);
            for (int k = 0; k < H::kSize; ++k)
                t[k] ^= u[k];
        }
        const int n = std::min(H::kSize, length - done);
        std::memcpy(out.data() + done, t, n);
        done += n;
        OPENSSL_cleanse(u, sizeof u);
        OPENSSL_cleanse(t, sizeof t);
    }
    return out;
}

}  // namespace

QByteArray pbkdf2(Digest digest, const QByteArray& password, const QByteArray& salt, int iterations, int length) {
    // verifyPassword checks the stored count first, so a bad count gives false instead of this
    // exception.
    if (iterations < 1 || length < 1)
        throw std::invalid_argument("PBKDF2 needs at least one iteration and one byte");
    return digest == Digest::Sha1 ? pbkdf2With<Sha1>(password, salt, iterations, length)
                                  : pbkdf2With<Sha256>(password, salt, iterations, length);
}

QString hashPassword(const QString& plain) {
    QByteArray salt(kSaltBytes, '\0');
    // RAND_bytes returns 1 on success; any other result throws, so no hash is made with an
    // all-zero salt.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), salt.size()) != 1)
        throw std::runtime_error("no random bytes for the password salt");
    return QStringList{kScheme, QString::number(kIterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(derive(plain, salt, kIterations).toBase64())}
        .join(QLatin1Char('$'));
}

bool verifyPassword(const QString& plain, const QString& stored) {
    const QStringList parts = stored.split(QLatin1Char('$'));
    // Standard base64 never contains '$', so a well-formed hash splits into exactly four parts.
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // The upper bound caps how much work a stored text can demand.
    if (!ok || iterations < 1 || iterations > 10'000'000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    // derive always returns 32 bytes, so requiring the same length keeps the comparison below
    // inside both buffers.
    if (salt.isEmpty() || expected.size() != kHashBytes)
        return false;
    const QByteArray actual = derive(plain, salt, iterations);
    // CRYPTO_memcmp takes the same time wherever the bytes differ.
    return CRYPTO_memcmp(actual.constData(), expected.constData(), kHashBytes) == 0;
}

}  // namespace db
