#include "app/ui/mDocumentOpener.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseExt.h"
#include "app/mDocumentTransfer.h"
#include "app/ui/mWindowLinks.h"
#include "platform/SystemOpener.h"
#include "platform/ui/ListBase.h"
#include "store/mDataBase.h"

#include <QUrl>

namespace mDocumentOpener {

void sOpenDocument(const platform::ListBase& list, EncryptedDocuments encrypted) {
    const int row = list.ListIndex();
    if (row < 0)
        return;
    sOpenDocument(list.CellTag(row, 0).toString(), list.List(row), list.window(), encrypted);
}

void sOpenDocument(const QString& diskName, const QString& shownName, QWidget* window,
                   EncryptedDocuments encrypted) {
    using namespace mDocumentTransfer;
    const QString cannotFind = QStringLiteral("ERROR:  Cannot Find this File ...");
    const QString file = mDataBase::fDocumentFile(diskName).value_or(QString());
    const Entry entry = file.isEmpty() ? Entry{} : fEntryAt(file);
    if (entry.leadsTo == EntryKind::Missing || entry.leadsTo == EntryKind::Unreadable) {
        mCodeBaseExt::sDisplayWarningMessage(cannotFind + QChar(13) +
                                             QStringLiteral("Is the Media Mounted and Available ?"));
        return;
    }
    // Only a regular file is handed to the system: a viewer it starts could wait for ever on
    // a named pipe, and a device or a folder is no document.
    if (!entry.leadsToFile()) {
        mCodeBaseExt::sDisplayWarningMessage(
            cannotFind + QChar(13) +
            fInErrorText(kNotAFile, shownName,
                         QStringLiteral("Found Under its Name Instead of a File: ") + fEntryText(entry)));
        return;
    }
    AppState().pfolFile = file;
    if (encrypted == EncryptedDocuments::ToDecryptFile && mDataBase::fIsEncryptedDocument(diskName)) {
        mWindowLinks::sOpen(mWindowLinks::Window::DecryptFile, window);
    } else if (!platform::openWithSystem(QUrl::fromLocalFile(file))) {
        // No application is installed for it, or none takes its type.
        mCodeBaseExt::sDisplayWarningMessage(
            QStringLiteral("ERROR:  No Application Could Open this File ...") + QChar(13) + shownName);
    }
}

} // namespace mDocumentOpener
