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

// For tests: answers each dialog with the next scripted path (empty, i.e. cancel, when the
// script runs out) and records the requests.
class ScriptedFileDialogs : public FileDialogProvider {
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

} // namespace platform
