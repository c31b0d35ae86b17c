#pragma once

class QWidget;
namespace platform {
class RichTextEdit;
}

// The item editor an Encrypt Item or Decrypt Item sheet works on. A window that edits item
// texts (the main window, the grid view) implements it once and opens the sheets with an
// instance of it:
//
//     wEncryptItem::sOpenFor(std::make_unique<MyItemOwner>());
//
// The sheet is a window-modal child of fWindow(): while it is up the user cannot switch
// the item or type in the editor, and closing the owner window closes the sheet with it.
// The sheet asks for the text area afresh at each step and writes only to it; it never
// saves: the owner's own save rules store the new text.
//
// What the sheets do to the owner:
//  - Encrypt: the whole text of fTextArea() becomes the encrypted item text (plain text).
//    When fEncryptSetsJustDecrypted() is true the owner's just-decrypted flag is then set, so
//    the encryption waits for an explicit save (main window); otherwise the flag stays as it
//    was and the encrypted text is saved like any edit (grid view). Then sTextEncrypted() tells
//    the owner, which locks the text as a stored encrypted body is locked: read-only but
//    enabled, to be selected and copied.
//  - Decrypt: RTF comes back as styled text; other text is set as plain text and restyled
//    by sSetDefaultRTFSettings(). The text area is enabled and editable (no longer read-only)
//    and the just-decrypted flag set.
//    A wrong secret is refused with a warning and changes nothing of the owner.
//  - Either one's text given up for Quit while the area reads it (RichTextEdit::setRtf and
//    showPlainText say so) leaves the area as it was and changes nothing of the owner.
class ItemSheetOwner {
public:
    virtual ~ItemSheetOwner() = default;

    // The window that holds the editor (the sheets' parent).
    virtual QWidget* fWindow() const = 0;
    // The item text area.
    virtual platform::RichTextEdit* fTextArea() const = 0;
    // Restyles the whole text to the owner's default style (mItemBody::sApplyDefaultStyle
    // with the owner's style: Arial 12 in the main window, Verdana 14 in the grid view).
    virtual void sSetDefaultRTFSettings() = 0;
    // The owner's own just-decrypted flag (each editor has its own).
    virtual void SETpJustDecrypted(bool value) = 0;
    // True when encrypting sets the owner's just-decrypted flag.
    virtual bool fEncryptSetsJustDecrypted() const = 0;
    // Encrypt has put the encrypted item text in place (after the flag, when it sets it).
    virtual void sTextEncrypted() {}
};
