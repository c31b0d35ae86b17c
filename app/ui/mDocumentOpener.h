#pragma once

class QString;
class QWidget;

namespace platform {
class ListBase;
}

// Opening a listed document, for every window with a documents list (the main window, the
// grid view, the viewer, the Tab View).
namespace mDocumentOpener {

enum class EncryptedDocuments { ToDecryptFile, OpenWithSystem };

// Opens the document of the list's current row (the cell tag of column 0 holds the disk
// name): a missing file gives the warning, and anything else that is no regular file (a named
// pipe, a device, a folder) the same warning with a line saying what stands there, opening
// nothing; an encrypted one goes to the Decrypt File window (or, for a window that does not
// decrypt, opens with the system), any other opens with the system; the file found becomes
// the file in hand.
void sOpenDocument(const platform::ListBase& list,
                   EncryptedDocuments encrypted = EncryptedDocuments::ToDecryptFile);

// The same for a document shown otherwise (the viewer's pictures): `diskName` is its disk
// name, `shownName` the name a failed open names, `window` the window it is shown in.
void sOpenDocument(const QString& diskName, const QString& shownName, QWidget* window,
                   EncryptedDocuments encrypted = EncryptedDocuments::ToDecryptFile);

} // namespace mDocumentOpener
