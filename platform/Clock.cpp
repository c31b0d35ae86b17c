/*
 * Gives the current local time from a test-installed function when one is set, else from the
 * system clock; the function lives in a seam made on first use.
 */
#include "platform/Clock.h"

#include "platform/Seam.h"

namespace platform {

namespace {
Seam<std::function<QDateTime()>>& clock() {
    static Seam<std::function<QDateTime()>> s;
    return s;
}
} // namespace

QDateTime now() {
    return clock().get() ? clock().get()() : QDateTime::currentDateTime();
}

void setClock(std::function<QDateTime()> c) {
    clock().install(std::move(c));
}

} // namespace platform
