#pragma once

#include "controls/ui/BufferedCanvas.h"

// A self-drawn strip of small buttons, 22 pixels high, placed under a list: add (plus),
// remove (minus) and an action button (gear) from the left in 30-pixel slots, and an
// optional resize thumb at the right end. Reports clicks and width changes as events.
class ActionBar : public BufferedCanvas {
    Q_OBJECT
public:
    explicit ActionBar(QWidget* parent = nullptr);

    // Set from the window's form before the bar opens.
    bool hasResizeThumb = false;
    bool hasActionMenu = false;
    bool hasAddButton = true;
    int minimumWidth = 80;
    bool hasRemovebutton = false;

    std::function<void(ActionBar*)> AddButtonPressed;
    std::function<void(ActionBar*, int width)> Resized;
    std::function<void(ActionBar*)> ActionButtonAction;
    std::function<void(ActionBar*)> Open;
    std::function<void(ActionBar*)> RemoveButtonPressed;

    // The look of the buttons, for the window and tests.
    bool addButtonPressedLook() const { return mouseDownOnAddButton && mouseOverAddButton; }
    bool removeButtonPressedLook() const { return mouseDownOnRemoveButton && mouseOverRemoveButton; }
    bool actionButtonPressedLook() const { return mouseDownOnActionButton; }

    // The application-wide cursor as the bar sets it: the east-west splitter over the resize
    // thumb, the standard pointer otherwise (no cursor of the bar's own is then in force).
    static bool applicationCursorIsSplitter();

protected:
    void raiseOpen() override;
    void raisePaint(platform::PixelGraphics& g) override;

    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Event_MouseMove(int x, int y);
    void Event_MouseExit();
    bool Event_MouseDown(int x, int y);
    void Event_MouseDrag(int x, int y);
    void Event_MouseUp();
    void repaintBar() { Refresh(false); }
    int removeButtonX() const;
    int actionButtonX() const;

    void gDrawControlBar(platform::PixelGraphics& g);
    void gDrawResizeThumb(platform::PixelGraphics& g);
    void gDrawAddButton(platform::PixelGraphics& g);
    void gDrawActionButton(platform::PixelGraphics& g);
    void gDrawRemoveButton(platform::PixelGraphics& g);
    void gDrawBorder(platform::PixelGraphics& g);

    const unsigned cButtonLabel = 0x222222;
    const unsigned cButtonBarTop = 0xFBFBFB;
    const unsigned cButtonBarBottom = 0xE6E5E5;
    int downX = 0;
    bool mouseDownOnAddButton = false;
    bool mouseDownOnActionButton = false;
    bool mouseOverAddButton = false;
    bool mouseDownOnRemoveButton = false;
    bool mouseOverRemoveButton = false;
    const unsigned cBorderHighlite = 0xF2F3F2;
    const unsigned cBorder = 0xA5A4A5;
    bool m_pressAccepted = false;
};
