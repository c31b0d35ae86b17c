#pragma once

#include "platform/MessagePresenter.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Shared routines, first set: the silent message boxes, the date text, fixed-length text,
// the first-time message and the zone-text cipher. Window placement and the background
// jobs of this module are declared in their own headers.
namespace mCodebaseStd {

// Message boxes without a beep: caption "INFORMATION:" (note icon) and "WARNING:" (caution icon).
void sDisplayInformationMessage(const QString& text);
void sDisplayWarningMessage(const QString& text);

// Why an item editor's edit that could not be saved stays on screen.
enum class EditKept {
    Unsaved,          // the save was refused or failed: it may be corrected and saved again
    AlteredElsewhere, // another window saved the item meanwhile: no save of this edit can succeed
    DeletedElsewhere, // another window deleted the item
};
// An item editor that cannot save its edit: the warning that the edit stays on screen (with
// what works for the reason), and the question of a closing window whether to discard it
// (true: discard and close).
void sDisplayEditKeptMessage(EditKept why = EditKept::Unsaved);
// An item editor left while its text was changed in place and not saved: the encryption of
// an item still stored in clear, or text typed after a decryption (after the store refused
// or failed its save, only copying it and Revert are left). The item stays on screen.
void sDisplayEncryptionKeptMessage(bool saveFailed = false);
void sDisplayDecryptedEditKeptMessage(bool saveFailed = false);
bool fAskDiscardUnsavedEdit();

// The one modal alert box behind all the message boxes: optional beep, dock badge, the box,
// badge reset.
void sShowAlertBox(const QString& caption, platform::MessageIcon icon, const QString& text, bool beepFirst);

// Dock badges (only on platform code "M").
void sDrawCautionIconDock();
void sDrawNoteIconDock();
void sResetDockIcon();

// The Date text of now: "YYYY/MM/DD  hh:mm:ss" in local time.
QString fGetLongDateDisplay();

// The text cut or filled with `filler` to `length` characters.
QString fFixStringLength(const QString& text, int length, const QString& filler);

// The message shown once the first run has set up the vault. With `existingVault`, the vault
// that already stood in the Kestova folder (no starter was copied): its third paragraph says
// that this vault is now used, and names it.
void sFirstTimeInstallMessage(const QString& existingVault = {});
QString fFirstTimeInstallText(const QString& existingVault = {});

// Blowfish OFB-64 of the text's UTF-8 bytes, as Base64 without line breaks; the key is the
// secret's UTF-8 bytes. On failure: a warning and the input back unchanged.
QString fEncryptZoneText(const QString& plainText, const QString& key);
QString fDecryptZoneText(const QString& zoneText, const QString& key);
// The same on bytes (the file cipher works on bytes); decryption gives an empty optional on failure.
// Both look, between their steps (the Base64 decoding, the cipher and its Base64 a megabyte at a
// time), at whether the reading they run in on a worker was given up (platform::fWorkGivenUp):
// given up, decryption gives an empty optional and encryption an empty text, neither to be used.
QString fEncryptZoneBytes(const QByteArray& plain, const QByteArray& key);
std::optional<QByteArray> fDecryptZoneBytes(const QString& zoneText, const QByteArray& key);

} // namespace mCodebaseStd
