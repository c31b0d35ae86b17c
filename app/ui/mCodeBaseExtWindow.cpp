/*
 * Maps transition effect and direction names to numeric codes by case-insensitive table lookup. It
 * then plays the transition on a window through the platform's transition backend, but only on
 * platform code "M".
 */
#include "app/ui/mCodeBaseExtWindow.h"

#include "app/mCodeBaseExt.h"
#include "app/mCodeBaseGlv.h"
#include "platform/ui/WindowTransition.h"

#include <QWidget>

namespace mCodeBaseExt {

int fTransitionType(const QString& effect) {
    static const struct {
        const char* name;
        int code;
    } table[] = {{"WarpFade", 5}, {"Flip", 9}, {"Cube", 7}};
    for (const auto& row : table)
        if (effect.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0)
            return row.code;
    return -1;
}

int fTransitionOption(const QString& direction) {
    static const struct {
        const char* name;
        int code;
    } table[] = {{"Up", 8}, {"Down", 0}, {"Left", 1}, {"Right", 2}};
    for (const auto& row : table)
        if (direction.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0)
            return row.code;
    return -1;
}

void sFXWindowTransition(const QString& effect, const QString& direction, int32_t seconds,
                         int32_t showFailure, QWidget* window) {
    if (!mCodeBaseGlv::isMac())
        return;
    platform::TransitionRequest request;
    // An unknown name leaves the request's own type or option unchanged; "flip" gives 9, while
    // "Spin" gives -1 and keeps the default.
    if (const int type = fTransitionType(effect); type >= 0)
        request.type = type;
    if (const int option = fTransitionOption(direction); option >= 0)
        request.option = option;
    request.hasBackground = false;
    request.hasBackColor = false;
    request.window = window;
    auto transition = platform::transitionBackend().newTransition(request);
    // With a transition, the window is repainted first, then the transition is invoked, waited on
    // for the same number of seconds and released; a null transition warns only when showFailure
    // is 1.
    if (transition) {
        if (window)
            window->repaint();
        transition->invoke(double(seconds));
        transition->wait(double(seconds));
        transition->release();
    } else if (showFailure == 1) {
        sDisplayWarningMessage(QStringLiteral("CGS Transition Failed ..."));
    }
}

} // namespace mCodeBaseExt
