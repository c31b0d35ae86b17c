#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

// The entry of a new Shared Secret, the same on every window that encrypts: a masked
// secret field, a masked confirmation field (at most 56 characters each), the Security
// Rating label and the match flag, with the gate the window's encrypt action calls first.
// Each window makes its own entry; the window places the controls on its form.
//
// Nothing of the secret (neither its text nor its length) leaves the entry except through
// fSecret(), which the window hands straight to the cipher.
class cSharedSecretEntry : public QObject {
    Q_OBJECT
public:
    // Makes the two fields and the label as children of `form`.
    explicit cSharedSecretEntry(QWidget* form);

    QLineEdit* edtSecret = nullptr;
    QLineEdit* edtSecretConfirm = nullptr;
    QLabel* sttInfo = nullptr;

    // True exactly when the two texts are equal with letter case ignored, after any change
    // of either field; false until the first change.
    bool pKeysMatch = false;

    // The rating label follows the secret's length, and both fields recompute the match.
    void edtSecret_TextChange();
    void edtSecretConfirm_TextChange();

    // The gate: false after the beeping information box "Please Input a Shared Secret of
    // 4-56 Characters before Proceeding ..." (secret of 3 characters or fewer) or "Shared
    // Secret and Confirmation Must Match ..." (no match); true otherwise, with no message.
    bool fConfirmKeysMatch() const;

    // The secret as typed (letter case and blanks kept): the key.
    QString fSecret() const;

    // The rating text of a secret of `length` characters: "Key Length:  " and the number,
    // then the text of its band (none below 4).
    static QString fSecurityRating(qsizetype length);

    // A masked secret field as every secret window has it: at most 56 characters, no
    // context menu, black on white, the tab key moving the focus on.
    static QLineEdit* fNewSecretField(QWidget* form);
    // A caption beside a field ("Shared Secret", "Confirm"): small system font, black. The
    // captions beside the secret fields are 80 pixels wide: pass that width and a font too
    // wide for the text there is made smaller until the whole caption shows.
    static QLabel* fNewCaption(QWidget* form, const QString& text, int width = 0);

private:
    void sUpdateMatch();
};
