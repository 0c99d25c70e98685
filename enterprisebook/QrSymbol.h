#pragma once
// QR symbols for the storage-place cards: the card text as the code-page 936
// bytes hand-held scanners in the depots expect, and the symbol as a PNG
// picture made in memory.
#include <QByteArray>
#include <QString>

namespace enterprisebook {

// The text in code page 936 (GBK); a character that code page cannot hold
// becomes '?', as the text would on a Chinese Windows desktop.
QByteArray cp936(const QString& text);

// The bytes as a QR symbol in 8-bit mode, error correction level M, with a
// four-module quiet zone, `modulePixels` pixels per module, as PNG.
// Throws ExportError when the bytes do not fit a symbol.
QByteArray qrPng(const QByteArray& bytes, int modulePixels = 4);

}  // namespace enterprisebook
