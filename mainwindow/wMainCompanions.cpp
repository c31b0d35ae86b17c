/*
 * Keeps one registered accessor for the decrypt-item window and shows whatever widget an accessor
 * gives; with none registered the lookup gives null and showing returns false.
 */
#include "mainwindow/wMainCompanions.h"

#include <QWidget>

namespace companions {

namespace {
Accessor gDecryptItem;
} // namespace

void setDecryptItem(Accessor accessor) {
    gDecryptItem = std::move(accessor);
}

QWidget* decryptItem() {
    return gDecryptItem ? gDecryptItem() : nullptr;
}

bool showWindow(QWidget* window) {
    if (!window) {
        return false;
    }
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

} // namespace companions
