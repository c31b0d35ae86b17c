#pragma once

// The recording and scripted doubles of the program's seams, installed by the shared test
// listener (message boxes, file dialogs) or by a test (speech).

#include "platform/FileDialogs.h"
#include "platform/MessagePresenter.h"
#include "platform/Speech.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace testsupport {

using platform::MessageBoxSpec;

// A recording presenter for tests: each box and beep is recorded in order, and boxes are
// answered from a script (the default button once it runs out). An answer names its button
// by caption or role, so a change in the order of a box's buttons cannot change what it
// answers; an answer that names no button of its box fails the test. Answers by index are
// taken as they are.
class RecordingPresenter : public platform::MessagePresenter {
public:
    struct Entry {
        bool isBeep = false;
        MessageBoxSpec request;
    };
    int show(const MessageBoxSpec& request) override;
    void beep() override;

    void answerNext(const QString& buttonCaption) { m_script.push_back({-1, buttonCaption, {}}); }
    void answerNext(const char* buttonCaption) { answerNext(QString::fromUtf8(buttonCaption)); }
    void answerNext(platform::ButtonRole role) { m_script.push_back({-1, {}, role}); }
    void answerNext(int buttonIndex) { m_script.push_back({buttonIndex, {}, {}}); }
    // Called on each box before it is answered (for example to check state while it is up).
    std::function<void(const MessageBoxSpec&)> onShow;

    const std::vector<Entry>& entries() const { return m_entries; }
    std::vector<MessageBoxSpec> boxes() const;
    int beepCount() const;
    void clear();

private:
    struct Answer {
        int index = -1;
        QString caption;
        std::optional<platform::ButtonRole> role;
    };
    std::vector<Entry> m_entries;
    std::vector<Answer> m_script;
};

// For tests: answers each dialog with the next scripted path (empty, i.e. cancel, when the
// script runs out) and records the requests.
class ScriptedFileDialogs : public platform::FileDialogProvider {
public:
    struct Request {
        QString kind; // "open", "openMany", "save", "folder"
        QString title;
        QString path;
        QString filter;
    };
    QString openFile(QWidget*, const QString& title, const QString& folder, const QString& filter) override;
    QStringList openFiles(QWidget*, const QString& title, const QString& folder,
                          const QString& filter) override;
    QString saveFile(QWidget*, const QString& title, const QString& suggestedPath,
                     const QString& filter) override;
    QString chooseFolder(QWidget*, const QString& title, const QString& folder) override;

    void answerNext(const QStringList& paths) { m_script.push_back(paths); }
    void answerNext(const QString& path) { m_script.push_back(QStringList{path}); }
    const std::vector<Request>& requests() const { return m_requests; }

private:
    QStringList next();
    std::vector<Request> m_requests;
    std::vector<QStringList> m_script;
};

// For tests: records every text it is asked to speak and finishes only when told to.
class RecordingSpeechEngine : public platform::SpeechEngine {
public:
    explicit RecordingSpeechEngine(bool isAvailable = true) : m_available(isAvailable) {}
    bool available() const override { return m_available; }
    QString playbackProblem() const override { return m_playbackProblem; }
    // What the engine says when it cannot play the speech (no sound device, say).
    void setPlaybackProblem(const QString& problem) { m_playbackProblem = problem; }
    void speak(const QString& text) override;
    // Ends the text being spoken (`spoken` false: the engine failed on it).
    void finishCurrent(bool spoken = true);
    const QStringList& spoken() const { return m_spoken; }
    bool busy() const { return m_busy; }
    // Texts that were handed in while another one was still being spoken (must stay 0).
    int interruptions() const { return m_interruptions; }
    // The program's end: the text being spoken is stopped.
    void end() override {
        m_ended = true;
        m_busy = false;
    }
    bool ended() const { return m_ended; }

private:
    bool m_available;
    QString m_playbackProblem;
    bool m_ended = false;
    bool m_busy = false;
    int m_interruptions = 0;
    QStringList m_spoken;
};

} // namespace testsupport
