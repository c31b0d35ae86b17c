/*
 * Tests the picture accessors of mImages against the table mImagesTable::kImages. Each accessor
 * loads its file from the Resources folder beside the program folder and keeps it after the first
 * good load. An icon with a mask file becomes transparent where its mask is white. The helpers
 * point the program folder at a temporary base so a test can write its own picture files, and
 * sForgetPictures drops kept pictures so that the new folder takes effect. The fixture calls
 * sForgetPictures again after each test, so no kept picture reaches the next one.
 */
#include "app/mImages.h"
#include "app/mImagesTable.h"
#include "common/TestSupport.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

namespace {

// Copies exactly s.size() bytes as Latin-1, so a view that does not end in a zero byte is still
// read correctly.
QString str(std::string_view s) {
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

// Every accessor, by its name.
struct Accessor {
    const char* name;
    const QPixmap& (*get)();
};
// Pairs each table name with its accessor. The first test checks that this list and kImages have
// the same count, and looks up every name here in the table.
const Accessor kAccessors[] = {
    {"mask_left", &mImages::mask_left},
    {"mask_mid", &mImages::mask_mid},
    {"mask_right", &mImages::mask_right},
    {"popnormleft", &mImages::popnormleft},
    {"popnormmid", &mImages::popnormmid},
    {"popnormright", &mImages::popnormright},
    {"popnormrightnomenu", &mImages::popnormrightnomenu},
    {"popdisright", &mImages::popdisright},
    {"popclickleft", &mImages::popclickleft},
    {"popclickmid", &mImages::popclickmid},
    {"popclickright", &mImages::popclickright},
    {"popclickrightnomenu", &mImages::popclickrightnomenu},
    {"folder", &mImages::folder},
    {"folderMask", &mImages::folderMask},
    {"folder2", &mImages::folder2},
    {"folder2Mask", &mImages::folder2Mask},
    {"inbox", &mImages::inbox},
    {"inboxMask", &mImages::inboxMask},
    {"documents", &mImages::documents},
    {"documentsMask", &mImages::documentsMask},
    {"unlock", &mImages::unlock},
    {"unlockMask", &mImages::unlockMask},
    {"lock", &mImages::lock},
    {"lockMask", &mImages::lockMask},
    {"support", &mImages::support},
    {"supportMask", &mImages::supportMask},
    {"help", &mImages::help},
    {"helpMask", &mImages::helpMask},
    {"prefs", &mImages::prefs},
    {"prefsMask", &mImages::prefsMask},
    {"speaker", &mImages::speaker},
    {"speakerMask", &mImages::speakerMask},
    {"viewicon32", &mImages::viewicon32},
    {"viewicon32Mask", &mImages::viewicon32Mask},
    {"tabview", &mImages::tabview},
    {"tabviewMask", &mImages::tabviewMask},
    {"gridicon", &mImages::gridicon},
    {"gridiconMask", &mImages::gridiconMask},
    {"ico_v23cipher", &mImages::ico_v23cipher},
    {"ico_v23cipherMask", &mImages::ico_v23cipherMask},
    {"Kestova_128", &mImages::Kestova_128},
    {"Kestova_Small", &mImages::Kestova_Small},
    {"leftalignicon", &mImages::leftalignicon},
    {"centrealignicon", &mImages::centrealignicon},
    {"rightalignicon", &mImages::rightalignicon},
    {"toencrypt", &mImages::toencrypt},
    {"dropfileshere", &mImages::dropfileshere},
    {"searchimg", &mImages::searchimg},
};

// A linear search by name. An unknown name throws instead of returning a reference to nothing, so
// a misspelled accessor name fails the test loudly.
const mImagesTable::ImageSpec& entry(std::string_view name) {
    for (const auto& s : mImagesTable::kImages)
        if (s.name == name)
            return s;
    throw std::logic_error("no such picture");
}

// A program folder "<base>/bin" whose Resources folder is "<base>/Resources".
QString programFolderIn(const QString& base) {
    QDir().mkpath(base + QStringLiteral("/bin"));
    platform::setApplicationFolder(base + QStringLiteral("/bin"));
    // This must come after setApplicationFolder. Otherwise pictures kept from the previous folder
    // would still be returned and the test would not read its own files.
    mImages::sForgetPictures();
    return base + QStringLiteral("/Resources");
}

void writeImage(const QString& path, const QImage& img) {
    // Resources may not exist yet, so the parent folder is created first. The ASSERT_TRUE below
    // ends only this helper, not the test that calls it.
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_TRUE(img.save(path));
}

QImage filled(int w, int h, const QColor& c) {
    // RGB32 has no alpha channel, so every pixel starts fully opaque. Any transparency a test sees
    // can then only come from a mask.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

class Pictures : public testing::Test {
protected:
    // Runs after each test, even a failing one, so pictures loaded from a temporary folder are not
    // kept for later tests.
    void TearDown() override { mImages::sForgetPictures(); }
};

} // namespace

TEST_F(Pictures, EveryAccessorGivesItsPictureAtItsSizeFromTheBuiltResources) {
    platform::setApplicationFolder(QStringLiteral(KESTOVA_STAGE_DIR "/bin"));
    mImages::sForgetPictures();
    // A picture added to the table without an accessor here, or the reverse, changes one count and
    // stops the test before the loop.
    ASSERT_EQ(std::size(kAccessors), mImagesTable::kImages.size());
    for (const Accessor& a : kAccessors) {
        const auto& s = entry(a.name);
        const QPixmap& pic = a.get();
        ASSERT_FALSE(pic.isNull()) << a.name;
        EXPECT_EQ(pic.size(), QSize(s.width, s.height)) << a.name;
        // Comparing addresses shows that the lookup by name and the accessor return the same kept
        // pixmap, not two loads of one file.
        EXPECT_EQ(&mImages::byName(QString::fromLatin1(a.name)), &pic) << a.name;
        // The pill-button pieces are JPEG files, the rest PNG.
        const QString file = mImages::fResourcesFolder() + QLatin1Char('/') + str(s.file);
        EXPECT_EQ(QImageReader(file).format(), str(s.file).endsWith(QLatin1String(".jpg")) ? "jpeg" : "png")
            << a.name;
    }
    EXPECT_TRUE(testsupport::presenter().entries().empty());
    EXPECT_TRUE(mImages::byName(QStringLiteral("nosuchpicture")).isNull());
}

TEST_F(Pictures, AMaskedIconIsTransparentWhereItsMaskIsWhite) {
    platform::setApplicationFolder(QStringLiteral(KESTOVA_STAGE_DIR "/bin"));
    mImages::sForgetPictures();
    const QImage folder = mImages::folder().toImage();
    const QImage mask = mImages::folderMask().toImage();
    ASSERT_FALSE(folder.isNull());
    ASSERT_TRUE(folder.hasAlphaChannel());
    // Alpha is the inverse of the mask's grey level. A white mask pixel (grey 255) gives alpha 0,
    // and a black one (grey 0) gives alpha 255.
    EXPECT_EQ(qAlpha(folder.pixel(0, 0)), 255 - qGray(mask.pixel(0, 0)));
    EXPECT_EQ(qAlpha(folder.pixel(0, 0)), 0);    // white corner of the mask
    EXPECT_EQ(qAlpha(folder.pixel(8, 10)), 255); // black middle of the mask
}

TEST_F(Pictures, AMissingPictureGivesNothingSilentlyAndIsLookedForAgainAtTheNextCall) {
    const QString resources = programFolderIn(testsupport::tempDir());
    EXPECT_TRUE(mImages::searchimg().isNull());
    // Still null on the second call: a failed load is not remembered, so the accessor looks again
    // each time.
    EXPECT_TRUE(mImages::searchimg().isNull()); // no Resources folder yet
    QDir().mkpath(resources);
    EXPECT_TRUE(mImages::searchimg().isNull());                                     // folder, but no file
    // The temporary QFile is destroyed at the end of this statement, which closes it and leaves a
    // zero-byte file that cannot be decoded.
    QFile(resources + QStringLiteral("/searchimg.png")).open(QIODevice::WriteOnly); // empty: unreadable
    EXPECT_TRUE(mImages::searchimg().isNull());
    QFile::remove(resources + QStringLiteral("/searchimg.png"));
    writeImage(resources + QStringLiteral("/searchimg.png"), filled(16, 16, Qt::red));
    EXPECT_FALSE(mImages::searchimg().isNull());
    EXPECT_EQ(mImages::searchimg().size(), QSize(16, 16));
    EXPECT_TRUE(testsupport::presenter().entries().empty());
    EXPECT_TRUE(testsupport::systemLog().isEmpty());
}

TEST_F(Pictures, ALoadedPictureIsKeptAndNeverReadAgain) {
    const QString resources = programFolderIn(testsupport::tempDir());
    writeImage(resources + QStringLiteral("/Kestova_128.png"), filled(128, 128, Qt::blue));
    const QPixmap& first = mImages::Kestova_128();
    // The cache key identifies this pixmap's data. An equal key later shows that the same picture
    // is kept and not reloaded.
    const qint64 key = first.cacheKey();
    ASSERT_FALSE(first.isNull());
    // Another file of the same name is not read: the kept picture stays.
    writeImage(resources + QStringLiteral("/Kestova_128.png"), filled(10, 10, Qt::green));
    const QPixmap& again = mImages::Kestova_128();
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.cacheKey(), key);
    EXPECT_EQ(again.size(), QSize(128, 128));
    QFile::remove(resources + QStringLiteral("/Kestova_128.png"));
    EXPECT_EQ(mImages::Kestova_128().cacheKey(), key);
}

TEST_F(Pictures, TheMaskIsDrawnOnceAtLoadAtItsOwnSizeAndKeptForItsOwnAccessor) {
    const QString resources = programFolderIn(testsupport::tempDir());
    writeImage(resources + QStringLiteral("/lock.png"), filled(4, 4, Qt::red));
    // A 2 by 2 mask: black (opaque) on the left column, white (transparent) on the right.
    QImage mask = filled(2, 2, Qt::black);
    mask.setPixel(1, 0, qRgb(255, 255, 255));
    mask.setPixel(1, 1, qRgb(255, 255, 255));
    writeImage(resources + QStringLiteral("/lockMask.png"), mask);

    // Loading the icon also reads its mask, which is why the mask accessor still works after the
    // mask file is removed below.
    const QPixmap& lock = mImages::lock();
    const qint64 key = lock.cacheKey();
    const QImage img = lock.toImage();
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(img.pixel(1, 0)), 0);
    EXPECT_EQ(qAlpha(img.pixel(1, 1)), 0);
    // The 4 by 4 icon is larger than the 2 by 2 mask, so (3, 3) lies beyond the mask's reach.
    EXPECT_EQ(qAlpha(img.pixel(3, 3)), 255); // outside the mask: unchanged
    EXPECT_EQ(QColor(img.pixel(0, 0)), QColor(Qt::red));

    // The mask was kept when the icon loaded; its file is not read again.
    QFile::remove(resources + QStringLiteral("/lockMask.png"));
    EXPECT_EQ(mImages::lockMask().size(), QSize(2, 2));
    EXPECT_EQ(mImages::lock().cacheKey(), key);
    EXPECT_EQ(mImages::lock().toImage(), img);
}

TEST_F(Pictures, AMaskedIconWhoseMaskIsMissingStillLoads) {
    const QString resources = programFolderIn(testsupport::tempDir());
    writeImage(resources + QStringLiteral("/speaker.png"), filled(32, 32, Qt::gray));
    const QPixmap& speaker = mImages::speaker();
    ASSERT_FALSE(speaker.isNull());
    EXPECT_EQ(speaker.size(), QSize(32, 32));
    // With no mask file, the icon keeps the full opacity of an RGB32 image.
    EXPECT_EQ(qAlpha(speaker.toImage().pixel(5, 5)), 255);
    EXPECT_TRUE(mImages::speakerMask().isNull());
    // The load without a mask is still kept, so the next call returns the same pixmap rather than
    // trying the files again.
    EXPECT_EQ(mImages::speaker().cacheKey(), speaker.cacheKey());
}
