#pragma once

#include <QString>
#include <cstdint>

// How many item tabs fit across a tab view: the captions are not measured but estimated,
// 5.8 pixels per character with an allowance of 4 characters per tab, against the window's
// width less a margin of 40 pixels. The first tab is always kept; each further tab is kept
// while the running estimate over all kept tabs fits, and the first one that does not fit
// ends the row (only that tab is left out).
//
// The estimate E starts at 0 and is computed again for every further tab tried; after a
// tab that did not fit, it is the estimate over the tabs kept. The window's minimum width
// is then E + 80, or the window's width when that is smaller.
class TabWidthEstimate {
public:
    static constexpr int32_t kAllowance = 4;
    static constexpr double kPixelsPerCharacter = 5.8;
    static constexpr int32_t kMargin = 40;
    static constexpr int32_t kMinimumWidthExtra = 80;

    explicit TabWidthEstimate(int32_t width) : m_width(width) {}

    // The first tab: it is always kept and starts the running total; E stays as it is.
    void sFirst(const QString& title);
    // A further tab: true when it fits beside the tabs kept so far (it is then counted);
    // false when it does not (it is not counted, and no further tab is to be tried).
    bool fTryNext(const QString& title);

    // The estimate in pixels of `characters` characters, as a whole number (fraction dropped).
    static int32_t fEstimate(int64_t characters);
    // The characters of a title (a pair of surrogates counts once).
    static int64_t fCharacters(const QString& title);

    int32_t E() const { return m_estimate; }
    int64_t T() const { return m_total; }
    int32_t fMinimumWidth() const;

private:
    int32_t m_width;
    int64_t m_total = 0;
    int32_t m_estimate = 0;
};
