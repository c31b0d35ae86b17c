#pragma once

#include <QString>

// How the viewer sorts a document by the extension of its disk name, and the path text it
// shows for it.
namespace ViewerDocuments {

// The five pages of the viewer, in tab order.
enum class Kind { Picture = 0, PDF = 1, HTML = 2, Encrypted = 3, Other = 4 };
inline constexpr int kKindCount = 5;

// The extension of a file name: the text after its last dot, empty when there is no dot
// (a name like "archive.tar.gz" gives "gz", "README" and "name." give "").
QString fExtension(const QString& fileName);

// The kind of a document by its disk name's extension, letter case ignored: a picture
// ("jpg", "jpeg", "png", "bmp", "gif"), "pdf", "html" (not "htm"), "v23Enc", else Other.
Kind fKindOf(const QString& diskName);

// The word a page's caption starts with ("Images", "PDF", "HTML", "Encrypted", "Other"),
// and the whole caption for a count: "Images [3]".
QString fKindWord(Kind kind);
QString fCaption(Kind kind, int count);

// The document's path as the viewer shows it: the documents folder setting (a URL path
// ending in "/"), the disk name's first character, "/" and the disk name. Text only: the
// file itself is found through the store's helper.
QString fShownPath(const QString& documentsFolder, const QString& diskName);

} // namespace ViewerDocuments
