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
    QString title;   // window title; empty keeps the default
    QString caption; // the message
    QString text;    // the explanation
    MessageIcon icon = MessageIcon::Note;
    QStringList buttons;   // empty: a single default "OK" button
    int defaultButton = 0; // index into buttons
    int cancelButton = -1; // index answered by Escape, -1 for none
};

// `text` with its lines as a screen shows them: CR LF and CR become LF.
QString displayLines(QString text);

// The roles a box's buttons can have.
enum class ButtonRole { Default, Cancel };

// The index of the button of `request` whose caption is `caption`, or that has `role`; -1 when
// the box has no such button. A box without buttons of its own has the one button "OK", its
// default.
int fButtonIndex(const MessageBoxSpec& request, const QString& caption);
int fButtonIndex(const MessageBoxSpec& request, ButtonRole role);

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

} // namespace platform
