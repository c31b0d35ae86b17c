/*
 * Every modal message box and beep goes through one presenter kept in an interface seam. Until
 * another presenter is installed, a quiet one writes each box to stderr and answers with its
 * default button. The button-index helpers treat a box with no buttons as one "OK" button at index
 * 0.
 */
#include "platform/MessagePresenter.h"

#include "platform/Seam.h"

#include <cstdio>

namespace platform {

namespace {

class QuietPresenter : public MessagePresenter {
public:
    int show(const MessageBoxSpec& request) override {
        std::fprintf(stderr, "[message] %s %s\n", qPrintable(request.caption), qPrintable(request.text));
        // With no buttons, the only possible answer is 0 (the implied OK); otherwise defaultButton
        // is returned as it stands.
        return request.buttons.isEmpty() ? 0 : request.defaultButton;
    }
    void beep() override {}
};

} // namespace

QString displayLines(QString text) {
    // CR LF has to become LF before lone CRs are replaced; in the other order each CR LF would
    // turn into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

int fButtonIndex(const MessageBoxSpec& request, const QString& caption) {
    if (request.buttons.isEmpty())
        return caption == QLatin1String("OK") ? 0 : -1;
    return int(request.buttons.indexOf(caption));
}

int fButtonIndex(const MessageBoxSpec& request, ButtonRole role) {
    // A box without buttons counts as one button, so Default gives 0 there, and Cancel gives -1
    // unless cancelButton is 0.
    const int count = request.buttons.isEmpty() ? 1 : int(request.buttons.size());
    const int index = role == ButtonRole::Default ? (request.buttons.isEmpty() ? 0 : request.defaultButton)
                                                  : request.cancelButton;
    return index >= 0 && index < count ? index : -1;
}

MessagePresenter& presenter() {
    return *interfaceSeam<MessagePresenter, QuietPresenter>().get();
}

std::unique_ptr<MessagePresenter> setPresenter(std::unique_ptr<MessagePresenter> p) {
    return interfaceSeam<MessagePresenter, QuietPresenter>().install(std::move(p));
}

int showMessage(const MessageBoxSpec& request) {
    return presenter().show(request);
}

void beep() {
    presenter().beep();
}

} // namespace platform
