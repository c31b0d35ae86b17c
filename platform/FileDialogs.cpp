/*
 * Routes every file dialog through one provider held in a seam. Until another provider is
 * installed, the default answers each dialog with an empty result, read as cancelled.
 */
#include "platform/FileDialogs.h"

#include "platform/Seam.h"

namespace platform {

namespace {
// Until the GUI installs the real dialogs every dialog is answered as cancelled.
class CancellingDialogs : public FileDialogProvider {
public:
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFiles(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return {}; }
};

} // namespace

FileDialogProvider& fileDialogs() {
    return *interfaceSeam<FileDialogProvider, CancellingDialogs>().get();
}

// Uses the same seam type pair as fileDialogs, so both reach the one provider slot.
std::unique_ptr<FileDialogProvider> setFileDialogs(std::unique_ptr<FileDialogProvider> p) {
    return interfaceSeam<FileDialogProvider, CancellingDialogs>().install(std::move(p));
}

} // namespace platform
