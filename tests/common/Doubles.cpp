/*
 * Holds the test doubles that stand in for the program's message boxes, file dialogs and speech.
 * The presenter keeps boxes and beeps in one ordered list of entries, and `boxes()` and
 * `beepCount()` read that list back. Each box takes the front answer off the script. The file
 * dialogs record each request under a kind tag, then take the next scripted list of paths. The
 * speech engine stays busy from `speak` until `finishCurrent`.
 */
#include "common/Doubles.h"

#include <gtest/gtest.h>

namespace testsupport {

int RecordingPresenter::show(const MessageBoxSpec& request) {
    m_entries.push_back({false, request});
    if (onShow)
        onShow(request);
    // A box with no buttons of its own answers 0, which the failure message below shows as "OK".
    const int defaultButton = request.buttons.isEmpty() ? 0 : request.defaultButton;
    if (m_script.empty())
        return defaultButton;
    const Answer answer = m_script.front();
    m_script.erase(m_script.begin());
    // An index answer is returned as it stands. So is an entry with no caption and no role:
    // `answerNext(-1)` gives back -1 whatever buttons the box has.
    if (answer.index >= 0 || (answer.caption.isEmpty() && !answer.role))
        return answer.index;
    const int index = answer.role ? platform::fButtonIndex(request, *answer.role)
                                  : platform::fButtonIndex(request, answer.caption);
    // A negative index from `fButtonIndex` means no button matched the caption or role.
    if (index < 0) {
        ADD_FAILURE() << "The answer "
                      << (answer.role ? (*answer.role == platform::ButtonRole::Default ? "<default button>"
                                                                                       : "<cancel button>")
                                      : "\"" + answer.caption.toStdString() + "\"")
                      << " names no button of the box \"" << request.caption.toStdString() << "\" ("
                      << (request.buttons.isEmpty() ? QStringLiteral("OK")
                                                    : request.buttons.join(QStringLiteral(", ")))
                             .toStdString()
                      << ")";
        // After the failure is recorded, the default button keeps the code under test running to
        // its end.
        return defaultButton;
    }
    return index;
}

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

// Drops both the record and any unused answers, so a new check starts from nothing.
void RecordingPresenter::clear() {
    m_entries.clear();
    m_script.clear();
}

void RecordingPresenter::beep() {
    m_entries.push_back({true, {}});
}

// An empty or used-up script gives an empty list. Then `value(0)` gives an empty string, which
// callers read as a cancelled dialog.
QStringList ScriptedFileDialogs::next() {
    if (m_script.empty())
        return {};
    QStringList r = m_script.front();
    m_script.erase(m_script.begin());
    return r;
}

QString ScriptedFileDialogs::chooseFolder(QWidget*, const QString& title, const QString& folder) {
    m_requests.push_back({QStringLiteral("folder"), title, folder, {}});
    return next().value(0);
}

QString ScriptedFileDialogs::openFile(QWidget*, const QString& title, const QString& folder,
                                      const QString& filter) {
    m_requests.push_back({QStringLiteral("open"), title, folder, filter});
    return next().value(0);
}

QStringList ScriptedFileDialogs::openFiles(QWidget*, const QString& title, const QString& folder,
                                           const QString& filter) {
    m_requests.push_back({QStringLiteral("openMany"), title, folder, filter});
    return next();
}

QString ScriptedFileDialogs::saveFile(QWidget*, const QString& title, const QString& suggestedPath,
                                      const QString& filter) {
    m_requests.push_back({QStringLiteral("save"), title, suggestedPath, filter});
    return next().value(0);
}

void RecordingSpeechEngine::speak(const QString& text) {
    // A text handed in while busy is still recorded and still replaces the current one; it is only
    // counted as an interruption.
    if (m_busy)
        ++m_interruptions;
    m_busy = true;
    m_spoken << text;
}

void RecordingSpeechEngine::finishCurrent(bool spoken) {
    // Does nothing when idle, so `finished` fires at most once per spoken text.
    if (!m_busy)
        return;
    // Busy is cleared before the callback, so a callback that speaks the next text does not count
    // as an interruption.
    m_busy = false;
    if (finished)
        finished(spoken);
}

} // namespace testsupport
