#include "viewer/TabWidthEstimate.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

// The titles given, one by one, as the tab view builds its tabs: how many tabs are kept,
// the estimate at the end and the minimum width.
struct Outcome {
    int tabs = 0;
    int32_t estimate = 0;
    int32_t minimumWidth = 0;
};

Outcome fit(const QList<int>& titleLengths, int32_t width) {
    TabWidthEstimate e(width);
    Outcome o;
    for (int length : titleLengths) {
        const QString title(length, QLatin1Char('x'));
        if (o.tabs == 0) {
            e.sFirst(title);
        } else if (!e.fTryNext(title)) {
            break;
        }
        ++o.tabs;
    }
    o.estimate = e.E();
    o.minimumWidth = e.fMinimumWidth();
    return o;
}

} // namespace

TEST(TabWidthEstimate, KeepsTabsWhileTheEstimateFitsAndLeavesOutOnlyTheOneThatDoesNot) {
    const struct {
        QList<int> titles;
        int32_t width;
        Outcome expected;
    } cases[] = {
        // Two short titles: T = 14 then 30, E = 174.
        {{10, 12}, 400, {2, 174, 254}},
        // Tab 2 (T = 72, E = 417) does not fit; tabs 0 and 1 stay, with E over them (T = 38).
        {{20, 10, 30}, 400, {2, 220, 300}},
        // Tab 1 (E = 278) fits under 360 and stays; only tab 2 is left out.
        {{20, 20, 25}, 400, {2, 278, 358}},
        // A single item: no further tab is tried, E stays 0.
        {{50}, 400, {1, 0, 80}},
        // No item at all.
        {{}, 400, {0, 0, 80}},
        // A first title wider than the window keeps its tab; the next one is left out and
        // the minimum width is the window's own.
        {{80, 1}, 400, {1, 487, 400}},
        // A wider window takes more tabs; an estimate exactly at the limit still fits.
        {{10, 12, 30, 40}, 800, {4, 626, 706}},
        {{20, 22}, 330, {2, 290, 330}},
        {{20, 23}, 330, {1, 139, 219}},
    };
    for (const auto& c : cases) {
        const Outcome o = fit(c.titles, c.width);
        EXPECT_EQ(o.tabs, c.expected.tabs) << c.titles.size() << " titles, width " << c.width;
        EXPECT_EQ(o.estimate, c.expected.estimate) << c.titles.size() << " titles, width " << c.width;
        EXPECT_EQ(o.minimumWidth, c.expected.minimumWidth) << c.titles.size() << " titles, width " << c.width;
    }
}

TEST(TabWidthEstimate, CountsCharactersNotBytesOrDrawnWidths) {
    EXPECT_EQ(TabWidthEstimate::fCharacters(QStringLiteral("WWWW")), 4);
    EXPECT_EQ(TabWidthEstimate::fCharacters(QStringLiteral("iiii")), 4);
    EXPECT_EQ(TabWidthEstimate::fCharacters(QString::fromUtf8("caf\u00e9")), 4);
    EXPECT_EQ(TabWidthEstimate::fCharacters(QString::fromUtf8("a\U0001F600b")), 3);
    // 417.6 and 220.4 as whole numbers: the fraction is dropped.
    EXPECT_EQ(TabWidthEstimate::fEstimate(72), 417);
    EXPECT_EQ(TabWidthEstimate::fEstimate(38), 220);
}
