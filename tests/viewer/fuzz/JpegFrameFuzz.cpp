// libFuzzer target for the picture decoder's frame reader.
//
// Any input, read as a picture file's start: reading its frame must not crash or consume
// anything, and what it says must hold together. A JPEG counted as read in one pass (not
// interlaced) has a frame and a first scan that holds every component of it; anything else
// says nothing of components or scans. A JPEG whose first scan holds fewer components than its
// frame is counted with the coefficients its reading keeps.

#include "viewer/PictureDecoder.h"

#include <QBuffer>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "property failed: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer device(&input);
    device.open(QIODevice::ReadOnly);
    const PictureDecoder::Frame frame = PictureDecoder::fReadFrame(device);
    check(device.pos() == 0, "nothing is consumed");
    check(frame.components >= 0 && frame.components <= 255, "components are a byte");
    check(frame.firstScanComponents >= 0 && frame.firstScanComponents <= 255, "scan components are a byte");
    if (!input.startsWith(QByteArrayLiteral("\xFF\xD8"))) {
        check(frame.components == 0 && frame.firstScanComponents == 0, "only a JPEG has components");
        return 0;
    }
    check(frame.interlaced ||
              (frame.firstScanComponents > 0 && frame.firstScanComponents == frame.components),
          "a JPEG read in one pass has a first scan that holds every component of its frame");
    if (frame.firstScanComponents > 0 && frame.firstScanComponents < frame.components) {
        // Read at a thumbnail's size, a picture of separate scans still counts its coefficients.
        const qint64 coefficients = qint64(4000) * 3000 * frame.components * 2;
        check(PictureDecoder::fDecodeBytes("jpeg", QSize(4000, 3000), QImage::Format_RGB32, frame.interlaced,
                                           frame.components, QSize(100, 75)) >= coefficients,
              "separate scans are counted with the coefficients the library keeps");
    }
    return 0;
}
