/*
 * Holds the beeping message boxes, the level-filtered system log, a time-based token, and small
 * text and key helpers. The three display routines and the three badge routines pass straight
 * through to mCodebaseStd. The display routines pass beepFirst as true, so each box shown from
 * here beeps first. sSystemLog takes its threshold from the application state's logging-level text
 * through fLeadingNumber, writes to the platform log, and may also show a warning box. fCreateGUID
 * is fGUIDForDateTime applied to the platform clock's now.
 */
#include "app/mCodeBaseExt.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseGlv.h"
#include "app/mCodebaseStd.h"
#include "platform/Clock.h"
#include "platform/MessagePresenter.h"
#include "platform/SystemLog.h"

#include <QDateTime>

namespace mCodeBaseExt {

namespace {
QString lineEnd() {
    return QStringLiteral("\n");
}
} // namespace

// Passing true as beepFirst is the only thing that sets these apart from mCodebaseStd's routines
// of the same names.
void sDisplayInformationMessage(const QString& text) {
    mCodebaseStd::sShowAlertBox(QStringLiteral("INFORMATION:"), platform::MessageIcon::Note, text, true);
}

void sDisplayWarningMessage(const QString& text) {
    mCodebaseStd::sShowAlertBox(QStringLiteral("WARNING:"), platform::MessageIcon::Caution, text, true);
}

void sDisplayDebugMessage(const QString& text) {
    mCodebaseStd::sShowAlertBox(QStringLiteral("DEBUG / TEST:"), platform::MessageIcon::Caution, text, true);
}

// The badge routines of both modules are the same.
void sDrawCautionIconDock() {
    mCodebaseStd::sDrawCautionIconDock();
}
void sDrawNoteIconDock() {
    mCodebaseStd::sDrawNoteIconDock();
}
void sResetDockIcon() {
    mCodebaseStd::sResetDockIcon();
}

QString fLogSeparator() {
    return QStringLiteral(" from Kestova Notes Vault >>> ");
}

double fLeadingNumber(const QString& text) {
    // Reads the decimal number at the start of the text: optional sign, digits, fraction.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    const qsizetype digitsStart = i;
    // isDigit alone also accepts digits of other scripts; the code limit keeps the span to 0-9.
    while (i < n && text[i].isDigit() && text[i].unicode() < 128)
        ++i;
    bool anyDigits = i > digitsStart;
    if (i < n && text[i] == QLatin1Char('.')) {
        qsizetype j = i + 1;
        while (j < n && text[j].isDigit() && text[j].unicode() < 128)
            ++j;
        if (j > i + 1)
            anyDigits = true;
        i = j;
    }
    if (!anyDigits)
        return 0.0;
    bool ok = false;
    const double v = text.mid(start, i - start).toDouble(&ok);
    return ok ? v : 0.0;
}

void sSystemLog(int32_t level, const QString& message, const QString& source) {
    // A line is written only when its level is at most the threshold. An empty or non-numeric
    // setting gives 0, which drops every level above 0. With a setting of "50", level 60 is
    // dropped and level 5 is written and shown.
    const double threshold = fLeadingNumber(AppState().GETpSystemLoggingLevel());
    if (threshold < double(level))
        return;
    const QString line = QStringLiteral("Level: ") + QString::number(level) + QStringLiteral(" - ") + source +
                         fLogSeparator() + message;
    platform::writeSystemLog(1005, line);
    // The warning box comes after the log write, so a level of 10 or less is both logged and
    // shown.
    if (level <= 10) {
        sDisplayWarningMessage(QStringLiteral("Code: ") + QString::number(level) + lineEnd() +
                               QStringLiteral("Scale: 1 = Severe > 99 = Information Only") + lineEnd() +
                               QStringLiteral("Message: ") + message);
    }
}

// For example, 1904-01-02 00:00:01 local time is 1 day and 1 second, giving 86401. From 2^31
// seconds on (early 1972), the masked value reads back negative as int32_t.
int32_t fGUIDForDateTime(const QDateTime& localTime) {
    // Seconds of local wall-clock time since 1904-01-01 00:00:00, cut to 32 bits.
    const QDate epoch(1904, 1, 1);
    const qint64 days = epoch.daysTo(localTime.date());
    // Milliseconds are dropped by the integer division.
    const qint64 secs = days * 86400 + localTime.time().msecsSinceStartOfDay() / 1000;
    return int32_t(uint32_t(uint64_t(secs) & 0xFFFFFFFFu));
}

int32_t fCreateGUID() {
    return fGUIDForDateTime(platform::now());
}

// Left-pads with zeros to six characters, so "42" becomes "000042". An empty text, or one of six
// or more characters, comes back unchanged.
QString fMakeStringNumber_6(const QString& text) {
    const qsizetype n = text.size();
    if (n == 0 || n >= 6)
        return text;
    return QString(6 - n, QLatin1Char('0')) + text;
}

// Backtab maps to Tab. Any key not named here gives the code of its text's first character, and -1
// when the key has no text.
int32_t fKeyCodeFromQt(int qtKey, const QString& text) {
    switch (qtKey) {
    case Qt::Key_Backspace:
        return kKeyBackspace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return kKeyTab;
    case Qt::Key_Return:
        return kKeyReturn;
    case Qt::Key_Enter:
        return kKeyEnter;
    case Qt::Key_Left:
        return kKeyLeft;
    case Qt::Key_Right:
        return kKeyRight;
    case Qt::Key_Up:
        return kKeyUp;
    case Qt::Key_Down:
        return kKeyDown;
    case Qt::Key_Delete:
        return kKeyDelete;
    default:
        break;
    }
    if (!text.isEmpty())
        return int32_t(text.at(0).unicode());
    return -1;
}

// Backspace, Tab, Return, Left, Right, Delete and the digits 48-57 pass. A point (46) passes only
// when the text has none yet; a second one beeps and is rejected. A minus (45) passes only into an
// empty text. Every other code is rejected, including Enter, Up and Down.
bool fAllowNumbersOnly(int32_t keyCode, const QString& currentText) {
    switch (keyCode) {
    case kKeyBackspace:
    case kKeyTab:
    case kKeyReturn:
    case kKeyLeft:
    case kKeyRight:
    case kKeyDelete:
        return false;
    default:
        break;
    }
    if (keyCode >= 48 && keyCode <= 57)
        return false;
    if (keyCode == 46) {
        if (!currentText.contains(QLatin1Char('.')))
            return false;
        platform::beep();
        return true;
    }
    if (keyCode == 45)
        return !currentText.isEmpty();
    return true;
}

// Each marker of the table is replaced in any letter case, row by row in table order. An empty
// text returns at once.
QString fSQLFriendlyDecode(const QString& text) {
    if (text.isEmpty())
        return text;
    QString r = text;
    static const struct {
        const char* seq;
        const char* with;
    } table[] = {{"hEx27", "'"},  {"hEx22", "\""},  {"hEx3B", ";"},
                 {"hEEx27", "'"}, {"hEEx22", "\""}, {"hEEx3B", ";"}};
    for (const auto& row : table)
        r.replace(QLatin1String(row.seq), QLatin1String(row.with), Qt::CaseInsensitive);
    return r;
}

// The extension is compared without a point, in any letter case: "PNG" matches, but ".png" does
// not.
bool fIsAPicture(const QString& extension) {
    static const char* pictures[] = {"jpg", "jpeg", "png", "bmp", "gif"};
    for (const char* p : pictures)
        if (extension.compare(QLatin1String(p), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace mCodeBaseExt
