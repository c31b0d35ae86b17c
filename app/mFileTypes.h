#pragma once

#include <QString>
#include <QStringList>

// The extension of an encrypted file, with its dot: the file cipher writes it, and the vault
// and the viewer know an encrypted document by it (in any letter case).
inline const QString kEncryptedExtension = QStringLiteral(".v23Enc");

// A kind of file the open and save dialogs and the drop targets name.
struct FileType {
    QString name;           // "special/any" matches every file
    QStringList extensions; // with their dot; empty for any file
    QString macType;        // four-character type code
    QString macCreator;     // four-character creator code

    // The filter text of a file dialog: "TextRTF (*.rtf)", or "All Files (*)" for any file.
    QString fDialogFilter() const;
    // True when a file of this name is of this kind (extensions compared ignoring case).
    bool fAccepts(const QString& fileName) const;
};

// Creates the file types once, at start-up, before the application object.
void _InitFileTypes();

namespace FileTypes1 {
void _Initialize();
// Any file.
const FileType& Any();
} // namespace FileTypes1

namespace TextTypes {
void _Initialize();
// RTF text.
const FileType& TextRTF();
} // namespace TextTypes
