#include "controls/ControlPictures.h"

#include "app/mImages.h"

namespace controls {

namespace {

std::function<QImage(const QString&)>& source() {
    static std::function<QImage(const QString&)> current;
    return current;
}

} // namespace

QImage picture(const QString& name) {
    return source() ? source()(name) : mImages::byName(name).toImage();
}

void setPictureSource(std::function<QImage(const QString&)> newSource) {
    source() = std::move(newSource);
}

} // namespace controls
