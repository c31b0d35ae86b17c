/*
 * Makes every text the find and replace window shows about a run: whether it may start, its status
 * line while it runs and after it ends, and its two warnings, whose lines are joined by CR.
 */
#include "settings/mFindReplaceStatus.h"

namespace mFindReplaceStatus {

bool fCanRun(const QString& findText, const QString& replacement) {
    return !findText.isEmpty() && !replacement.isEmpty();
}

QString fStatusText(int32_t n) {
    if (n < 0)
        return QStringLiteral("Find and Replace Failed ...");
    if (n == 0)
        return QStringLiteral("No Match Found ...");
    return QStringLiteral("Records Updated: ") + QString::number(n);
}

QString fProgressText(int64_t searched, int64_t total) {
    // A total of 0 or less, such as the (0, 0) that sSetRunning passes as a run starts, gives the
    // line without counts.
    if (total <= 0)
        return QStringLiteral("Searching Items ...");
    return QStringLiteral("Searching Items: ") + QString::number(searched) + QStringLiteral(" of ") +
           QString::number(total) + QStringLiteral(" ...");
}

QString fFailureWarning(const QString& whyFailed) {
    QString text = QStringLiteral("Find and Replace Failed ...") + QLatin1Char('\r') +
                   QStringLiteral("The Vault Refused a Change: No Item Was Altered ...");
    // The store's reason is added, as a third line, only when the store gave one.
    if (!whyFailed.isEmpty())
        text += QLatin1Char('\r') + whyFailed;
    return text;
}

QString fUnsavedEditWarning() {
    return QStringLiteral("Find and Replace Not Run ...") + QLatin1Char('\r') +
           QStringLiteral("An Item Being Edited Could Not Be Saved ...");
}

} // namespace mFindReplaceStatus
