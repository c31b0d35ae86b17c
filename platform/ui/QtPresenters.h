/*
 * Declares the Qt-backed implementations of the message presenter and file dialog interfaces, and
 * one call that installs both.
 */
#pragma once

#include "platform/FileDialogs.h"
#include "platform/MessagePresenter.h"

namespace platform {

// The real message boxes (QMessageBox) and file dialogs (QFileDialog).
class QtMessagePresenter : public MessagePresenter {
public:
    // Returns the index of the button clicked, or the cancel or default index when none was.
    int show(const MessageBoxSpec& request) override;
    void beep() override;
};

class QtFileDialogs : public FileDialogProvider {
public:
    // Returns an empty string when the dialog is cancelled, as QFileDialog does.
    QString openFile(QWidget* parent, const QString& title, const QString& folder,
                     const QString& filter) override;
    QStringList openFiles(QWidget* parent, const QString& title, const QString& folder,
                          const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& suggestedPath,
                     const QString& filter) override;
    QString chooseFolder(QWidget* parent, const QString& title, const QString& folder) override;
};

// Installs both real providers.
void installQtPresenters();

} // namespace platform
