#pragma once

#include <QString>
#include <cstdint>

class QWidget;

namespace mCodeBaseExt {

// Plays an animated transition on a window (only on platform code "M"): effect "WarpFade",
// "Flip" or "Cube", direction "Up", "Down", "Left" or "Right" (names ignore letter case).
// A refused transition is reported only when showFailure is 1.
void sFXWindowTransition(const QString& effect, const QString& direction, int32_t seconds,
                         int32_t showFailure, QWidget* window);

// The window server's codes for the names (-1 when the name is not in the table).
int fTransitionType(const QString& effect);
int fTransitionOption(const QString& direction);

} // namespace mCodeBaseExt
