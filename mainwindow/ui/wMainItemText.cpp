// The item text of the main window: the lock picture and the steps the window yields in.
#include "mainwindow/ui/wMain.h"

#include "app/mImages.h"

#include <QLabel>

void wMain::sSetLockPicture(bool locked) {
    canLockMaster->setPixmap(locked ? mImages::lock() : mImages::unlock());
}
