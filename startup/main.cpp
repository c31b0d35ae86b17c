#include "app/mFileTypes.h"
#include "app/ui/Kestova.h"
#include "startup/mStartup.h"

int main(int argc, char** argv) {
    // The file types first, then the application object, the menu bar and the open event.
    _InitFileTypes();
    Kestova app(argc, argv);
    return mStartup::run(app);
}
