#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

// Shared routines, second set: the message boxes that beep first, the system log, the
// update token and the small text helpers.
namespace mCodeBaseExt {

void sDisplayInformationMessage(const QString& text);
void sDisplayWarningMessage(const QString& text);
void sDisplayDebugMessage(const QString& text);

void sDrawCautionIconDock();
void sDrawNoteIconDock();
void sResetDockIcon();

// Writes "Level: <level> - <source> from ... >>> <message>" when the level is at most the
// configured threshold; levels of 10 or less also show a warning box.
void sSystemLog(int32_t level, const QString& message, const QString& source);
// The fixed text between the source and the message of a log line.
QString fLogSeparator();
// The leading decimal number of a text (0 when it does not begin with one).
double fLeadingNumber(const QString& text);

// The update token number of now: seconds since 1904-01-01 00:00:00 local time, low 32 bits.
int32_t fCreateGUID();
// The same for a given local date and time.
int32_t fGUIDForDateTime(const QDateTime& localTime);

QString fMakeStringNumber_6(const QString& text);

// Key codes of the framework's key events as the numeric key filter names them.
enum KeyCode : int32_t {
    kKeyEnter = 3,
    kKeyBackspace = 8,
    kKeyTab = 9,
    kKeyReturn = 13,
    kKeyLeft = 28,
    kKeyRight = 29,
    kKeyUp = 30,
    kKeyDown = 31,
    kKeyDelete = 127,
};
// Maps a Qt key and its text to the key code above (or the character's code).
int32_t fKeyCodeFromQt(int qtKey, const QString& text);
// True means: reject the key.
bool fAllowNumbersOnly(int32_t keyCode, const QString& currentText);

QString fSQLFriendlyDecode(const QString& text);
bool fIsAPicture(const QString& extension);

} // namespace mCodeBaseExt
