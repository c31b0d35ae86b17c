/*
 * Builds the dialog filter text and the name test of a FileType, and keeps the two known file
 * types in function-local statics. These are filled by _InitFileTypes at start-up, or by the first
 * accessor call that finds the type's name still empty. Accessors return references to those
 * statics, so a caller sees any later reassignment.
 */
#include "app/mFileTypes.h"

namespace {

// Codes shorter than four characters are padded with blanks, as the platform's codes are.
QString fourCharacterCode(const QString& code) {
    // With truncation on, "RTF" becomes "RTF " and a code longer than four characters is cut to
    // four.
    return code.leftJustified(4, QLatin1Char(' '), true);
}

FileType& anyType() {
    static FileType t;
    return t;
}

FileType& rtfType() {
    static FileType t;
    return t;
}

} // namespace

QString FileType::fDialogFilter() const {
    if (extensions.isEmpty())
        return QStringLiteral("All Files (*)");
    // Each extension becomes "*" plus the extension, joined by blanks: {".rtf", ".txt"} gives
    // "(*.rtf *.txt)".
    QStringList patterns;
    for (const QString& ext : extensions)
        patterns << QLatin1Char('*') + ext;
    return name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

bool FileType::fAccepts(const QString& fileName) const {
    if (extensions.isEmpty())
        return true;
    for (const QString& ext : extensions)
        if (fileName.endsWith(ext, Qt::CaseInsensitive))
            return true;
    return false;
}

void _InitFileTypes() {
    FileTypes1::_Initialize();
    TextTypes::_Initialize();
}

namespace FileTypes1 {
void _Initialize() {
    anyType() = FileType{QStringLiteral("special/any"),
                         {},
                         fourCharacterCode(QStringLiteral("????")),
                         fourCharacterCode(QStringLiteral("????"))};
}
const FileType& Any() {
    // A default-constructed static has an empty name, which marks a type not yet set up.
    if (anyType().name.isEmpty())
        _Initialize();
    return anyType();
}
} // namespace FileTypes1

namespace TextTypes {
void _Initialize() {
    rtfType() = FileType{QStringLiteral("TextRTF"),
                         {QStringLiteral(".rtf")},
                         fourCharacterCode(QStringLiteral("RTF")),
                         fourCharacterCode(QStringLiteral("????"))};
}
const FileType& TextRTF() {
    if (rtfType().name.isEmpty())
        _Initialize();
    return rtfType();
}
} // namespace TextTypes
