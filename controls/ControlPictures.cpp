#include "controls/ControlPictures.h"

#include "platform/Folders.h"

#include <QDir>
#include <QHash>

namespace controls {

namespace {

// The pictures the controls draw themselves, by name and file in the Resources folder.
const QHash<QString, QString>& fileNames() {
    static const QHash<QString, QString> names{
        {QStringLiteral("mask_left"), QStringLiteral("mask_left.jpg")},
        {QStringLiteral("mask_mid"), QStringLiteral("mask_mid.jpg")},
        {QStringLiteral("mask_right"), QStringLiteral("mask_right.jpg")},
        {QStringLiteral("popnormleft"), QStringLiteral("pop-norm-left.jpg")},
        {QStringLiteral("popnormmid"), QStringLiteral("pop-norm-mid.jpg")},
        {QStringLiteral("popnormright"), QStringLiteral("pop-norm-right.jpg")},
        {QStringLiteral("popnormrightnomenu"), QStringLiteral("pop-norm-right-nomenu.jpg")},
        {QStringLiteral("popdisright"), QStringLiteral("pop-dis-right.jpg")},
        {QStringLiteral("popclickleft"), QStringLiteral("pop-click-left.jpg")},
        {QStringLiteral("popclickmid"), QStringLiteral("pop-click-mid.jpg")},
        {QStringLiteral("popclickright"), QStringLiteral("pop-click-right.jpg")},
        {QStringLiteral("popclickrightnomenu"), QStringLiteral("pop-click-right-nomenu.jpg")},
    };
    return names;
}

// Loaded once; a picture that cannot be read is tried again at the next call.
QImage resourcePicture(const QString& name) {
    static QHash<QString, QImage> kept;
    const auto found = kept.constFind(name);
    if (found != kept.constEnd()) {
        return *found;
    }
    const QString file = fileNames().value(name);
    if (file.isEmpty()) {
        return {};
    }
    const QDir resources(platform::applicationFolder() + QStringLiteral("/../Resources"));
    const QImage image(resources.filePath(file));
    if (!image.isNull()) {
        kept.insert(name, image);
    }
    return image;
}

std::function<QImage(const QString&)>& source() {
    static std::function<QImage(const QString&)> current;
    return current;
}

} // namespace

QImage picture(const QString& name) {
    return source() ? source()(name) : resourcePicture(name);
}

void setPictureSource(std::function<QImage(const QString&)> newSource) {
    source() = std::move(newSource);
}

} // namespace controls
