/*
 * Checks the message-box helpers and the system log against recording test doubles.
 * testsupport::presenter() records beeps and boxes in order and can run a callback while a box is
 * up, and testsupport::systemLog() collects the log lines. The kBoxes table drives each helper
 * under the platform codes "M" and "L", checking caption, text, icon, beep and the dock badge seen
 * while the box is shown. The platform code set through mCodeBaseGlv::SETpPlatform is shared state
 * that each case sets again before showing a box.
 */
#include "app/KestovaState.h"
#include "app/mCodeBaseExt.h"
#include "app/mCodeBaseGlv.h"
#include "app/mCodebaseStd.h"
#include "common/TestSupport.h"
#include "platform/DockBadge.h"

#include <QGuiApplication>
#include <QImage>
#include <gtest/gtest.h>

namespace {
// One helper with its expected beep, caption, box icon and dock badge.
struct BoxCase {
    const char* name;
    void (*show)(const QString&);
    bool beeps;
    const char* caption;
    platform::MessageIcon icon;
    platform::DockBadge badge;
};

const BoxCase kBoxes[] = {
    {"Std information", mCodebaseStd::sDisplayInformationMessage, false,
     "INFORMATION:", platform::MessageIcon::Note, platform::DockBadge::Note},
    {"Std warning", mCodebaseStd::sDisplayWarningMessage, false, "WARNING:", platform::MessageIcon::Caution,
     platform::DockBadge::Caution},
    {"Ext information", mCodeBaseExt::sDisplayInformationMessage, true,
     "INFORMATION:", platform::MessageIcon::Note, platform::DockBadge::Note},
    {"Ext warning", mCodeBaseExt::sDisplayWarningMessage, true, "WARNING:", platform::MessageIcon::Caution,
     platform::DockBadge::Caution},
    {"Ext debug", mCodeBaseExt::sDisplayDebugMessage, true, "DEBUG / TEST:", platform::MessageIcon::Caution,
     platform::DockBadge::Caution},
};
} // namespace

TEST(MessageBoxes, CaptionIconBeepAndBadgeOfEachBox) {
    for (const char* platformCode : {"M", "L"}) {
        for (const auto& c : kBoxes) {
            SCOPED_TRACE(std::string(c.name) + " on " + platformCode);
            mCodeBaseGlv::SETpPlatform(QString::fromLatin1(platformCode));
            auto& rec = testsupport::presenter();
            rec.clear();
            // The badge exists only while the box is up, so it is read inside onShow.
            platform::DockBadge badgeWhileUp = platform::DockBadge::None;
            rec.onShow = [&](const platform::MessageBoxSpec&) {
                badgeWhileUp = platform::currentDockBadge();
            };
            c.show(QStringLiteral("line one\rline two"));
            // The callback captures badgeWhileUp by reference, which dies with this iteration, so
            // it is removed at once.
            rec.onShow = nullptr;

            // Ext helpers record a beep entry before the box; Std helpers record only the box.
            ASSERT_EQ(rec.entries().size(), c.beeps ? 2u : 1u);
            if (c.beeps) {
                EXPECT_TRUE(rec.entries()[0].isBeep) << "the beep comes before the box";
            }
            const auto box = rec.boxes().at(0);
            EXPECT_EQ(box.caption, QString::fromLatin1(c.caption));
            EXPECT_EQ(box.text, QStringLiteral("line one\rline two"));
            EXPECT_EQ(box.icon, c.icon);
            const bool mac = QString::fromLatin1(platformCode) == QStringLiteral("M");
            // The badge shows only under "M"; under "L" the icon keeps no badge even while the box
            // is up.
            EXPECT_EQ(badgeWhileUp, mac ? c.badge : platform::DockBadge::None);
            EXPECT_EQ(platform::currentDockBadge(), platform::DockBadge::None)
                << "the icon is reset afterwards";
        }
    }
}

TEST(MessageBoxes, BadgeIsDrawnOverTheApplicationIconOnlyOnMac) {
    // A plain white 128 by 128 icon makes any drawn badge show up as a non-white pixel.
    QImage own(128, 128, QImage::Format_ARGB32);
    own.fill(Qt::white);
    platform::setApplicationIcon(QIcon(QPixmap::fromImage(own)));

    mCodeBaseGlv::SETpPlatform(QStringLiteral("M"));
    QImage during;
    testsupport::presenter().onShow = [&](const platform::MessageBoxSpec&) {
        during = QGuiApplication::windowIcon().pixmap(128, 128).toImage();
    };
    mCodebaseStd::sDisplayWarningMessage(QStringLiteral("x"));
    ASSERT_FALSE(during.isNull());
    // A pixel inside the badge area must change while a corner pixel stays white.
    EXPECT_NE(during.pixelColor(19, 32), QColor(Qt::white)) << "badge at (15,16)";
    EXPECT_EQ(during.pixelColor(5, 5), QColor(Qt::white));
    // Once the box is gone the icon is white again at the same pixel.
    EXPECT_EQ(QGuiApplication::windowIcon().pixmap(128, 128).toImage().pixelColor(19, 32), QColor(Qt::white));

    mCodeBaseGlv::SETpPlatform(QStringLiteral("W"));
    // Under "W" the icon must still be white at the badge point after the box.
    mCodebaseStd::sDisplayWarningMessage(QStringLiteral("x"));
    EXPECT_EQ(during.isNull(), false);
    EXPECT_EQ(QGuiApplication::windowIcon().pixmap(128, 128).toImage().pixelColor(19, 32), QColor(Qt::white));
    testsupport::presenter().onShow = nullptr;
}

TEST(MessageBoxes, EmptyTextShowsTheCaptionAlone) {
    // A null text still gives exactly one box, with empty text.
    mCodebaseStd::sDisplayInformationMessage(QString());
    ASSERT_EQ(testsupport::presenter().boxes().size(), 1u);
    EXPECT_TRUE(testsupport::presenter().boxes()[0].text.isEmpty());
}

TEST(SystemLog, ThresholdAndWarningBox) {
    struct Case {
        const char* threshold;
        int level;
        bool written;
        bool box;
    } cases[] = {
        {"90", 90, true, false},    {"90", 91, false, false},       {"90", 10, true, true},
        {"90", 11, true, false},    {"\"99\"", 1, false, false},    {"\"99\"", 0, true, true},
        {"\"99\"", -5, true, true}, {"99 levels", 99, true, false}, {"abc", 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.threshold) + " / " + std::to_string(c.level));
        // Resetting per case keeps one case's threshold from carrying into the next.
        AppState().resetState();
        testsupport::presenter().clear();
        // The log only grows, so a write shows as a size above the count taken before.
        const qsizetype before = testsupport::systemLog().size();
        AppState().SETpSystemLoggingLevel(QString::fromLatin1(c.threshold));
        mCodeBaseExt::sSystemLog(c.level, QStringLiteral("the message"), QStringLiteral("Kestova"));
        const bool written = testsupport::systemLog().size() > before;
        EXPECT_EQ(written, c.written);
        if (written) {
            // For level 10 the line is "Level: 10 - Kestova", then the separator, then the
            // message.
            EXPECT_EQ(testsupport::systemLog().last(), QStringLiteral("Level: %1 - Kestova").arg(c.level) +
                                                           mCodeBaseExt::fLogSeparator() +
                                                           QStringLiteral("the message"));
        }
        const auto boxes = testsupport::presenter().boxes();
        EXPECT_EQ(boxes.size(), c.box ? 1u : 0u);
        if (c.box && !boxes.empty()) {
            EXPECT_EQ(boxes[0].caption, QStringLiteral("WARNING:"));
            // For level 10 the text begins "Code: 10", then the scale line, then the message.
            EXPECT_EQ(boxes[0].text, QStringLiteral("Code: %1\nScale: 1 = Severe > 99 = Information Only\n"
                                                    "Message: the message")
                                         .arg(c.level));
            EXPECT_EQ(testsupport::presenter().beepCount(), 1);
        }
    }
}

TEST(SystemLog, DefaultThresholdWithQuotesGivesZero) {
    // The default threshold contains quotes, so its leading number is 0 and level 1 is above it;
    // nothing is logged.
    EXPECT_EQ(mCodeBaseExt::fLeadingNumber(AppState().GETpSystemLoggingLevel()), 0.0);
    mCodeBaseExt::sSystemLog(1, QStringLiteral("m"), QStringLiteral("s"));
    EXPECT_TRUE(testsupport::systemLog().isEmpty());
}
