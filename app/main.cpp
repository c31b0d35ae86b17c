/*
 * Builds the application object and returns the start-up's exit status.
 */
#include "app/Kestova.h"
#include "app/mStartup.h"

int main(int argc, char** argv) {
    Kestova app(argc, argv);
    return mStartup::run(app);
}
