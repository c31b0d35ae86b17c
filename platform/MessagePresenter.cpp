#include "platform/MessagePresenter.h"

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

std::unique_ptr<MessagePresenter>& current() {
    static std::unique_ptr<MessagePresenter> p = std::make_unique<QuietPresenter>();
    return p;
}

} // namespace

MessagePresenter& presenter() { return *current(); }

std::unique_ptr<MessagePresenter> setPresenter(std::unique_ptr<MessagePresenter> p) {
    if (!p)
        p = std::make_unique<QuietPresenter>();
    std::swap(current(), p);
    return p;
}

int showMessage(const MessageBoxSpec& request) { return presenter().show(request); }

void beep() { presenter().beep(); }

int RecordingPresenter::show(const MessageBoxSpec& request) {
    m_entries.push_back({false, request});
    if (onShow)
        onShow(request);
    if (!m_script.empty()) {
        const int answer = m_script.front();
        m_script.erase(m_script.begin());
        return answer;
    }
    return request.buttons.isEmpty() ? 0 : request.defaultButton;
}

void RecordingPresenter::beep() { m_entries.push_back({true, {}}); }

std::vector<MessageBoxSpec> RecordingPresenter::boxes() const {
    std::vector<MessageBoxSpec> out;
    for (const auto& e : m_entries)
        if (!e.isBeep)
            out.push_back(e.request);
    return out;
}

int RecordingPresenter::beepCount() const {
    int n = 0;
    for (const auto& e : m_entries)
        n += e.isBeep ? 1 : 0;
    return n;
}

void RecordingPresenter::clear() {
    m_entries.clear();
    m_script.clear();
}

} // namespace platform
