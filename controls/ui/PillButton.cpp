/*
 * A pill-shaped button widget with an optional popup menu. Rows held in three parallel vectors of
 * text, icon and tag become menu actions when the button is pressed, with the text "-" meaning a
 * separator. Each paint renders the button into an image from three skin pieces and a matching
 * mask, chosen by state, enablement and whether a menu is attached, and then draws the caption.
 * Without a menu, press, move and release track a pressed look and fire ButtonAction on a release
 * inside; with a menu, the press shows it and fires MenuAction when an entry is picked.
 */
#include "controls/ui/PillButton.h"

#include "controls/ControlPictures.h"
#include "platform/PixelGraphics.h"
#include "platform/ui/PopupMenu.h"

#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

PillButton::PillButton(QWidget* parent) : QWidget(parent) {
    resize(100, 18);
}

// Runs once, guarded by m_open: fixes the height at 18 and fires Open, though showEvent calls it
// on every show.
void PillButton::open() {
    if (m_open) {
        return;
    }
    m_open = true;
    setFixedHeight(18);
    if (Open) {
        Open(this);
    }
}

void PillButton::showEvent(QShowEvent* event) {
    open();
    QWidget::showEvent(event);
}

// ---- rows ---------------------------------------------------------------------------------

void PillButton::AddRow(const QString& text, const QImage& icon, const QVariant& tag) {
    // The three vectors grow together so an index names the same row in each; InsertRow and
    // RemoveRow keep them in step.
    mList.push_back(text);
    mIcon.push_back(icon);
    mTag.push_back(tag);
}

void PillButton::InsertRow(int index, const QString& text, const QImage& icon, const QVariant& tag) {
    if (!validIndex(index)) {
        return;
    }
    mList.insert(mList.begin() + index, text);
    mIcon.insert(mIcon.begin() + index, icon);
    mTag.insert(mTag.begin() + index, tag);
}

void PillButton::AddDivider() {
    AddRow(QStringLiteral("-"));
}

void PillButton::InsertDivider(int index) {
    InsertRow(index, QStringLiteral("-"));
}

QString PillButton::List(int index) const {
    return validIndex(index) ? mList[index] : QString();
}

void PillButton::setList(int index, const QString& text) {
    if (validIndex(index)) {
        mList[index] = text;
    }
}

void PillButton::RemoveRow(int index) {
    if (!validIndex(index)) {
        return;
    }
    mList.erase(mList.begin() + index);
    mIcon.erase(mIcon.begin() + index);
    mTag.erase(mTag.begin() + index);
}

QImage PillButton::Icon(int index) const {
    return validIndex(index) ? mIcon[index] : QImage();
}

void PillButton::setIcon(int index, const QImage& icon) {
    if (validIndex(index)) {
        mIcon[index] = icon;
    }
}

QVariant PillButton::RowTag(int index) const {
    return validIndex(index) ? mTag[index] : QVariant();
}

void PillButton::setRowTag(int index, const QVariant& tag) {
    if (validIndex(index)) {
        mTag[index] = tag;
    }
}

void PillButton::Menu(QMenu& root) const {
    for (int i = 0; i <= ListCount(); ++i) {
        if (mList[i] == QLatin1String("-")) {
            root.addSeparator();
            continue;
        }
        // Each action carries the row's tag as its data, so a handler can tell which row was
        // chosen.
        QAction* action = root.addAction(mList[i]);
        action->setData(mTag[i]);
        if (!mIcon[i].isNull()) {
            action->setIcon(QIcon(QPixmap::fromImage(mIcon[i])));
        }
    }
}

QAction* PillButton::popUpMenu(QMenu& menu, const QPoint& globalPosition) {
    return platform::popUpMenu(menu, globalPosition);
}

// ---- painting -----------------------------------------------------------------------------

QImage PillButton::renderButton() const {
    const int W = width();
    const int H = height();
    QImage picture = platform::newPicture(W, H);
    if (picture.isNull()) {
        return picture;
    }
    // state 1 is the pressed look; the right piece also varies by whether a menu is attached and,
    // when not pressed, by enablement.
    const bool pressed = state == 1;
    const QImage normalLeft = controls::picture(QStringLiteral("popnormleft"));
    const int L = normalLeft.width();
    const QImage left = pressed ? controls::picture(QStringLiteral("popclickleft")) : normalLeft;
    const QImage mid =
        controls::picture(pressed ? QStringLiteral("popclickmid") : QStringLiteral("popnormmid"));
    QString rightName;
    if (pressed) {
        rightName = mHasmenu ? QStringLiteral("popclickright") : QStringLiteral("popclickrightnomenu");
    } else if (isEnabled()) {
        rightName = mHasmenu ? QStringLiteral("popnormright") : QStringLiteral("popnormrightnomenu");
    } else {
        rightName = mHasmenu ? QStringLiteral("popdisright") : QStringLiteral("popnormrightnomenu");
    }
    const QImage right = controls::picture(rightName);
    {
        QPainter painter(&picture);
        platform::PixelGraphics g(painter, W, H);
        g.DrawPicture(left, 0, 0);
        // Left piece at 0, middle stretched from L across W-16 pixels, right piece flush with the
        // right edge; the mask below is laid out the same way.
        g.DrawPicture(mid, L, 0, W - 16, mid.height(), 0, 0, mid.width(), mid.height());
        g.DrawPicture(right, W - right.width(), 0);
    }
    // The mask starts opaque, so a missing mask piece leaves its part of the skin visible.
    QImage mask(W, H, QImage::Format_RGB32);
    mask.fill(Qt::black);
    {
        const QImage maskLeft = controls::picture(QStringLiteral("mask_left"));
        const QImage maskMid = controls::picture(QStringLiteral("mask_mid"));
        const QImage maskRight = controls::picture(QStringLiteral("mask_right"));
        QPainter painter(&mask);
        platform::PixelGraphics g(painter, W, H);
        g.DrawPicture(maskLeft, 0, 0);
        g.DrawPicture(maskMid, L, 0, W - 16, maskMid.height(), 0, 0, maskMid.width(), maskMid.height());
        g.DrawPicture(maskRight, W - maskRight.width(), 0);
    }
    // The caption goes onto the picture before the mask is applied, so the mask clips it too.
    renderCaption(picture);
    return platform::applyMask(picture, mask);
}

void PillButton::renderCaption(QImage& picture) const {
    QPainter painter(&picture);
    platform::PixelGraphics g(painter, picture.width(), picture.height());
    g.setTextFont(QStringLiteral("SmallSystem"));
    g.setTextSize(0);
    // With a menu the caption starts at the left mask piece's width; without one it is centred, so
    // width 100 and text 40 wide give x 30.
    const int x = mHasmenu ? controls::picture(QStringLiteral("mask_left")).width()
                           : static_cast<int>(width() / 2.0 - g.StringWidth(mCaption) / 2.0);
    // The light copy sits one pixel below the dark one, giving the caption an embossed edge.
    const double middle = g.Height() / 2.0 + g.TextAscent() / 2.0;
    g.setForeColor(QColor(230, 230, 230));
    g.DrawString(mCaption, x, static_cast<int>(middle));
    g.setForeColor(isEnabled() ? QColor(50, 50, 50) : QColor(137, 137, 137));
    g.DrawString(mCaption, x, static_cast<int>(middle - 1));
}

void PillButton::paintEvent(QPaintEvent*) {
    const QImage picture = renderButton();
    if (!picture.isNull()) {
        QPainter painter(this);
        painter.drawImage(0, 0, picture);
    }
}

// ---- mouse --------------------------------------------------------------------------------

bool PillButton::inside(const QPoint& point) const {
    return point.x() >= 0 && point.x() < width() && point.y() >= 0 && point.y() < height();
}

void PillButton::mousePressEvent(QMouseEvent* event) {
    m_pressAccepted = !mHasmenu;
    state = 1;
    update();
    if (!mHasmenu) {
        Dragging = true;
        event->accept();
        return;
    }
    // repaint shows the pressed look at once, before popUpMenu is called.
    repaint();
    QMenu root(this);
    Menu(root);
    // A nonzero menuX or menuY fixes the menu's position; otherwise it opens at the pointer.
    const QPoint at =
        (menuX != 0 || menuY != 0) ? QPoint(menuX, menuY) : mapToGlobal(event->position().toPoint());
    QAction* chosen = popUpMenu(root, at);
    if (chosen && MenuAction) {
        MenuAction(this);
    }
    state = 0;
    update();
    // m_pressAccepted stays false in menu mode, so the following moves and release are skipped.
    event->ignore();
}

void PillButton::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressAccepted) {
        return;
    }
    // Leaving the button shows the normal look; coming back while Dragging restores the pressed
    // look.
    if (!inside(event->position().toPoint())) {
        state = 0;
        update();
    } else if (Dragging) {
        state = 1;
        update();
    }
}

void PillButton::mouseReleaseEvent(QMouseEvent* event) {
    // Only a press that the button took is followed by drags and the release.
    if (!m_pressAccepted) {
        return;
    }
    m_pressAccepted = false;
    // Releasing outside fires nothing.
    if (!inside(event->position().toPoint())) {
        return;
    }
    if (ButtonAction) {
        ButtonAction(this);
    }
    state = 0;
    Dragging = false;
    update();
}
