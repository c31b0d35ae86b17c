#pragma once

#include <QPixmap>
#include <QString>

// The program's pictures, one accessor per picture, named like it. The first call that
// finds the file in the Resources folder loads it and keeps it for the rest of the run;
// later calls hand out the kept picture. A picture that is missing or unreadable gives a
// null pixmap, and the next call looks for the file again. Icons with a mask get their
// transparency from it once, when they load. Main thread only.
namespace mImages {

const QPixmap& mask_left();
const QPixmap& mask_mid();
const QPixmap& mask_right();
const QPixmap& popnormleft();
const QPixmap& popnormmid();
const QPixmap& popnormright();
const QPixmap& popnormrightnomenu();
const QPixmap& popdisright();
const QPixmap& popclickleft();
const QPixmap& popclickmid();
const QPixmap& popclickright();
const QPixmap& popclickrightnomenu();
const QPixmap& folder();
const QPixmap& folderMask();
const QPixmap& folder2();
const QPixmap& folder2Mask();
const QPixmap& inbox();
const QPixmap& inboxMask();
const QPixmap& documents();
const QPixmap& documentsMask();
const QPixmap& unlock();
const QPixmap& unlockMask();
const QPixmap& lock();
const QPixmap& lockMask();
const QPixmap& support();
const QPixmap& supportMask();
const QPixmap& help();
const QPixmap& helpMask();
const QPixmap& prefs();
const QPixmap& prefsMask();
const QPixmap& speaker();
const QPixmap& speakerMask();
const QPixmap& viewicon32();
const QPixmap& viewicon32Mask();
const QPixmap& tabview();
const QPixmap& tabviewMask();
const QPixmap& gridicon();
const QPixmap& gridiconMask();
const QPixmap& ico_v23cipher();
const QPixmap& ico_v23cipherMask();
const QPixmap& Kestova_128();
const QPixmap& Kestova_Small();
const QPixmap& leftalignicon();
const QPixmap& centrealignicon();
const QPixmap& rightalignicon();
const QPixmap& toencrypt();
const QPixmap& dropfileshere();
const QPixmap& searchimg();

// The folder the pictures are read from: "Resources" in the parent of the folder that
// holds the program.
QString fResourcesFolder();

// Empties every kept picture, so the next calls read the files again. For tests, which
// point the program's folder at different Resources folders.
void sForgetPictures();

// Looks a picture up by its name (the accessor's name); null for an unknown name.
const QPixmap& byName(const QString& name);

} // namespace mImages
