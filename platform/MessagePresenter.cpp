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

Seam<std::unique_ptr<MessagePresenter>>& seam() {
    static Seam<std::unique_ptr<MessagePresenter>> s([] { return std::make_unique<QuietPresenter>(); });
    return s;
}

} // namespace

MessagePresenter& presenter() { return *seam().get(); }

std::unique_ptr<MessagePresenter> setPresenter(std::unique_ptr<MessagePresenter> p) {
    return seam().install(std::move(p));
}

int showMessage(const MessageBoxSpec& request) { return presenter().show(request); }

void beep() { presenter().beep(); }






} // namespace platform
