/*
 * Backs the message presenter and the file dialog provider with Qt's modal widgets. show builds a
 * plain-text QMessageBox from a MessageBoxSpec, runs it modally and maps the clicked button back
 * to its index in the spec. The file dialog methods pass straight through to QFileDialog's static
 * functions. installQtPresenters registers one of each through setPresenter and setFileDialogs.
 */
#include "platform/ui/QtPresenters.h"

#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

namespace {
// An icon value outside the three listed cases falls through to no icon.
QMessageBox::Icon qtIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Note:
        return QMessageBox::Information;
    case MessageIcon::Caution:
        return QMessageBox::Warning;
    case MessageIcon::Stop:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}
} // namespace

int QtMessagePresenter::show(const MessageBoxSpec& request) {
    QMessageBox box(QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setIcon(qtIcon(request.icon));
    if (!request.title.isEmpty())
        box.setWindowTitle(request.title);
    box.setText(displayLines(request.caption));
    box.setInformativeText(displayLines(request.text));
    std::vector<QPushButton*> buttons;
    // With no captions given, a single OK button stands in, at index 0.
    if (request.buttons.isEmpty()) {
        buttons.push_back(box.addButton(QMessageBox::Ok));
    } else {
        for (const QString& caption : request.buttons)
            buttons.push_back(box.addButton(caption, QMessageBox::ActionRole));
    }
    // Indices outside the button list are ignored, so the box keeps Qt's own default and escape
    // handling; for example, defaultButton 3 with two buttons sets nothing.
    if (request.defaultButton >= 0 && request.defaultButton < int(buttons.size()))
        box.setDefaultButton(buttons[size_t(request.defaultButton)]);
    if (request.cancelButton >= 0 && request.cancelButton < int(buttons.size()))
        box.setEscapeButton(buttons[size_t(request.cancelButton)]);
    const ArrowOverWaitCursor arrow;
    box.exec();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return int(i);
    // Reached when no listed button was clicked, as when the box is closed some other way: the
    // result is the cancel index if it is set, else the default index, which may be negative.
    return request.cancelButton >= 0 ? request.cancelButton : request.defaultButton;
}

void QtMessagePresenter::beep() {
    QApplication::beep();
}

QString QtFileDialogs::openFile(QWidget* parent, const QString& title, const QString& folder,
                                const QString& filter) {
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

QStringList QtFileDialogs::openFiles(QWidget* parent, const QString& title, const QString& folder,
                                     const QString& filter) {
    return QFileDialog::getOpenFileNames(parent, title, folder, filter);
}

QString QtFileDialogs::saveFile(QWidget* parent, const QString& title, const QString& suggestedPath,
                                const QString& filter) {
    return QFileDialog::getSaveFileName(parent, title, suggestedPath, filter);
}

QString QtFileDialogs::chooseFolder(QWidget* parent, const QString& title, const QString& folder) {
    return QFileDialog::getExistingDirectory(parent, title, folder);
}

void installQtPresenters() {
    setPresenter(std::make_unique<QtMessagePresenter>());
    setFileDialogs(std::make_unique<QtFileDialogs>());
}

} // namespace platform
