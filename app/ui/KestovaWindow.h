#pragma once

#include "app/ui/mWindowLinks.h"
#include "platform/ui/Anchoring.h"

#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

class QColor;
class QFont;
class QMenuBar;
class QVBoxLayout;

// The pattern every window of the program follows: a window name (its key in the
// window-position cache), its place on opening (restored from the cache, centred, fixed
// or left to the system), storing its place on closing, a repaint on resize and, on
// platform code "M", a vertical gradient background from the application's top colour to
// its bottom colour.
//
// A window's controls live on form(), placed at their form geometry with place(); the
// form follows the window's size, and the locks keep each control's distance to the
// edges it is locked to. A menu bar or tool bar sits above the form.
//
// Opening happens on the first show: the placement of the window's choice runs, then
// Event_Open(). Closing: Event_CancelClose() may refuse; otherwise the place is stored
// (when the window stores it) and Event_Close() runs.
class KestovaWindow : public QWidget {
    Q_OBJECT
public:
    enum class OnOpen {
        Restore,          // from the cache row of the window name
        RestoreUnlessMac, // from the cache, except on platform code "M", where it sits as a
                          // sheet on its owner (see setSheetOwner)
        Centre,           // centred on the main screen as a window of its minimum size
        FixedPlace,       // at Pattern::fixedPlace
        System,           // placed by the window system
    };
    enum class OnClose { Store, Nothing };
    enum class Background { Gradient, Plain };
    enum class OnResize { Refresh, Nothing };

    struct Pattern {
        QString windowName; // empty: the window has no name
        OnOpen onOpen = OnOpen::Restore;
        OnClose onClose = OnClose::Store;
        Background background = Background::Gradient;
        OnResize onResize = OnResize::Refresh;
        QPoint fixedPlace;
    };

    // The pattern of each of the program's windows by its typed name (Window::Main,
    // Window::GridView, ...): its window name and its choices on opening, closing, painting
    // and resizing. Every typed name has its pattern: a name without one does not compile.
    // A link that acts on a window (Window::CloseViewer) has that window's pattern.
    static Pattern fPatternOf(mWindowLinks::Window window);

    explicit KestovaWindow(const Pattern& pattern, QWidget* parent = nullptr);
    ~KestovaWindow() override;

    QString windowName() const { return m_pattern.windowName; }
    const Pattern& pattern() const { return m_pattern; }

    // The form's design size (the size every control geometry refers to), and the
    // window's minimum and maximum size as the form gives them. The form starts at its
    // design size.
    void setFormSize(QSize designSize, QSize minimumSize, QSize maximumSize);
    QWidget* form() const { return m_form; }
    platform::Anchoring& anchoring() { return *m_anchoring; }
    // Places a control (a child of form()) at its form geometry with its locks.
    void place(QWidget* control, QRect formGeometry, platform::Locks locks);

    // Bars above the form; add them before setFormSize, which sizes the window to the
    // form's design size plus the bars. The command shortcuts of the window's menu bar win
    // in every field of the window, over the keys a field keeps for itself (on X11 a line
    // edit takes Ctrl+E as end of line); the Edit items' keys stay with the field, which
    // carries those commands out itself.
    void setWindowMenuBar(QMenuBar* menuBar);
    void addBarAboveForm(QWidget* bar);

    // The size of the bars above the form (menu bar, toolbars): the window's size less
    // the form's, as the window's layout gives them.
    QSize barsSize();

    // Restores the place from the cache (mCodebaseStd::sSetupWindowPosition), by the form's
    // size: the cached width and height are the form's.
    void sGetWindowPosition();
    // Stores the form's current height and width and the window's left and top under the
    // window name, transparency 100, empty parameters.
    void sSetWindowPosition();

    // The window a sheet sits on when it opens on platform code "M": by default its parent
    // window. Without an owner the window system places it.
    void setSheetOwner(QWidget* owner) { m_sheetOwner = owner; }
    QWidget* sheetOwner() const;

    // True once the window has opened (its first show).
    bool isOpened() const { return m_opened; }

    // The forms' fonts: "System" (13 pixels), "SmallSystem" (11 pixels) and a named family
    // at a point size.
    static QFont fSystemFont();
    static QFont fSmallSystemFont();
    static QFont fNamedFont(const QString& family, int points, bool bold = false);

    // The background gradient of a height: the colour of row i of h + 1 rows, from top
    // (row 0) to bottom (row h). A height of 0 gives the top colour.
    static QColor fGradientRowColour(QColor top, QColor bottom, int row, int height);

    void setVisible(bool visible) override;

protected:
    // Hooks for the windows: Event_Open runs after the placement on the first show;
    // Event_CancelClose returns true to refuse a close; Event_Close runs after the place
    // was stored.
    virtual void Event_Open() {}
    virtual bool Event_CancelClose() { return false; }
    virtual void Event_Close() {}

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void placeOnOpen();

    Pattern m_pattern;
    QVBoxLayout* m_frame = nullptr;
    QWidget* m_form = nullptr;
    platform::Anchoring* m_anchoring = nullptr;
    bool m_opened = false;
    QPointer<QWidget> m_sheetOwner;
};

// The single-instance accessor of a window class: windowInstance creates the window on
// first use (a window closed with Qt::WA_DeleteOnClose is created anew by the next call);
// windowExists never creates one.
template <class W> QPointer<W>& windowSlot() {
    static QPointer<W> instance;
    return instance;
}
template <class W> W* windowInstance() {
    QPointer<W>& slot = windowSlot<W>();
    if (!slot)
        slot = new W();
    return slot;
}
template <class W> bool windowExists() {
    return !windowSlot<W>().isNull();
}
