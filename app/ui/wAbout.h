#pragma once

#include "app/ui/KestovaWindow.h"

class QLabel;

// The About window: the program icon, the program's name, a copyright line and one line
// with the version, the platform and the build stamp. Fixed size, no buttons; it always
// opens at left 100, top 120 and stores its place under "About" when it closes.
class wAbout : public KestovaWindow {
    Q_OBJECT
public:
    // The one instance: created, opened and shown on first use; closing ends it.
    static wAbout* instance();
    static bool exists();

    // The copyright notice.
    static QString fCopyrightText();
    // The platform text of a platform code: "OSX", "WIN", "LIN", else "...".
    static QString fPlatformText(const QString& platformCode);

    QLabel* sttCopyright = nullptr;
    QLabel* sttProgramName = nullptr;
    QLabel* Canvas1 = nullptr;
    QLabel* sttVersion = nullptr;

protected:
    void Event_Open() override;

private:
    wAbout();
    void _CreateControls0();
};
