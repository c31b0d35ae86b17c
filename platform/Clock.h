#pragma once

#include <QDateTime>
#include <functional>

namespace platform {

// The program's one source of "now" (local time). Tests can fix it.
QDateTime now();
void setClock(std::function<QDateTime()> clock); // empty function restores the system clock

} // namespace platform
