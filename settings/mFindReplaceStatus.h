#pragma once

#include <QString>
#include <cstdint>

// What the find and replace window tells the user about a run.
namespace mFindReplaceStatus {

// A run needs a find text and a replacement, each at least one character (blanks count).
bool fCanRun(const QString& findText, const QString& replacement);

// The status line after a run that rewrote n items: "Records Updated: n"; "No Match Found
// ..." when none held the text; a failure text when the run failed (n below 0).
QString fStatusText(int32_t n);

// The status line while a run goes on: "Searching Items: searched of total ...", or
// "Searching Items ..." before the count is known (total 0).
QString fProgressText(int64_t searched, int64_t total);

// The warning after a failed run (followed by `whyFailed`, the store's text that says why,
// when it gave one), and the one when an open item editor could not save its edit (the run
// is then not made).
QString fFailureWarning(const QString& whyFailed = {});
QString fUnsavedEditWarning();

} // namespace mFindReplaceStatus
