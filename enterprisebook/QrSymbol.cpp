#include "enterprisebook/QrSymbol.h"

#include <QBuffer>
#include <QImage>

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <memory>
#include <qrencode.h>

#include "enterprisebook/ExportError.h"

namespace enterprisebook {

namespace {

constexpr int kQuietModules = 4;

struct IconvCloser {
    void operator()(void* cd) const { iconv_close(iconv_t(cd)); }
};

// Converts UTF-8 bytes; false when a character has no CP936 form.
bool convert(iconv_t cd, const QByteArray& utf8, QByteArray& out) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    QByteArray buffer(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.constData());
    size_t inLeft = size_t(utf8.size());
    char* dst = buffer.data();
    size_t outLeft = size_t(buffer.size());
    if (iconv(cd, &in, &inLeft, &dst, &outLeft) == size_t(-1))
        return false;
    out.append(buffer.constData(), buffer.size() - qsizetype(outLeft));
    return true;
}

}  // namespace

QByteArray cp936(const QString& text) {
    // glibc's table is the code page itself (with 0x80 for the euro sign),
    // where GB18030 would give four-byte forms the scanners do not read.
    static thread_local std::unique_ptr<void, IconvCloser> cd(iconv_open("CP936", "UTF-8"));
    if (!cd || cd.get() == reinterpret_cast<void*>(-1))
        throw ExportError(QStringLiteral("code page 936 is not available on this system"));
    const iconv_t h = iconv_t(cd.get());
    QByteArray out;
    if (convert(h, text.toUtf8(), out))
        return out;
    // Character by character, so one stray character costs only itself.
    out.clear();
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        if (!convert(h, text.mid(i, n).toUtf8(), out))
            out.append('?');
        i += n;
    }
    return out;
}

QByteArray qrPng(const QByteArray& bytes, int modulePixels) {
    std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                          QR_ECLEVEL_M),
        QRcode_free);
    if (!code)
        throw ExportError(QStringLiteral("the card text cannot be made into a QR symbol (%1 bytes)").arg(bytes.size()));
    // One bit per pixel: the PNG stays small and is written several times
    // faster than a grey image, which matters with thousands of cards.
    const int side = (code->width + 2 * kQuietModules) * modulePixels;
    QImage image(side, side, QImage::Format_Mono);  // most significant bit first
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(0);
    for (int my = 0; my < code->width; ++my) {
        const int top = (my + kQuietModules) * modulePixels;
        uchar* line = image.scanLine(top);
        for (int mx = 0; mx < code->width; ++mx) {
            if (!(code->data[my * code->width + mx] & 1))
                continue;
            for (int x = (mx + kQuietModules) * modulePixels, end = x + modulePixels; x < end; ++x)
                line[x >> 3] |= uchar(0x80 >> (x & 7));
        }
        for (int dy = 1; dy < modulePixels; ++dy)
            std::memcpy(image.scanLine(top + dy), line, size_t(image.bytesPerLine()));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw ExportError(QStringLiteral("the QR picture cannot be written as PNG"));
    return png;
}

}  // namespace enterprisebook
