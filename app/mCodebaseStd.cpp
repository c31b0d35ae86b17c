#include "app/mCodebaseStd.h"

#include "app/mCodeBaseExt.h"
#include "app/mCodeBaseGlv.h"
#include "app/mProgramInfo.h"
#include "platform/Blowfish.h"
#include "platform/Clock.h"
#include "platform/DockBadge.h"
#include "platform/MessagePresenter.h"
#include "platform/Worker.h"

#include <algorithm>

namespace mCodebaseStd {

namespace {
const QString kFail = QStringLiteral("Fail");
// Bytes deciphered between two looks at whether the reading was given up (some 10 ms).
constexpr qsizetype kDecipherStepBytes = 1024 * 1024;
// Bytes enciphered between two such looks: about as many, a multiple of 3, so that each step's
// Base64 stands on its own and the steps' Base64 joined is that of the whole.
constexpr qsizetype kEncipherStepBytes = 3 * 349'525;
} // namespace

void sShowAlertBox(const QString& caption, platform::MessageIcon icon, const QString& text, bool beepFirst) {
    if (beepFirst)
        platform::beep();
    if (icon == platform::MessageIcon::Note)
        sDrawNoteIconDock();
    else
        sDrawCautionIconDock();
    platform::MessageBoxSpec request;
    request.caption = caption;
    request.text = text;
    request.icon = icon;
    platform::showMessage(request);
    sResetDockIcon();
}

void sDisplayInformationMessage(const QString& text) {
    sShowAlertBox(QStringLiteral("INFORMATION:"), platform::MessageIcon::Note, text, false);
}

void sDisplayWarningMessage(const QString& text) {
    sShowAlertBox(QStringLiteral("WARNING:"), platform::MessageIcon::Caution, text, false);
}

void sDisplayEditKeptMessage(EditKept why) {
    QString whatWorks;
    switch (why) {
    case EditKept::Unsaved:
        whatWorks = QStringLiteral("Please Correct and Save Them, or Revert ...");
        break;
    case EditKept::AlteredElsewhere:
        whatWorks =
            QStringLiteral("The Item Was Changed in Another Window: Copy Your Text, Revert to See the "
                           "Stored Item, Then Apply Your Change Again ...");
        break;
    case EditKept::DeletedElsewhere:
        whatWorks = QStringLiteral("The Item Was Deleted in Another Window: Copy Your Text, Then Revert ...");
        break;
    }
    sDisplayWarningMessage(QStringLiteral("The Changes to this Item Have Not Been Saved ...") +
                           QLatin1Char('\r') + whatWorks);
}

void sDisplayEncryptionKeptMessage(bool saveFailed) {
    sDisplayWarningMessage(
        QStringLiteral("The Encryption of this Item Has Not Been Saved ...") + QLatin1Char('\r') +
        QStringLiteral("The Item Is Still Stored Unencrypted: ") +
        (saveFailed ? QStringLiteral("Please Revert ...") : QStringLiteral("Please Save It, or Revert ...")));
}

void sDisplayDecryptedEditKeptMessage(bool saveFailed) {
    sDisplayWarningMessage(
        QStringLiteral("The Changes to this Decrypted Item Have Not Been Saved ...") + QLatin1Char('\r') +
        (saveFailed ? QStringLiteral("They Cannot Be Saved: Copy Your Text, Then Revert ...")
                    : QStringLiteral("The Item Is Still Stored Encrypted: Please Save Them, or Revert ...")));
}

bool fAskDiscardUnsavedEdit() {
    platform::MessageBoxSpec question;
    question.caption = QStringLiteral("WARNING:");
    question.text = QStringLiteral("The Changes to this Item Could Not Be Saved ...") + QLatin1Char('\r') +
                    QStringLiteral("Close and Discard Them ?");
    question.icon = platform::MessageIcon::Caution;
    question.buttons = {QStringLiteral("Discard"), QStringLiteral("Cancel")};
    question.defaultButton = 1;
    question.cancelButton = 1;
    return platform::showMessage(question) == 0;
}

void sDrawCautionIconDock() {
    if (mCodeBaseGlv::isMac())
        platform::drawDockBadge(platform::DockBadge::Caution);
}

void sDrawNoteIconDock() {
    if (mCodeBaseGlv::isMac())
        platform::drawDockBadge(platform::DockBadge::Note);
}

void sResetDockIcon() {
    if (mCodeBaseGlv::isMac())
        platform::resetDockIcon();
}

QString fGetLongDateDisplay() {
    const QDateTime d = platform::now();
    return d.toString(QStringLiteral("yyyy/MM/dd  HH:mm:ss"));
}

QString fFixStringLength(const QString& text, int length, const QString& filler) {
    QString result = text;
    if (result.size() > length)
        result = result.left(qMax(0, length));
    if (result.size() < length) {
        const qsizetype missing = length - result.size();
        for (qsizetype i = 0; i < missing; ++i)
            result += filler;
    }
    return result;
}

QString fFirstTimeInstallText(const QString& existingVault) {
    const QString cr2 = QStringLiteral("\r\r");
    const QString configured =
        existingVault.isEmpty()
            ? QStringLiteral("Your Software has been Configured to use the Starter Datafile that has been "
                             "setup in the Kestova Folder within your Documents Folder.")
            : QStringLiteral("Your Software has been Configured to use the Vault that Was Already in the "
                             "Kestova Folder within your Documents Folder (No Starter Datafile Was "
                             "Copied):\r") +
                  existingVault;
    return QStringLiteral("FIRST TIME SETUP ...") + cr2 + QStringLiteral("Thank-you for choosing ") +
           mProgramInfo::GETpProgramName() + cr2 + configured + cr2 +
           QStringLiteral("Please Note the Following:") + cr2 +
           QStringLiteral("Always Implement a Backup Strategy.") + cr2 + QStringLiteral("Support Forum:  ") +
           mProgramInfo::GETpSupportForumAddress();
}

void sFirstTimeInstallMessage(const QString& existingVault) {
    mCodeBaseExt::sDisplayInformationMessage(fFirstTimeInstallText(existingVault));
}

QString fEncryptZoneBytes(const QByteArray& plain, const QByteArray& key) {
    // The cipher itself cannot fail; the sentinel stands only for a real failure, so a
    // ciphertext whose Base64 happens to spell "fail" is never mistaken for one.
    // The cipher and its Base64 in steps: a reading given up on its worker (Quit during Encrypt
    // Item of tens of MB) ends after the step under way. The stream gives the bytes one call
    // over the whole would.
    platform::BlowfishOfb64Stream stream(key);
    QString zone;
    zone.reserve((plain.size() + 2) / 3 * 4);
    for (qsizetype at = 0; at < plain.size(); at += kEncipherStepBytes) {
        if (platform::fWorkGivenUp())
            return {};
        const qsizetype length = std::min(kEncipherStepBytes, plain.size() - at);
        const QByteArray base64 =
            stream.process(QByteArray::fromRawData(plain.constData() + at, length)).toBase64();
        zone.append(QLatin1StringView(base64));
    }
    return zone;
}

QString fEncryptZoneText(const QString& plainText, const QString& key) {
    return fEncryptZoneBytes(plainText.toUtf8(), key.toUtf8());
}

std::optional<QByteArray> fDecryptZoneBytes(const QString& zoneText, const QByteArray& key) {
    const auto decoded =
        QByteArray::fromBase64Encoding(zoneText.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || zoneText.size() % 4 != 0 || platform::fWorkGivenUp())
        return std::nullopt;
    // The cipher in steps: a reading given up on its worker (Quit during Decrypt Item of tens of
    // MB) ends after the step under way. The stream gives the bytes one call over the whole would.
    const QByteArray& cipher = decoded.decoded;
    platform::BlowfishOfb64Stream stream(key);
    QByteArray plain;
    plain.reserve(cipher.size());
    for (qsizetype at = 0; at < cipher.size(); at += kDecipherStepBytes) {
        if (platform::fWorkGivenUp())
            return std::nullopt;
        const qsizetype length = std::min(kDecipherStepBytes, cipher.size() - at);
        plain += stream.process(QByteArray::fromRawData(cipher.constData() + at, length));
    }
    return plain;
}

QString fDecryptZoneText(const QString& zoneText, const QString& key) {
    QString working = kFail;
    if (const auto plain = fDecryptZoneBytes(zoneText, key.toUtf8()))
        working = QString::fromUtf8(*plain);
    if (working.compare(kFail, Qt::CaseInsensitive) == 0) {
        sDisplayWarningMessage(QStringLiteral("Decryption Failed ..."));
        return zoneText;
    }
    return working;
}

} // namespace mCodebaseStd
