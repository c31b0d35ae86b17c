#include "app/ui/mCodebaseStdWindow.h"

#include "app/mCodeBaseCsh.h"
#include "app/mCodeBaseGlv.h"

#include <QLayout>
#include <QWidget>
#include <algorithm>

namespace mCodebaseStd {

namespace {
constexpr int kMinimumLeft = 10;
constexpr int kMinimumTop = 50;
} // namespace

QSize fWindowMinimumSize(QWidget* window) {
    if (QLayout* layout = window->layout()) {
        layout->activate();
        return window->minimumSize().expandedTo(layout->totalMinimumSize());
    }
    return window->minimumSize();
}

void sSetupWindowPosition(QWidget* window, const QString& name) {
    const QSize minimum = fWindowMinimumSize(window);
    QRect place;
    if (mCodeBaseCsh::SQL_s_Cache_FetchWindowPosition(name)) {
        place = QRect(mCodeBaseGlv::GETpWinLeft(), mCodeBaseGlv::GETpWinTop(), mCodeBaseGlv::GETpWinWidth(),
                      mCodeBaseGlv::GETpWinHeight());
    } else {
        place = QRect(kMinimumLeft, kMinimumTop, minimum.width(), minimum.height());
    }
    // Platform code "W" turns composited drawing off; Qt windows have nothing to turn off.
    place.moveLeft(std::max(place.left(), kMinimumLeft));
    place.moveTop(std::max(place.top(), kMinimumTop));
    place.setWidth(std::max(place.width(), minimum.width()));
    place.setHeight(std::max(place.height(), minimum.height()));
    window->setGeometry(place);
}

void sCentreWindow(QWidget* window) {
    const QSize minimum = fWindowMinimumSize(window);
    const int left = (mCodeBaseGlv::GETpMainScreenWidth() - minimum.width()) / 2;
    const int top = (mCodeBaseGlv::GETpMainScreenHeight() - minimum.height()) / 2;
    window->setGeometry(QRect(QPoint(left, top), window->size()));
}

} // namespace mCodebaseStd
