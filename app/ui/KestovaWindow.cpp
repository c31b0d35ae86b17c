/*
 * Builds the common frame of the program's windows: a vertical layout with optional bars above an
 * anchored form, plus a per-window pattern that governs placement, storing, repainting and the
 * background. fPatternOf maps each typed window name to its pattern, which the constructor keeps.
 * setVisible runs placeOnOpen and Event_Open once, on the first show. closeEvent asks
 * Event_CancelClose before storing the form-based position in the cache. Bars must be added before
 * setFormSize, because barsSize measures them from the live layout.
 */
#include "app/ui/KestovaWindow.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseCsh.h"
#include "app/mCodeBaseGlv.h"
#include "app/ui/mCodebaseStdWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

// Lets the command shortcuts of a window's menu bar win over the focused field: the field
// is asked first whether it wants a key for itself (a shortcut override), and for those
// keys the answer is left at no, so the menu's shortcut runs.
class MenuShortcutsFirst : public QObject {
public:
    // Watches every event in the application, since shortcut overrides go to whichever widget has
    // focus; as a child of the window it is deleted with it.
    MenuShortcutsFirst(QWidget* window, QMenuBar* bar) : QObject(window), m_window(window), m_bar(bar) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only shortcut overrides for widgets inside this window count; once the menu bar is gone,
        // m_bar is null and every key passes.
        if (event->type() != QEvent::ShortcutOverride || !m_bar || !watched->isWidgetType() ||
            static_cast<QWidget*>(watched)->window() != m_window)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad modifier is dropped so that a key typed on the keypad matches the same
        // shortcut as the main keyboard's key.
        const QKeySequence pressed(
            QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
        for (QAction* bar : m_bar->actions()) {
            if (!bar->menu())
                continue;
            // Only items directly in each menu of the bar are compared; a disabled item, or one
            // whose object name starts with "Edit", leaves the key with the field.
            for (QAction* item : bar->menu()->actions())
                if (!item->shortcut().isEmpty() && item->shortcut() == pressed && item->isEnabled() &&
                    !item->objectName().startsWith(QLatin1String("Edit"))) {
                    // Ignoring the override means the field does not claim the key, and returning
                    // true keeps the event from the field, so the shortcut system then runs the
                    // menu item.
                    event->ignore();
                    return true;
                }
        }
        return false;
    }

private:
    QWidget* m_window;
    QPointer<QMenuBar> m_bar;
};

} // namespace

// One case per typed window name, with no default: a name without its pattern stops the
// build, whatever the warning options.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
KestovaWindow::Pattern KestovaWindow::fPatternOf(mWindowLinks::Window window) {
    using W = mWindowLinks::Window;
    using O = OnOpen;
    using C = OnClose;
    using B = Background;
    using R = OnResize;
    // Every pattern is built here; only FixedPlace gets a place, (100, 120), and the others keep a
    // null point.
    const auto pattern = [](const char* windowName, OnOpen onOpen, OnClose onClose, Background background,
                            OnResize onResize) {
        Pattern p;
        p.windowName = QString::fromLatin1(windowName);
        p.onOpen = onOpen;
        p.onClose = onClose;
        p.background = background;
        p.onResize = onResize;
        if (onOpen == O::FixedPlace)
            p.fixedPlace = QPoint(100, 120);
        return p;
    };
    // Links that act on a window share that window's case, so DecryptItemGV and DecryptFile both
    // give the name "Decrypt File" and its cache row.
    switch (window) {
    case W::Main:
        return pattern("Main", O::Restore, C::Store, B::Plain, R::Refresh);
    case W::GridView:
    case W::RefreshGridView:
        return pattern("Grid View", O::Restore, C::Store, B::Gradient, R::Refresh);
    case W::GeneralSettings:
        return pattern("Preferences", O::Restore, C::Store, B::Gradient, R::Refresh);
    case W::FindReplace:
        return pattern("Find and Replace", O::Restore, C::Store, B::Gradient, R::Refresh);
    case W::Viewer:
    case W::CloseViewer:
        return pattern("Viewer", O::Restore, C::Store, B::Plain, R::Refresh);
    case W::SystemSetup:
        return pattern("System Setup", O::Restore, C::Store, B::Gradient, R::Refresh);
    case W::TovrinCRM:
        return pattern("TovrinCRM Contacts", O::Restore, C::Store, B::Gradient, R::Nothing);
    case W::TabView:
        return pattern("Tab View", O::Restore, C::Store, B::Gradient, R::Refresh);
    case W::EncryptItem:
    case W::EncryptItemGV:
        return pattern("Encrypt File", O::RestoreUnlessMac, C::Store, B::Gradient, R::Nothing);
    case W::DecryptItem:
    case W::DecryptItemGV:
    case W::DecryptFile:
        return pattern("Decrypt File", O::RestoreUnlessMac, C::Store, B::Gradient, R::Nothing);
    case W::About:
        return pattern("About", O::FixedPlace, C::Store, B::Gradient, R::Refresh);
    case W::ViewWinSettings:
        return pattern("View Window Settings", O::Centre, C::Nothing, B::Gradient, R::Refresh);
    case W::BatchFileEncryption:
        return pattern("Batch File Encryption", O::Centre, C::Nothing, B::Gradient, R::Nothing);
    case W::AutoUpdate:
        return pattern("", O::System, C::Nothing, B::Plain, R::Nothing);
    }
    // Reached only by a value outside the enumerators, such as an integer cast to Window.
    throw std::invalid_argument("No window " + std::to_string(static_cast<int>(window)));
}
#pragma GCC diagnostic pop

// Qt::Window makes this a top-level window even when it has a parent.
KestovaWindow::KestovaWindow(const Pattern& pattern, QWidget* parent)
    : QWidget(parent, Qt::Window), m_pattern(pattern) {
    m_frame = new QVBoxLayout(this);
    m_frame->setContentsMargins(0, 0, 0, 0);
    m_frame->setSpacing(0);
    // With this constraint the window's minimum and maximum size follow the form's, plus the bars.
    m_frame->setSizeConstraint(QLayout::SetMinAndMaxSize);
    m_form = new QWidget(this);
    m_form->setObjectName(QStringLiteral("form"));
    m_form->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_frame->addWidget(m_form, 1);
    m_anchoring = new platform::Anchoring(m_form, QSize());
}

KestovaWindow::~KestovaWindow() = default;

void KestovaWindow::setFormSize(QSize designSize, QSize minimumSize, QSize maximumSize) {
    m_form->setMinimumSize(minimumSize);
    m_form->setMaximumSize(maximumSize);
    m_anchoring->setDesignSize(designSize);
    // Activating now applies the new limits before the resize that they bound.
    m_frame->activate();
    // Bars above the form add to the window's size.
    resize(designSize + barsSize());
    // The form is set to its design size at once rather than at the layout's next pass; a 400x300
    // design under a 22-pixel-high menu bar gives a 400x322 window.
    m_form->resize(designSize);
}

QSize KestovaWindow::barsSize() {
    // Lay the window out at its present size (the menu bar included), then measure what is
    // not the form.
    m_frame->invalidate();
    m_frame->activate();
    // Each dimension is clamped at 0, so a form larger than the window never gives a negative
    // size.
    return (size() - m_form->size()).expandedTo(QSize(0, 0));
}

void KestovaWindow::place(QWidget* control, QRect formGeometry, platform::Locks locks) {
    m_anchoring->place(control, formGeometry, locks);
}

void KestovaWindow::setWindowMenuBar(QMenuBar* menuBar) {
    m_frame->setMenuBar(menuBar);
    new MenuShortcutsFirst(this, menuBar);
}

void KestovaWindow::addBarAboveForm(QWidget* bar) {
    m_frame->insertWidget(m_frame->indexOf(m_form), bar);
}

void KestovaWindow::sGetWindowPosition() {
    mCodebaseStd::sSetupWindowPosition(this, m_pattern.windowName, barsSize());
}

void KestovaWindow::sSetWindowPosition() {
    const QRect g = geometry();
    // Stores the form's size, not the window's, to match sGetWindowPosition, which adds the bars
    // back; height is passed before width.
    const QSize formSize = g.size() - barsSize();
    mCodeBaseCsh::SQL_s_Cache_UpdateWindowPosition(m_pattern.windowName, formSize.height(), formSize.width(),
                                                   g.x(), g.y(), 100, QStringLiteral(""));
}

QFont KestovaWindow::fSystemFont() {
    QFont f = QApplication::font();
    f.setPixelSize(13);
    return f;
}

QFont KestovaWindow::fSmallSystemFont() {
    QFont f = QApplication::font();
    f.setPixelSize(11);
    return f;
}

QFont KestovaWindow::fNamedFont(const QString& family, int points, bool bold) {
    QFont f(family);
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

// Interpolates each channel linearly from top at row 0 to bottom at row height, clamped to 0–255:
// top red 200, bottom red 100, height 10 and row 5 give 200 - 5*100/10 = 150.
QColor KestovaWindow::fGradientRowColour(QColor top, QColor bottom, int row, int height) {
    if (height <= 0)
        return top;
    const auto channel = [&](int e, int s) {
        const int32_t d = e - s;
        const int32_t product = static_cast<int32_t>(row) * d;
        const double value = static_cast<double>(e) - static_cast<double>(product) / height;
        return std::clamp(static_cast<int>(value), 0, 255);
    };
    return QColor(channel(top.red(), bottom.red()), channel(top.green(), bottom.green()),
                  channel(top.blue(), bottom.blue()));
}

void KestovaWindow::setVisible(bool visible) {
    // Only the first show places the window and runs Event_Open, both before it becomes visible;
    // later hides and shows leave m_opened set and skip both steps.
    if (visible && !m_opened) {
        m_opened = true;
        placeOnOpen();
        Event_Open();
    }
    QWidget::setVisible(visible);
}

// An owner set with setSheetOwner wins, taken as its top-level window; otherwise the parent's
// top-level window is used, and with no parent the result is null.
QWidget* KestovaWindow::sheetOwner() const {
    if (m_sheetOwner)
        return m_sheetOwner->window();
    return parentWidget() ? parentWidget()->window() : nullptr;
}

void KestovaWindow::placeOnOpen() {
    switch (m_pattern.onOpen) {
    case OnOpen::Restore:
        sGetWindowPosition();
        break;
    case OnOpen::RestoreUnlessMac:
        // On platform code "M", a window without any owner is left where the window system puts
        // it.
        if (!mCodeBaseGlv::isMac())
            sGetWindowPosition();
        else if (const QWidget* owner = sheetOwner())
            mCodebaseStd::sPlaceSheet(this, owner);
        break;
    case OnOpen::Centre:
        mCodebaseStd::sCentreWindow(this, barsSize());
        break;
    case OnOpen::FixedPlace:
        setGeometry(QRect(m_pattern.fixedPlace, size()));
        break;
    case OnOpen::System:
        break;
    }
}

void KestovaWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // Only gradient windows on platform code "M" get the painted background; all others keep the
    // standard paint.
    if (m_pattern.background != Background::Gradient || !mCodeBaseGlv::isMac())
        return;
    const QColor top = AppState().GETpWindowColourE();
    const QColor bottom = AppState().GETpWindowColourS();
    QPainter painter(this);
    const int w = width();
    const int h = height();
    // Draws one line per row, h + 1 lines in all, so the last row gets exactly the bottom colour.
    for (int i = 0; i <= h; ++i) {
        painter.setPen(fGradientRowColour(top, bottom, i, h));
        painter.drawLine(0, i, w, i);
    }
}

void KestovaWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_pattern.onResize == OnResize::Refresh)
        update();
}

void KestovaWindow::closeEvent(QCloseEvent* event) {
    // A refused close ignores the event, stores nothing and does not run Event_Close.
    if (Event_CancelClose()) {
        event->ignore();
        return;
    }
    if (m_pattern.onClose == OnClose::Store && !m_pattern.windowName.isEmpty())
        sSetWindowPosition();
    Event_Close();
    event->accept();
}
