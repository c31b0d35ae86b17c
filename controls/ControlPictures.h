#pragma once

#include <QImage>
#include <QString>
#include <functional>

namespace controls {

// The program picture of that name (the names of the image accessors, such as "popnormleft"),
// or a null image while it cannot be had. Painting code draws what it gets and skips a
// null picture.
QImage picture(const QString& name);

// Where the pictures come from; an empty source restores the program's own. Tests and the
// gallery set their own.
void setPictureSource(std::function<QImage(const QString&)> source);

} // namespace controls
