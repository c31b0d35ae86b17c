/*
 * Builds JPEG byte arrays with libjpeg directly, compressing into a memory buffer, and writes
 * bytes to files. fBaselineJpeg converts the image to 32-bit RGB, feeds it to the compressor one
 * row at a time through fillRow, and copies the finished buffer into a QByteArray. Any library
 * error calls jumpBack, which longjmps to the setjmp in fBaselineJpeg; that branch destroys the
 * compressor, frees the buffer and returns an empty array. With OnePerComponent, a hand-built scan
 * script replaces the library's default single interleaved scan.
 */
#include "JpegScanFiles.h"

#include <QFile>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <vector>

namespace viewertest {

namespace {

// The library's errors end the write through a jump back into fBaselineJpeg.
struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

[[noreturn]] void jumpBack(j_common_ptr info) {
    // The cast works because manager is the first member of ErrorJump and info->err was set to its
    // address, so a pointer to the manager is also a pointer to the whole struct.
    std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->back, 1);
}

// One row of `image` as the library takes it: R, G, B, or inverted CMYK (C' = R, M' = G,
// Y' = B, K' = 255).
void fillRow(const QImage& rgb, int y, JpegColours colours, std::vector<JSAMPLE>& row) {
    const auto* pixels = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    // row must hold width times channels samples, laid out per pixel; a 10-pixel-wide CMYK image
    // needs 40.
    const int channels = colours == JpegColours::Cmyk ? 4 : 3;
    for (int x = 0; x < rgb.width(); ++x) {
        JSAMPLE* out = row.data() + static_cast<size_t>(x) * channels;
        out[0] = static_cast<JSAMPLE>(qRed(pixels[x]));
        out[1] = static_cast<JSAMPLE>(qGreen(pixels[x]));
        out[2] = static_cast<JSAMPLE>(qBlue(pixels[x]));
        if (channels == 4)
            out[3] = 255;
    }
}

} // namespace

QByteArray fBaselineJpeg(const QImage& image, JpegColours colours, JpegScans scans) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int channels = colours == JpegColours::Cmyk ? 4 : 3;
    jpeg_compress_struct info{};
    ErrorJump error{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<JSAMPLE> row(static_cast<size_t>(rgb.width()) * channels);
    // The script must live until jpeg_finish_compress, because info.scan_info points into it for
    // the whole compression.
    std::vector<jpeg_scan_info> script(static_cast<size_t>(channels));
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jumpBack;
    if (setjmp(error.back) != 0) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(rgb.width());
    info.image_height = static_cast<JDIMENSION>(rgb.height());
    info.input_components = channels;
    info.in_color_space = colours == JpegColours::Cmyk ? JCS_CMYK : JCS_RGB;
    // jpeg_set_defaults chooses the stored colour space from in_color_space, so the fields above
    // must be set first; RGB input is stored as YCbCr and CMYK input as CMYK.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    if (scans == JpegScans::OnePerComponent) {
        // Every coefficient of one component in each scan: a sequential file, not a progressive one.
        for (int c = 0; c < channels; ++c) {
            jpeg_scan_info& scan = script[static_cast<size_t>(c)];
            scan.comps_in_scan = 1;
            scan.component_index[0] = c;
            scan.Ss = 0;
            // Ss 0 to Se 63 with Ah and Al at 0 puts all 64 coefficients into one pass, with no
            // successive approximation.
            scan.Se = 63;
            scan.Ah = 0;
            scan.Al = 0;
        }
        info.scan_info = script.data();
        info.num_scans = channels;
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        fillRow(rgb, static_cast<int>(info.next_scanline), colours, row);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // size is final only after jpeg_finish_compress; the library allocated the buffer, and it is
    // freed here once copied.
    QByteArray bytes(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    std::free(buffer);
    return bytes;
}

bool fWriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // Evaluation stops at the first failure: a failed open skips the write, and a short write or a
    // failed flush also gives false.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace viewertest
