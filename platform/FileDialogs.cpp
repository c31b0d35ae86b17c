#include "platform/FileDialogs.h"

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

std::unique_ptr<FileDialogProvider>& current() {
    static std::unique_ptr<FileDialogProvider> p = std::make_unique<CancellingDialogs>();
    return p;
}
} // namespace

FileDialogProvider& fileDialogs() { return *current(); }

std::unique_ptr<FileDialogProvider> setFileDialogs(std::unique_ptr<FileDialogProvider> p) {
    if (!p)
        p = std::make_unique<CancellingDialogs>();
    std::swap(current(), p);
    return p;
}

QStringList ScriptedFileDialogs::next() {
    if (m_script.empty())
        return {};
    QStringList r = m_script.front();
    m_script.erase(m_script.begin());
    return r;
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

QString ScriptedFileDialogs::chooseFolder(QWidget*, const QString& title, const QString& folder) {
    m_requests.push_back({QStringLiteral("folder"), title, folder, {}});
    return next().value(0);
}

} // namespace platform
