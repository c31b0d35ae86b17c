/*
 * Classifies a viewer document by its disk name and builds the caption and path text the viewer
 * shows for it. fKindOf picks the page a document belongs on, and fKindWord joined with a count
 * gives that page's caption.
 */
#include "viewer/ViewerDocuments.h"

#include "app/mCodeBaseExt.h"
#include "app/mFileTypes.h"
#include "platform/FirstCharacter.h"

namespace ViewerDocuments {

QString fExtension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // For a trailing dot, mid starts just past the last character and so yields an empty string.
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

Kind fKindOf(const QString& diskName) {
    const QString extension = fExtension(diskName);
    const auto is = [&extension](const char* text) {
        return extension.compare(QLatin1String(text), Qt::CaseInsensitive) == 0;
    };
    // The tests run in this order, so a picture extension wins. The encrypted test matches the end
    // of the whole disk name, not the extracted extension.
    if (mCodeBaseExt::fIsAPicture(extension))
        return Kind::Picture;
    if (is("pdf"))
        return Kind::PDF;
    if (is("html"))
        return Kind::HTML;
    if (diskName.endsWith(kEncryptedExtension, Qt::CaseInsensitive))
        return Kind::Encrypted;
    return Kind::Other;
}

QString fKindWord(Kind kind) {
    switch (kind) {
    case Kind::Picture:
        return QStringLiteral("Images");
    case Kind::PDF:
        return QStringLiteral("PDF");
    case Kind::HTML:
        return QStringLiteral("HTML");
    case Kind::Encrypted:
        return QStringLiteral("Encrypted");
    case Kind::Other:
        break;
    }
    return QStringLiteral("Other");
}

QString fCaption(Kind kind, int count) {
    return fKindWord(kind) + QStringLiteral(" [") + QString::number(count) + QLatin1Char(']');
}

QString fShownPath(const QString& documentsFolder, const QString& diskName) {
    return documentsFolder + platform::firstCharacter(diskName) + QLatin1Char('/') + diskName;
}

} // namespace ViewerDocuments
