/*
 * Drives the tooltip timer state machine without a window or real time: a fake host records the
 * timers it is asked to run, and the tests deliver the ticks by hand. A show request goes through
 * the machine, which calls back into the host to prepare, show, redraw or hide the tip. Each of
 * these except the preparation leaves a log entry, so one string comparison checks both the order
 * of the calls and the transparency at each step. Tests set the host's fields and the delay times
 * before the request or tick that reads them.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "controls/tooltip/TipTimers.h"

namespace {

// An injected timer: remembers which timers run and logs what the machine
// asks of the window; Fire delivers a tick of a running timer.
class FakeHost : public TipTimerHost {
public:
    TipTimers timers{*this};
    std::map<UINT, UINT> running;  // id -> ms
    std::vector<std::string> log;
    bool cursorMoved = false;
    int transparency = 0;
    int behaviour = 0;

    // Starting an id that already runs replaces its period, so there is at most one entry per id.
    void StartTimer(UINT id, UINT ms) override { running[id] = ms; }
    void StopTimer(UINT id) override { running.erase(id); }
    bool CursorMoved() override { return cursorMoved; }
    // Hands the tip's own settings back to the machine, so a test must set transparency and
    // behaviour before the tip is prepared.
    void PrepareTip() override { timers.SetTipValues(transparency, behaviour); }
    // The transparency is read during the call: "show@100" means the machine had already set 100
    // when it asked for the window.
    void ShowTipWindow() override { log.push_back("show@" + std::to_string(timers.Transparency())); }
    void Redraw() override { log.push_back("redraw@" + std::to_string(timers.Transparency())); }
    void HideTipWindow() override { log.push_back("hide"); }
    void HideTipNow() override { log.push_back("hide-now"); }

    bool Running(UINT id) const { return running.count(id) != 0; }
    // False when the timer is not running (a tick that cannot come).
    bool Fire(UINT id) {
        if (!Running(id)) return false;
        // The tick does not remove the timer; it repeats until the machine stops it. The "while
        // (Fire(...))" loops below therefore end only because the machine calls StopTimer.
        timers.OnTimer(id);
        return true;
    }
    std::string Log() const {
        std::string out;
        for (const auto& s : log) out += (out.empty() ? "" : " ") + s;
        return out;
    }
};

TEST(TipTimers, ImmediateShowStartsAutoPop) {
    FakeHost host;
    host.timers.RequestShow(false, true);
    EXPECT_EQ(host.Log(), "show@0");
    EXPECT_EQ(host.timers.State(), TipTimers::kShown);
    ASSERT_TRUE(host.Running(TipTimers::kAutoPopTimer));
    EXPECT_EQ(host.running[TipTimers::kAutoPopTimer], 5000u);
    // Auto-pop without a fade-out hides at once.
    EXPECT_TRUE(host.Fire(TipTimers::kAutoPopTimer));
    EXPECT_EQ(host.Log(), "show@0 hide");
    EXPECT_EQ(host.timers.State(), TipTimers::kHidden);
    // The auto-pop timer must be stopped too, or it would tick again on a hidden tip.
    EXPECT_TRUE(host.running.empty());
}

TEST(TipTimers, NoAutoPopBehaviourNeverPops) {
    FakeHost host;
    host.behaviour = TipTimers::kNoAutoPop;
    host.timers.RequestShow(false, true);
    EXPECT_EQ(host.timers.State(), TipTimers::kShown);
    EXPECT_FALSE(host.Running(TipTimers::kAutoPopTimer));
}

TEST(TipTimers, DelayedShowWaitsAndChecksTheCursor) {
    FakeHost host;
    // The first argument asks for the show delay, the second marks a request at a point.
    host.timers.RequestShow(true, false);
    EXPECT_TRUE(host.log.empty());
    ASSERT_TRUE(host.Running(TipTimers::kShowTimer));
    EXPECT_EQ(host.running[TipTimers::kShowTimer], 500u);
    EXPECT_TRUE(host.Fire(TipTimers::kShowTimer));
    EXPECT_EQ(host.Log(), "show@0");
    EXPECT_FALSE(host.Running(TipTimers::kShowTimer));

    FakeHost moved;
    moved.timers.RequestShow(true, false);
    // Set after the request, so it is the check made at the tick that drops the tip.
    moved.cursorMoved = true;
    EXPECT_TRUE(moved.Fire(TipTimers::kShowTimer));
    EXPECT_TRUE(moved.log.empty());
    EXPECT_EQ(moved.timers.State(), TipTimers::kHidden);
    EXPECT_TRUE(moved.running.empty());

    // A request at a point ignores the cursor.
    FakeHost atPoint;
    atPoint.cursorMoved = true;
    atPoint.timers.RequestShow(true, true);
    EXPECT_TRUE(atPoint.Fire(TipTimers::kShowTimer));
    EXPECT_EQ(atPoint.Log(), "show@0");
}

TEST(TipTimers, ZeroShowDelayShowsAtOnce) {
    FakeHost host;
    host.timers.SetDelayTime(3, 0);
    host.timers.RequestShow(true, false);
    EXPECT_EQ(host.Log(), "show@0");
}

TEST(TipTimers, FadeInStepsDownToTheTipsTransparency) {
    FakeHost host;
    host.transparency = 30;
    host.timers.SetDelayTime(4, 40);
    host.timers.RequestShow(false, true);
    EXPECT_EQ(host.timers.State(), TipTimers::kShowing);
    EXPECT_EQ(host.running[TipTimers::kFadeInTimer], 40u);
    // The auto-pop time must not run during the fade; it starts once the tip is fully shown.
    EXPECT_FALSE(host.Running(TipTimers::kAutoPopTimer));
    while (host.Fire(TipTimers::kFadeInTimer)) {
    }
    // Each tick takes off 20. From 40 the next step would be 20, past the tip's 30, so the fade
    // ends on exactly 30.
    EXPECT_EQ(host.Log(), "show@100 redraw@80 redraw@60 redraw@40 redraw@30");
    EXPECT_EQ(host.timers.State(), TipTimers::kShown);
    EXPECT_TRUE(host.Running(TipTimers::kAutoPopTimer));
}

TEST(TipTimers, FadeInSwitchedOffShowsAtOnce) {
    FakeHost host;
    host.timers.SetDelayTime(4, 40);
    // The 40 ms delay stays set; the switch alone makes the show skip the fade.
    host.timers.EnableFadeIn(false);
    host.timers.RequestShow(false, true);
    EXPECT_EQ(host.Log(), "show@0");
    EXPECT_EQ(host.timers.State(), TipTimers::kShown);
}

TEST(TipTimers, FadeOutStepsUpAndHides) {
    FakeHost host;
    host.timers.SetDelayTime(5, 30);
    host.timers.RequestShow(false, true);
    EXPECT_TRUE(host.Fire(TipTimers::kAutoPopTimer));
    EXPECT_EQ(host.timers.State(), TipTimers::kHiding);
    EXPECT_EQ(host.running[TipTimers::kFadeOutTimer], 30u);
    while (host.Fire(TipTimers::kFadeOutTimer)) {
    }
    // 80 is above 79: straight to 100 and hidden.
    EXPECT_EQ(host.Log(), "show@0 redraw@20 redraw@40 redraw@60 hide");
    EXPECT_EQ(host.timers.State(), TipTimers::kHidden);
    EXPECT_EQ(host.timers.Transparency(), 100);
}

TEST(TipTimers, ShowWhileFadingOutWaitsForTheHide) {
    struct Case {
        bool delayed;
        const char* after;  // the log after the fade-out ends
    } cases[] = {
        {false, "show@0 redraw@20 redraw@40 redraw@60 hide show@0"},
        {true, "show@0 redraw@20 redraw@40 redraw@60 hide"},
    };
    for (const auto& c : cases) {
        FakeHost host;
        host.timers.SetDelayTime(5, 30);
        host.timers.RequestShow(false, true);
        // A new tip while one is shown: the shown one fades out first.
        host.timers.RequestShow(c.delayed, false);
        EXPECT_EQ(host.timers.State(), TipTimers::kHiding) << c.delayed;
        EXPECT_TRUE(host.timers.ShowPending()) << c.delayed;
        // The show delay is not counted during the fade-out: its timer starts only when the old
        // tip has gone, as checked after the loop.
        EXPECT_FALSE(host.Running(TipTimers::kShowTimer)) << c.delayed;
        while (host.Fire(TipTimers::kFadeOutTimer)) {
        }
        EXPECT_EQ(host.Log(), c.after) << c.delayed;
        EXPECT_FALSE(host.timers.ShowPending()) << c.delayed;
        EXPECT_EQ(host.Running(TipTimers::kShowTimer), c.delayed) << c.delayed;
        if (c.delayed) {
            EXPECT_TRUE(host.Fire(TipTimers::kShowTimer));
            EXPECT_EQ(host.log.back(), "show@0");
        }
    }
}

TEST(TipTimers, ShowWhileShownWithoutFadeOutReplacesAtOnce) {
    FakeHost host;
    host.timers.RequestShow(false, true);
    host.timers.RequestShow(false, true);
    // With the default fade-out of 0, the hide and the new show both happen inside the second
    // request, with no tick.
    EXPECT_EQ(host.Log(), "show@0 hide show@0");
    EXPECT_EQ(host.timers.State(), TipTimers::kShown);
}

TEST(TipTimers, HideNowStopsEverythingAndDropsAPendingShow) {
    FakeHost host;
    host.timers.SetDelayTime(5, 30);
    host.timers.RequestShow(false, true);
    host.timers.RequestShow(false, true);
    ASSERT_TRUE(host.timers.ShowPending());
    host.timers.HideNow();
    // No redraws and no second show: the fade-out is cut short and the waiting request is lost.
    EXPECT_EQ(host.Log(), "show@0 hide-now");
    EXPECT_EQ(host.timers.State(), TipTimers::kHidden);
    EXPECT_FALSE(host.timers.ShowPending());
    EXPECT_TRUE(host.running.empty());
}

TEST(TipTimers, DelayTimes) {
    FakeHost host;
    TipTimers& t = host.timers;
    EXPECT_EQ(t.GetDelayTime(2), 5000u);
    EXPECT_EQ(t.GetDelayTime(3), 500u);
    EXPECT_EQ(t.GetDelayTime(4), 0u);
    EXPECT_EQ(t.GetDelayTime(5), 0u);
    t.SetDelayTime(2, 1234);
    t.SetDelayTime(9, 77);  // not a delay: ignored
    EXPECT_EQ(t.GetDelayTime(2), 1234u);
    // An unknown index reads as 0, the same as a fade that is not set, so 0 does not tell the two
    // apart.
    EXPECT_EQ(t.GetDelayTime(9), 0u);
}

}  // namespace
