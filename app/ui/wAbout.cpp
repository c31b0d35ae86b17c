/*
 * Builds the About window's four labels at fixed places, and fills in the program's name and the
 * version line each time the window opens. instance() keeps a single window in the shared window
 * slot: it makes and shows one only when none exists, and otherwise returns the open one
 * untouched. Closing deletes the window, which empties the slot, so the next call builds a new
 * one.
 */
#include "app/ui/wAbout.h"

#include "app/mCodeBaseGlv.h"
#include "app/mImages.h"
#include "app/mProgramInfo.h"

#include <QFontDatabase>
#include <QLabel>

namespace {

using Lock = platform::Lock;

// The framework's small system font.
QFont smallSystemFont() {
    return QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
}

// Makes a fixed plain-text label: markup in the text is shown as written, and the text cannot be
// selected. The colour goes to the window-text role; a transparent label fills no background, so
// the form shows through it.
QLabel* label(QWidget* form, const QString& text, const QFont& font, const QColor& colour, bool transparent) {
    auto* l = new QLabel(form);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(font);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->setWordWrap(false);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    l->setAutoFillBackground(!transparent);
    return l;
}

} // namespace

// Whether to create is decided before the slot is read, so show() runs only for a new window and
// never raises or re-shows one that is already open.
wAbout* wAbout::instance() {
    const bool created = !windowExists<wAbout>();
    QPointer<wAbout>& slot = windowSlot<wAbout>();
    if (created)
        slot = new wAbout();
    wAbout* w = slot;
    if (created)
        w->show();
    return w;
}

bool wAbout::exists() {
    return windowExists<wAbout>();
}

QString wAbout::fCopyrightText() {
    return QStringLiteral("Copyright \u00A9 2013 Kestova");
}

QString wAbout::fPlatformText(const QString& platformCode) {
    QString platform = QStringLiteral("...");
    // Each match ignores case, and anything unmatched keeps the dots: a code of "w" gives "WIN",
    // and a code of "X" gives "...".
    if (platformCode.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0)
        platform = QStringLiteral("OSX");
    if (platformCode.compare(QLatin1String("W"), Qt::CaseInsensitive) == 0)
        platform = QStringLiteral("WIN");
    if (platformCode.compare(QLatin1String("L"), Qt::CaseInsensitive) == 0)
        platform = QStringLiteral("LIN");
    return platform;
}

wAbout::wAbout() : KestovaWindow(fPatternOf(mWindowLinks::Window::About)) {
    // With delete-on-close, the QPointer in the window slot turns null once the window closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("About"));
    // A document window with a close button only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFormSize(QSize(388, 165), QSize(388, 165), QSize(388, 165));
    _CreateControls0();
}

void wAbout::_CreateControls0() {
    const platform::Locks leftTop = Lock::Left | Lock::Top;
    QFont copyrightFont = smallSystemFont();
    copyrightFont.setPointSize(10);
    sttCopyright = label(form(), fCopyrightText(), copyrightFont, Qt::black, true);
    place(sttCopyright, QRect(173, 20, 204, 20), leftTop);

    QFont nameFont(QStringLiteral("Verdana"), 14);
    nameFont.setBold(true);
    sttProgramName = label(form(), QStringLiteral("Name"), nameFont, QColor(0x4C, 0x4C, 0x4C), true);
    place(sttProgramName, QRect(173, 42, 195, 25), leftTop);

    // The icon canvas: the picture drawn at its top-left corner on an erased background.
    Canvas1 = new QLabel(form());
    Canvas1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Canvas1->setFocusPolicy(Qt::NoFocus);
    Canvas1->setTextInteractionFlags(Qt::NoTextInteraction);
    Canvas1->setAutoFillBackground(true);
    Canvas1->setPixmap(mImages::Kestova_128());
    place(Canvas1, QRect(20, 14, 134, 131), leftTop);

    sttVersion = label(form(), QStringLiteral("..."), smallSystemFont(), Qt::black, false);
    place(sttVersion, QRect(173, 72, 195, 20), leftTop);
}

void wAbout::Event_Open() {
    // The base has put the window at its fixed place (left 100, top 120).
    sttProgramName->setText(mProgramInfo::GETpProgramName());
    // The values are read at each open and joined with " - " into version, platform text and
    // build; a platform code of "m" puts "OSX" in the middle.
    const QString platform = fPlatformText(mCodeBaseGlv::GETpPlatform());
    sttVersion->setText(mProgramInfo::GETpProgramVersion() + QStringLiteral(" - ") + platform +
                        QStringLiteral(" - ") + mProgramInfo::GETpProgramBuild());
}
