#include "app/ui/mCodebaseStdWindow.h"

#include "app/mCodeBaseCsh.h"
#include "app/mCodeBaseGlv.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace mCodebaseStd {

namespace {
constexpr int kMinimumLeft = 10;
constexpr int kMinimumTop = 50;
// The strip above a window's top where its title bar stands.
constexpr int kTitleBarHeight = 22;

bool fTitleBarOnAScreen(const QRect& place) {
    const QRect titleBar(place.left(), place.top() - kTitleBarHeight, std::max(place.width(), 1),
                         kTitleBarHeight);
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return true;
    for (const QScreen* screen : screens) {
        if (screen->geometry().intersects(titleBar))
            return true;
    }
    return false;
}
} // namespace

QSize fWindowMinimumSize(QWidget* window) {
    if (QLayout* layout = window->layout()) {
        layout->activate();
        return window->minimumSize().expandedTo(layout->totalMinimumSize());
    }
    return window->minimumSize();
}

void sSetupWindowPosition(QWidget* window, const QString& name, QSize bars) {
    const QSize minimum = (fWindowMinimumSize(window) - bars).expandedTo(QSize(0, 0));
    QRect place;
    if (mCodeBaseCsh::SQL_s_Cache_FetchWindowPosition(name)) {
        place = QRect(mCodeBaseGlv::GETpWinLeft(), mCodeBaseGlv::GETpWinTop(), mCodeBaseGlv::GETpWinWidth(),
                      mCodeBaseGlv::GETpWinHeight());
        // A window whose title bar would lie on no screen could never be reached: it goes
        // back to the form's place.
        if (!fTitleBarOnAScreen(place))
            place.moveTopLeft(QPoint(kMinimumLeft, kMinimumTop));
    } else {
        place = QRect(kMinimumLeft, kMinimumTop, minimum.width(), minimum.height());
    }
    // Platform code "W" turns composited drawing off; Qt windows have nothing to turn off.
    place.moveLeft(std::max(place.left(), kMinimumLeft));
    place.moveTop(std::max(place.top(), kMinimumTop));
    place.setWidth(std::max(place.width(), minimum.width()));
    place.setHeight(std::max(place.height(), minimum.height()));
    window->setGeometry(QRect(place.topLeft(), place.size() + bars));
}

void sCentreWindow(QWidget* window, QSize bars) {
    const QSize minimum = (fWindowMinimumSize(window) - bars).expandedTo(QSize(0, 0));
    const int left = (mCodeBaseGlv::GETpMainScreenWidth() - minimum.width()) / 2;
    const int top = (mCodeBaseGlv::GETpMainScreenHeight() - minimum.height()) / 2;
    window->setGeometry(QRect(QPoint(left, top), window->size()));
}

void sPlaceSheet(QWidget* sheet, const QWidget* owner) {
    // Positions include the window frames: the sheet's frame stands on the owner's client area.
    // A sheet not shown yet has no frame of its own: it takes its owner's frame as its measure.
    const QRect client = owner->geometry();
    const QSize ownerFrame = owner->frameGeometry().size() - client.size();
    const QSize size = sheet->isVisible() ? sheet->frameGeometry().size() : sheet->size() + ownerFrame;
    QPoint place(client.left() + (client.width() - size.width()) / 2, client.top());
    if (const QScreen* screen = owner->screen()) {
        const QRect area = screen->availableGeometry();
        place.setX(std::max(std::min(place.x(), area.right() + 1 - size.width()), area.left()));
        place.setY(std::max(std::min(place.y(), area.bottom() + 1 - size.height()), area.top()));
    }
    sheet->move(place);
}

} // namespace mCodebaseStd
