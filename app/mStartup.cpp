#include "app/mStartup.h"

#include "app/Kestova.h"
#include "app/mCodeBaseGlv.h"
#include "platform/QtPresenters.h"

#include <QMainWindow>

namespace mStartup {

int run(Kestova& app) {
    platform::installQtPresenters();
    mCodeBaseGlv::SETpPlatform(QStringLiteral("M"));
    // Until the full start-up sequence is in place, show an empty main window.
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Kestova"));
    window.resize(860, 410);
    window.show();
    return app.exec();
}

} // namespace mStartup
