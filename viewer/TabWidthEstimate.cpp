/*
 * Estimates tab widths by counting characters rather than measuring text. sFirst sets the running
 * total, each fTryNext estimates the total with one more tab and counts that tab only if it fits,
 * and fMinimumWidth reads the last estimate.
 */
#include "viewer/TabWidthEstimate.h"

#include <limits>

void TabWidthEstimate::sFirst(const QString& title) {
    m_total = fCharacters(title) + kAllowance;
}

// With width 200 the limit is 160; kept tabs totalling 20 characters plus a title of 5 (9 with the
// allowance) estimate 29 × 5.8 = 168, which does not fit, so E falls back to 116.
bool TabWidthEstimate::fTryNext(const QString& title) {
    const int64_t tab = fCharacters(title) + kAllowance;
    m_estimate = fEstimate(m_total + tab);
    if (static_cast<int64_t>(m_width) - kMargin < m_estimate) {
        // The tab does not fit: the tabs kept so far stay, and so does their estimate.
        m_estimate = fEstimate(m_total);
        return false;
    }
    m_total += tab;
    return true;
}

int32_t TabWidthEstimate::fEstimate(int64_t characters) {
    const double pixels = static_cast<double>(characters) * kPixelsPerCharacter;
    // Saturates, since casting a double beyond the int32 range to int32 is undefined.
    if (pixels >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(pixels);
}

int64_t TabWidthEstimate::fCharacters(const QString& title) {
    int64_t n = 0;
    for (qsizetype i = 0; i < title.size(); ++i) {
        // A lone surrogate still counts as one character.
        if (title.at(i).isHighSurrogate() && i + 1 < title.size() && title.at(i + 1).isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

int32_t TabWidthEstimate::fMinimumWidth() const {
    // Summed in 64 bits so an E near the int32 maximum cannot overflow.
    const int64_t wanted = static_cast<int64_t>(m_estimate) + kMinimumWidthExtra;
    return m_width < wanted ? m_width : static_cast<int32_t>(wanted);
}
