#include "platform/MessagePresenter.h"

#include "platform/Seam.h"

#include <cstdio>

namespace platform {

namespace {

class QuietPresenter : public MessagePresenter {
public:
    int show(const MessageBoxSpec& request) override {
        std::fprintf(stderr, "[message] %s %s\n", qPrintable(request.caption), qPrintable(request.text));
        return request.buttons.isEmpty() ? 0 : request.defaultButton;
    }
    void beep() override {}
};

} // namespace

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
