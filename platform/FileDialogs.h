#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace platform {

// Open, save and folder dialogs go through one provider so a test can answer them.
// An empty result means the user cancelled.
class FileDialogProvider {
public:
    virtual ~FileDialogProvider() = default;
    virtual QString openFile(QWidget* parent, const QString& title, const QString& folder,
                             const QString& filter) = 0;
    virtual QStringList openFiles(QWidget* parent, const QString& title, const QString& folder,
                                  const QString& filter) = 0;
    virtual QString saveFile(QWidget* parent, const QString& title, const QString& suggestedPath,
                             const QString& filter) = 0;
    virtual QString chooseFolder(QWidget* parent, const QString& title, const QString& folder) = 0;
};

FileDialogProvider& fileDialogs();
std::unique_ptr<FileDialogProvider> setFileDialogs(std::unique_ptr<FileDialogProvider> p);

} // namespace platform
