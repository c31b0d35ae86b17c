/*
 * Loads the program's pictures from the Resources folder on demand and keeps each in the slot of a
 * static array that shares its index in kImages. The macro-made accessors find that index at
 * compile time through indexOf, while byName searches the table at run time. A picture whose table
 * row names a mask loads the mask first, through the same cache, and takes its transparency from
 * it. A failed load leaves the slot null, so a later call tries again.
 */
#include "app/mImages.h"

#include "app/mImagesTable.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <array>
#include <stdexcept>

namespace mImages {

namespace {

using mImagesTable::kImages;

// Evaluated in a constant expression, the throw makes an unknown name fail to compile.
constexpr std::size_t indexOf(std::string_view name) {
    for (std::size_t i = 0; i < kImages.size(); ++i)
        if (kImages[i].name == name)
            return i;
    throw std::logic_error("unknown picture"); // a compile-time error where it is used
}

QString toQString(std::string_view s) {
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

std::array<QPixmap, kImages.size()>& keptPictures() {
    static std::array<QPixmap, kImages.size()> s;
    return s;
}

// Gives `picture` the transparency its mask describes: the mask is drawn at the top-left
// corner at its own size into the picture's mask (black opaque, white transparent), which
// starts from the picture's own transparency.
QImage withMask(const QImage& picture, const QImage& mask) {
    // The grey image starts as the picture's inverted alpha, so an opaque pixel is black and a
    // transparent one white. For example, alpha 200 gives grey 55. Where the mask is smaller, this
    // inherited transparency stays.
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    QImage grey(out.size(), QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(out.constScanLine(y));
        QRgb* dst = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int v = 255 - qAlpha(src[x]);
            dst[x] = qRgb(v, v, v);
        }
    }
    {
        // The painter's scope ends here so drawing is finished before grey is read below.
        QPainter p(&grey);
        p.drawImage(0, 0, mask);
    }
    for (int y = 0; y < out.height(); ++y) {
        QRgb* px = reinterpret_cast<QRgb*>(out.scanLine(y));
        const QRgb* m = reinterpret_cast<const QRgb*>(grey.constScanLine(y));
        for (int x = 0; x < out.width(); ++x)
            px[x] = qRgba(qRed(px[x]), qGreen(px[x]), qBlue(px[x]), 255 - qGray(m[x]));
    }
    return out;
}

const QPixmap& load(std::size_t index) {
    QPixmap& slot = keptPictures()[index];
    if (!slot.isNull())
        return slot;
    // A missing folder returns the still-null slot without storing anything, so the next call
    // looks again.
    const QString folder = fResourcesFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return slot;
    QImage picture(folder + QLatin1Char('/') + toQString(kImages[index].file));
    if (picture.isNull())
        return slot;
    if (!kImages[index].mask.empty()) {
        // Mask rows in the table name no mask of their own, so this recursion goes one level deep.
        // A mask that fails to load leaves the picture's own transparency.
        const QPixmap& mask = load(indexOf(kImages[index].mask));
        if (!mask.isNull())
            picture = withMask(picture, mask.toImage());
    }
    // Only a successful load fills the slot; the returned reference stays valid because the array
    // is static.
    slot = QPixmap::fromImage(picture);
    return slot;
}

} // namespace

QString fResourcesFolder() {
    QDir dir(platform::applicationFolder());
    // cdUp fails at the file system's root, giving an empty folder and so no pictures.
    if (!dir.cdUp())
        return {};
    return dir.filePath(QStringLiteral("Resources"));
}

void sForgetPictures() {
    for (QPixmap& slot : keptPictures())
        slot = QPixmap();
}

const QPixmap& byName(const QString& name) {
    for (std::size_t i = 0; i < kImages.size(); ++i)
        if (toQString(kImages[i].name) == name)
            return load(i);
    // One shared null pixmap is returned for every unknown name.
    static const QPixmap none;
    return none;
}

// The index is a static constexpr, so each accessor costs one array lookup at run time.
#define KESTOVA_PICTURE(name)                                                                                \
    const QPixmap& name() {                                                                                  \
        static constexpr std::size_t index = indexOf(#name);                                                 \
        return load(index);                                                                                  \
    }

KESTOVA_PICTURE(mask_left)
KESTOVA_PICTURE(mask_mid)
KESTOVA_PICTURE(mask_right)
KESTOVA_PICTURE(popnormleft)
KESTOVA_PICTURE(popnormmid)
KESTOVA_PICTURE(popnormright)
KESTOVA_PICTURE(popnormrightnomenu)
KESTOVA_PICTURE(popdisright)
KESTOVA_PICTURE(popclickleft)
KESTOVA_PICTURE(popclickmid)
KESTOVA_PICTURE(popclickright)
KESTOVA_PICTURE(popclickrightnomenu)
KESTOVA_PICTURE(folder)
KESTOVA_PICTURE(folderMask)
KESTOVA_PICTURE(folder2)
KESTOVA_PICTURE(folder2Mask)
KESTOVA_PICTURE(inbox)
KESTOVA_PICTURE(inboxMask)
KESTOVA_PICTURE(documents)
KESTOVA_PICTURE(documentsMask)
KESTOVA_PICTURE(unlock)
KESTOVA_PICTURE(unlockMask)
KESTOVA_PICTURE(lock)
KESTOVA_PICTURE(lockMask)
KESTOVA_PICTURE(support)
KESTOVA_PICTURE(supportMask)
KESTOVA_PICTURE(help)
KESTOVA_PICTURE(helpMask)
KESTOVA_PICTURE(prefs)
KESTOVA_PICTURE(prefsMask)
KESTOVA_PICTURE(speaker)
KESTOVA_PICTURE(speakerMask)
KESTOVA_PICTURE(viewicon32)
KESTOVA_PICTURE(viewicon32Mask)
KESTOVA_PICTURE(tabview)
KESTOVA_PICTURE(tabviewMask)
KESTOVA_PICTURE(gridicon)
KESTOVA_PICTURE(gridiconMask)
KESTOVA_PICTURE(ico_v23cipher)
KESTOVA_PICTURE(ico_v23cipherMask)
KESTOVA_PICTURE(Kestova_128)
KESTOVA_PICTURE(Kestova_Small)
KESTOVA_PICTURE(leftalignicon)
KESTOVA_PICTURE(centrealignicon)
KESTOVA_PICTURE(rightalignicon)
KESTOVA_PICTURE(toencrypt)
KESTOVA_PICTURE(dropfileshere)
KESTOVA_PICTURE(searchimg)

#undef KESTOVA_PICTURE

} // namespace mImages
