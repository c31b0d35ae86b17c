/*
 * Hands out program pictures by name: from the installed source when one is set, otherwise from
 * mImages by that name, converted with toImage.
 */
#include "controls/ControlPictures.h"

#include "app/mImages.h"
#include "platform/Seam.h"

namespace controls {

namespace {

platform::Seam<std::function<QImage(const QString&)>>& source() {
    static platform::Seam<std::function<QImage(const QString&)>> current;
    return current;
}

} // namespace

QImage picture(const QString& name) {
    return source().get() ? source().get()(name) : mImages::byName(name).toImage();
}

void setPictureSource(std::function<QImage(const QString&)> newSource) {
    source().install(std::move(newSource));
}

} // namespace controls
