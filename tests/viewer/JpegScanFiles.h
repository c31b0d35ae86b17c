#pragma once

// JPEG files that Qt's writer does not make, written with the JPEG library itself: baseline
// (sequential) files whose colour components each sit in a scan of their own, in colour or
// CMYK, for the tests and benchmarks of the picture decoder.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace viewertest {

enum class JpegColours { YCbCr, Cmyk };
enum class JpegScans { Interleaved, OnePerComponent };

// `image` as a baseline JPEG of quality 85 with three components (YCbCr) or four (CMYK, the
// image's colours stored as Adobe's inverted CMYK, which Qt reads back to the same colours),
// in one interleaved scan or in one scan per component. Empty when the library refused.
QByteArray fBaselineJpeg(const QImage& image, JpegColours colours, JpegScans scans);

// Writes `bytes` to `path`; false when that failed.
bool fWriteBytes(const QString& path, const QByteArray& bytes);

} // namespace viewertest
