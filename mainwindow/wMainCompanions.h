#pragma once

#include <QString>
#include <functional>

class QWidget;

// The windows of other parts of the program that the main window opens. Each is reached
// through its accessor, which the window's own code registers when the program has it;
// until then the accessor gives nothing and opening it does nothing.
namespace companions {

using Accessor = std::function<QWidget*()>;

// The window that decrypts the shown item in place.
void setDecryptItem(Accessor accessor);
QWidget* decryptItem();

// Shows and raises the window an accessor gives; false when it gave none.
bool showWindow(QWidget* window);

} // namespace companions
