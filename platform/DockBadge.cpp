/*
 * Draws a round badge over the application's window icon and restores the saved plain icon on
 * reset; Caution is amber with "!", any other badge blue with "i". One shared state records which
 * badge is up and the icon to restore. The plain icon is captured only when no badge is up, so
 * repeated badges keep the first plain icon.
 */
#include "platform/DockBadge.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

namespace platform {

namespace {
struct DockState {
    DockBadge badge = DockBadge::None;
    QIcon ownIcon;
};

DockState& state() {
    static DockState s;
    return s;
}

constexpr int kTileSize = 128;
constexpr int kBadgeSize = 32;

QPixmap badgePicture(DockBadge badge) {
    QPixmap pm(kBadgeSize, kBadgeSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = badge == DockBadge::Caution ? QColor(0xF2, 0xB1, 0x1B) : QColor(0x3A, 0x7B, 0xD5);
    p.setBrush(fill);
    p.setPen(Qt::NoPen);
    p.drawEllipse(0, 0, kBadgeSize - 1, kBadgeSize - 1);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(22);
    p.setFont(f);
    p.drawText(QRect(0, 0, kBadgeSize, kBadgeSize), Qt::AlignCenter,
               badge == DockBadge::Caution ? QStringLiteral("!") : QStringLiteral("i"));
    return pm;
}
} // namespace

void drawDockBadge(DockBadge badge) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Without a GUI application there is no window icon to change, so nothing is recorded.
    if (!app)
        return;
    DockState& s = state();
    if (s.badge == DockBadge::None)
        s.ownIcon = QGuiApplication::windowIcon();
    // The tile starts from the current icon, so a second badge is painted over the first at the
    // same spot; with no icon a transparent 128-pixel tile is used.
    QPixmap tile = QGuiApplication::windowIcon().pixmap(kTileSize, kTileSize);
    if (tile.isNull()) {
        tile = QPixmap(kTileSize, kTileSize);
        tile.fill(Qt::transparent);
    }
    {
        QPainter p(&tile);
        // On the 128-pixel tile the 32-pixel badge covers x 15 to 46 and y 16 to 47.
        p.drawPixmap(15, 16, badgePicture(badge));
    }
    QGuiApplication::setWindowIcon(QIcon(tile));
    s.badge = badge;
}

void resetDockIcon() {
    DockState& s = state();
    // With no badge up there is nothing to restore, so the window icon is left as it is.
    if (s.badge == DockBadge::None)
        return;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setWindowIcon(s.ownIcon);
    s.badge = DockBadge::None;
}

DockBadge currentDockBadge() {
    return state().badge;
}

void setApplicationIcon(const QIcon& icon) {
    state().ownIcon = icon;
    // While a badge is up the new icon is only recorded, and it appears at the next reset.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && state().badge == DockBadge::None)
        QGuiApplication::setWindowIcon(icon);
}

} // namespace platform
