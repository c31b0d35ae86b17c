#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform {

// Icon numbers of the modal message dialog.
enum class MessageIcon { Note = 0, Caution = 1, Stop = 2 };

// One modal message box or question. `caption` is the dialog's message (bold first line),
// `text` its explanation beneath. Lines in `text` may be joined by CR, LF or CR LF.
struct MessageBoxSpec {
    QString title;          // window title; empty keeps the default
    QString caption;        // the message
    QString text;           // the explanation
    MessageIcon icon = MessageIcon::Note;
    QStringList buttons;    // empty: a single default "OK" button
    int defaultButton = 0;  // index into buttons
    int cancelButton = -1;  // index answered by Escape, -1 for none
};

// Everything the program shows in a modal message box goes through the one presenter,
// so a test can record it and answer it instead of a person.
class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    // Shows the box modally; returns the index of the button that closed it
    // (0 for the single default button).
    virtual int show(const MessageBoxSpec& request) = 0;
    // The system beep.
    virtual void beep() = 0;
};

// The presenter in use. Until one is installed a quiet one answers every box with its
// default button and writes it to stderr.
MessagePresenter& presenter();
// Installs a presenter (ownership passes); returns the previous one.
std::unique_ptr<MessagePresenter> setPresenter(std::unique_ptr<MessagePresenter> p);

// Shows `request` through the presenter.
int showMessage(const MessageBoxSpec& request);
void beep();

// A recording presenter for tests: each box and beep is recorded in order, and
// boxes are answered from a script of button indexes (the default button once it runs out).
class RecordingPresenter : public MessagePresenter {
public:
    struct Entry {
        bool isBeep = false;
        MessageBoxSpec request;
    };
    int show(const MessageBoxSpec& request) override;
    void beep() override;

    void answerNext(int buttonIndex) { m_script.push_back(buttonIndex); }
    // Called on each box before it is answered (for example to check state while it is up).
    std::function<void(const MessageBoxSpec&)> onShow;

    const std::vector<Entry>& entries() const { return m_entries; }
    std::vector<MessageBoxSpec> boxes() const;
    int beepCount() const;
    void clear();

private:
    std::vector<Entry> m_entries;
    std::vector<int> m_script;
};

} // namespace platform
