#pragma once

#include "app/mFileTypes.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// The ciphers of item texts and of whole files, keyed with a Shared Secret.
//
// Item text: "***ENCRYPTED***" (mItemBody::kEncryptedHeader), a carriage return, then one
// line of Base64 (no breaks at any length) of the Blowfish OFB-64 ciphertext of the text's
// UTF-8 bytes. No salt, no vector of its own, no integrity value: the same text and secret
// always give the same form.
//
// Encrypted file (".v23Enc"): one line of Base64 of the ciphertext of the file's bytes,
// then a trailer of exactly 100 characters (Unicode code points): the source file's name
// padded with "*". The trailer is UTF-8, so it is longer than 100 bytes when the name holds
// characters outside ASCII. Files are read and written in chunks, so their size is bounded
// by the disk alone; the output is byte-identical to the whole-file form.
//
// The key is always the secret's UTF-8 bytes as typed. Nothing of a secret (not even its
// length) is written to a log, a file or a message.
namespace mEncryptionINT {

// The trailer's length in code points, and its pad character.
inline constexpr int kTrailerLength = 100;
inline constexpr char16_t kTrailerPad = u'*';
// Bytes of plain data per step of the file cipher (a multiple of 3, so every step's Base64
// stands on its own); the decrypting side reads 4/3 of it per step.
inline constexpr qint64 kChunkBytes = 3 * 1024 * 1024;

// The encrypted item text of `text` keyed with `secret`. Run as a reading on a worker (Encrypt
// Item), it looks between its steps at whether the reading was given up (Quit), and then ends
// at once with an empty text, not to be used.
QString fEncryptString(const QString& secret, const QString& text);

// The plain text an encrypted item text holds: its header and the character after it are
// skipped unseen, the rest is Base64 (CR and LF skipped). Returns "Fail" after the warning "String
// Encryption Failed ..." when the rest is not Base64. A wrong secret gives meaningless text
// of the right length and no message; see fDecryptItemText for the checked form.
QString fDecryptString(const QString& secret, const QString& text);

// Decrypting an item editor's text, with the result checked. Only the encrypted form is
// decrypted, the one the editors lock (mItemBody::fEncryptedPayload: the marker, a line end,
// Base64 in any line breaks); any other text is refused as not Base64. A plain text that
// neither is RTF (mItemBody::fIsRtfText) nor is valid UTF-8 comes from a wrong secret. Run as a
// reading on a worker (platform::waitForReadingOnWorker), it looks between its steps at whether
// the reading was given up (Quit), and then ends at once, making nothing (GivenUp).
struct ItemDecryption {
    enum class Outcome { Decrypted, NotBase64, WrongSecret, GivenUp };
    Outcome outcome = Outcome::NotBase64;
    QString text; // the plain text, when decrypted
};
ItemDecryption fDecryptItemText(const QString& secret, const QString& text);

// Encrypts the file in the application's file in hand (pfolFile) to the Desktop; true when
// the encrypted file was written. Every refusal and failure shows its own warning.
bool fEncryptFile(const QString& secret);
// Decrypts the encrypted file in the file in hand to the Desktop, under the name its
// trailer carries. Refuses a secret of fewer than 4 characters (code points). Shows its own
// messages.
void fDecryptFile(const QString& secret);

// The same two operations on a named file (the file in hand is not read). fEncryptFileAt
// returns the path written, or nothing; fDecryptFileAt the same.
std::optional<QString> fEncryptFileAt(const QString& source, const QString& secret);
std::optional<QString> fDecryptFileAt(const QString& source, const QString& secret);

// The helpers of the file format.
// The number of Unicode code points of `text`.
qsizetype fCodePointCount(const QString& text);
// The 100-character trailer of a name of fewer than 100 code points without "*".
QString fNameTrailer(const QString& name);
// A name the file cipher accepts, the one rule of both sides: fewer than 100 code points, no
// "*", and a plain file name (not empty, "." or "..", no "/", "\" or NUL). Encryption
// refuses any other name before writing; decryption refuses a trailer that carries one.
bool fIsEncryptableName(const QString& name);
// The name of the encrypted file of a source name: the part before the first "." followed
// by ".v23Enc" ("report.pdf" -> "report.v23Enc", "notes" -> "notes.v23Enc").
QString fEncryptedFileName(const QString& sourceName);
// The name a trailer carries (the characters before its first "*"), or nothing when it
// holds no "*".
std::optional<QString> fNameFromTrailer(const QString& trailer);

} // namespace mEncryptionINT
