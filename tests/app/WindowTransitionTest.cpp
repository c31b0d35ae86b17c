/*
 * Tests the window transition call by putting a recording backend in place of the real one for
 * each test and restoring the previous backend afterwards. The recorder keeps every request the
 * call makes and every step it then runs on the transition. The tests check how effect and
 * direction names become request codes, that steps run as invoke, wait and release, that nothing
 * happens off the Mac, and when a refused transition is reported.
 */
#include "platform/ui/WindowTransition.h"
#include "app/mCodeBaseGlv.h"
#include "app/ui/mCodeBaseExtWindow.h"
#include "common/TestSupport.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Records what the program asks of the transition backend.
struct Recorded {
    std::vector<platform::TransitionRequest> requests;
    std::vector<QString> calls;
    // When true, the backend records the request but returns no transition.
    bool refuse = false;
};

class RecordingBackend : public platform::TransitionBackend {
public:
    // Holds a reference, so the fixture's Recorded must outlive the backend; TearDown replaces the
    // backend before the fixture goes.
    explicit RecordingBackend(Recorded& r) : m_r(r) {}
    std::unique_ptr<platform::WindowTransition>
    newTransition(const platform::TransitionRequest& req) override {
        m_r.requests.push_back(req);
        if (m_r.refuse)
            return nullptr;
        struct T : platform::WindowTransition {
            Recorded& r;
            explicit T(Recorded& rr) : r(rr) {}
            // Each step is recorded as text with its argument, so the order and the seconds can be
            // compared as strings.
            void invoke(double s) override { r.calls.push_back(QStringLiteral("invoke %1").arg(s)); }
            void wait(double s) override { r.calls.push_back(QStringLiteral("wait %1").arg(s)); }
            void release() override { r.calls.push_back(QStringLiteral("release")); }
        };
        return std::make_unique<T>(m_r);
    }

private:
    Recorded& m_r;
};

class WindowTransition : public testing::Test {
protected:
    // setTransitionBackend returns the backend it replaces, which is kept to be put back in
    // TearDown.
    void SetUp() override { m_old = platform::setTransitionBackend(std::make_unique<RecordingBackend>(rec)); }
    void TearDown() override { platform::setTransitionBackend(std::move(m_old)); }
    Recorded rec;
    QWidget window;

private:
    std::unique_ptr<platform::TransitionBackend> m_old;
};

} // namespace

// Names match whatever their case. Traced: "Cube" with "left" gives type 7, option 1, and the
// direction "Sideways" gives option 0. The duration 1 reaches both invoke and wait.
TEST_F(WindowTransition, NamesMapToTheServerCodes) {
    struct Case {
        const char* effect;
        const char* direction;
        int type;
        int option;
    } cases[] = {
        {"Flip", "Up", 9, 8},    {"warpfade", "DOWN", 5, 0}, {"Cube", "left", 7, 1},
        {"CUBE", "Right", 7, 2}, {"Zoom", "Up", 0, 8},       {"Flip", "Sideways", 9, 0},
    };
    for (const auto& c : cases) {
        // Cleared for each case so the single request and the three steps belong to this case.
        rec = Recorded{};
        mCodeBaseExt::sFXWindowTransition(QString::fromLatin1(c.effect), QString::fromLatin1(c.direction), 1,
                                          0, &window);
        ASSERT_EQ(rec.requests.size(), 1u) << c.effect;
        EXPECT_EQ(rec.requests[0].type, c.type) << c.effect;
        EXPECT_EQ(rec.requests[0].option, c.option) << c.direction;
        EXPECT_FALSE(rec.requests[0].hasBackground);
        EXPECT_FALSE(rec.requests[0].hasBackColor);
        EXPECT_EQ(rec.requests[0].window, &window);
        EXPECT_EQ(rec.calls, (std::vector<QString>{QStringLiteral("invoke 1"), QStringLiteral("wait 1"),
                                                   QStringLiteral("release")}));
    }
}

TEST_F(WindowTransition, OnlyOnMac) {
    // On "W", "L" or an empty platform no request is made, and nothing is shown even with the
    // report flag 1.
    for (const char* code : {"W", "L", ""}) {
        mCodeBaseGlv::SETpPlatform(QString::fromLatin1(code));
        mCodeBaseExt::sFXWindowTransition(QStringLiteral("Flip"), QStringLiteral("Up"), 1, 1, &window);
    }
    EXPECT_TRUE(rec.requests.empty());
    EXPECT_TRUE(testsupport::presenter().entries().empty());
}

TEST_F(WindowTransition, RefusedTransitionIsReportedOnlyWithFlagOne) {
    rec.refuse = true;
    // With flag 0 a refused transition is silent; with flag 1 it shows one warning box and beeps
    // once.
    mCodeBaseExt::sFXWindowTransition(QStringLiteral("Flip"), QStringLiteral("Up"), 1, 0, &window);
    EXPECT_TRUE(testsupport::presenter().entries().empty());
    mCodeBaseExt::sFXWindowTransition(QStringLiteral("Flip"), QStringLiteral("Up"), 1, 1, &window);
    ASSERT_EQ(testsupport::presenter().boxes().size(), 1u);
    EXPECT_EQ(testsupport::presenter().boxes()[0].text, QStringLiteral("CGS Transition Failed ..."));
    EXPECT_EQ(testsupport::presenter().boxes()[0].caption, QStringLiteral("WARNING:"));
    EXPECT_EQ(testsupport::presenter().beepCount(), 1);
}

TEST(WindowTransitionFade, DefaultBackendPlaysAndRestoresTheWindow) {
    // The program's own fade (the tests' reset puts an instant one in place), on the Mac,
    // whatever an earlier test left as the platform.
    platform::setTransitionBackend(nullptr);
    const QString platformCode = mCodeBaseGlv::GETpPlatform();
    mCodeBaseGlv::SETpPlatform(QStringLiteral("M"));
    QWidget w;
    w.show();
    mCodeBaseExt::sFXWindowTransition(QStringLiteral("Flip"), QStringLiteral("Up"), 0, 1, &w);
    EXPECT_DOUBLE_EQ(w.windowOpacity(), 1.0);
    EXPECT_TRUE(testsupport::presenter().entries().empty());
    mCodeBaseGlv::SETpPlatform(platformCode);
}
