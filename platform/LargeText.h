#pragma once

// The size from which a text is a long one, in every layer that treats long texts apart: its
// row is read and its body decoded on a worker, it is read into its document, written as RTF
// and compared there, while the GUI thread waits with user input held (timers and paints go
// on). A long note, and a dense one (a pasted table of a few hundred KB makes tens of
// thousands of paragraphs, which take as long to read as megabytes of prose); below it even
// the densest RTF reads in a few ms. Counted in the unit of what is measured: characters of a
// stored body or a text, bytes of RTF.

#include <QtGlobal>

namespace platform {

inline constexpr qsizetype kLargeText = qsizetype(64) << 10;

} // namespace platform
