#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "controls/tooltip/WHtmlTip.h"
#include "platform/LayerTestHelpers.h"
#include "support/ActivationWatch.h"
#include "support/TestPrograms.h"

namespace {

const UINT kOpenCommand = 46101, kSaveCommand = 46102, kHelpText = 46110;

// A top-level window of the tests, shown without activation: an active one
// would be deactivated by the other tests' windows, and WM_ACTIVATEAPP hides
// the tip.
class Host {
public:
    Host(int x = 100, int y = 100, int w = 300, int h = 200) {
        wnd = CreateWindowExA(0, PlainClass(), "host", WS_POPUP, x, y, w, h, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
        EXPECT_NE(wnd, nullptr);
        ShowQuietly(wnd);
    }
    ~Host() { DestroyWindow(wnd); }
    HWND wnd;
};

void Pump(DWORD ms) {
    const DWORD start = GetTickCount();
    do {
        PumpMessages();
        Sleep(5);
    } while (GetTickCount() - start < ms);
}

bool Visible(const WHtmlTip& tip) { return tip.GetSafeHwnd() && IsWindowVisible(tip.GetSafeHwnd()); }

// ---- The cursor -----------------------------------------------------------------------
// The cursor and the screen are the display's, shared with the other test
// processes: they move the cursor too, and show their windows where ours
// are (the spot under the cursor was seen to be another process's window).
// A try during which either happened says nothing about the tip, and is
// made again.

// Whether this display lets a program place the cursor at all, tried at p
// (the test's own spot: a move elsewhere would only disturb the others);
// asked once.
bool CursorCanBePlacedAt(POINT p) {
    static const bool can = [p] {
        for (int i = 0; i < 20; ++i) {
            POINT now{};
            if (SetCursorPos(p.x, p.y) && GetCursorPos(&now) && now.x == p.x && now.y == p.y) return true;
            Sleep(10);
        }
        return false;
    }();
    return can;
}

// Above the other processes' ordinary windows (shown without activation).
void KeepOnTop(HWND wnd) {
    SetWindowPos(wnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The cursor is on p and p shows window.
bool SpotStillOurs(POINT p, HWND window) {
    POINT now{};
    return GetCursorPos(&now) && now.x == p.x && now.y == p.y && WindowFromPoint(p) == window;
}

bool PlaceCursorOn(POINT p, HWND window) {
    SetCursorPos(p.x, p.y);
    return SpotStillOurs(p, window);
}

// ---- Tools and settings (no window needed) ------------------------------------------

TEST(WHtmlTip, AddingAToolTwiceReplacesOnlyTheSameArea) {
    WHtmlTip tip;
    Host host;
    const RECT a{0, 0, 10, 10}, b{10, 0, 20, 10};
    tip.AddTool(host.wnd, "first", &a, 1);
    tip.AddTool(host.wnd, "second", &a, 2);
    ASSERT_NE(tip.GetTools(host.wnd), nullptr);
    ASSERT_EQ(tip.GetTools(host.wnd)->size(), 1u);
    EXPECT_STREQ(tip.GetTools(host.wnd)->at(0).text.GetString(), "second");
    EXPECT_EQ(tip.GetTools(host.wnd)->at(0).mask, 0);
    tip.AddTool(host.wnd, "third", &b, 3);
    EXPECT_EQ(tip.GetTools(host.wnd)->size(), 2u);

    tip.RemoveTool(host.wnd, &a);
    ASSERT_EQ(tip.GetTools(host.wnd)->size(), 1u);
    EXPECT_EQ(tip.GetTools(host.wnd)->at(0).id, 3);
    tip.AddTool(host.wnd, "fourth", &a, 4);
    tip.RemoveTool(host.wnd);
    EXPECT_EQ(tip.GetTools(host.wnd), nullptr);

    tip.AddTool(host.wnd, "again", nullptr, 5);
    tip.AddToolBar(host.wnd);
    tip.AddToolBar(host.wnd);
    EXPECT_EQ(tip.GetToolBarCount(), 1u);
    tip.RemoveAllTools();
    EXPECT_EQ(tip.GetTools(host.wnd), nullptr);
    EXPECT_EQ(tip.GetToolBarCount(), 0u);
}

TEST(WHtmlTip, SettersKeepTheirLimits) {
    WHtmlTip tip;
    // The rectangle shape until the balloon is switched on.
    EXPECT_EQ(tip.GetSize(WHtmlTip::kMarginX), 3);
    EXPECT_EQ(tip.GetSize(WHtmlTip::kMarginY), 1);
    EXPECT_EQ(tip.GetSize(WHtmlTip::kAnchorHeight), 0);
    tip.SetBalloon(true);
    const int balloon[7] = {16, 16, 12, 12, 12, 16, 16};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(tip.GetSize(i), balloon[i]) << i;
    tip.SetSize(WHtmlTip::kAnchorOffset, 30);
    EXPECT_EQ(tip.GetSize(WHtmlTip::kAnchorOffset), 30);
    tip.SetSize(8, 77);
    EXPECT_EQ(tip.GetSize(8), 77);
    tip.SetSize(9, 5);  // past the table: ignored
    EXPECT_EQ(tip.GetSize(9), 0);

    tip.SetTransparency(40);
    tip.SetTransparency(101);  // ignored
    EXPECT_EQ(tip.GetTransparency(), 40);

    EXPECT_TRUE(tip.HasBorder());
    tip.SetBorder(RGB(1, 2, 3), 0, 1);
    EXPECT_FALSE(tip.HasBorder());
    tip.SetBorder(static_cast<HBRUSH>(nullptr), 1, 1);
    EXPECT_FALSE(tip.HasBorder());

    EXPECT_EQ(tip.GetDelayTime(WHtmlTip::kAutoPop), 5000u);
    EXPECT_EQ(tip.GetDelayTime(WHtmlTip::kInitial), 500u);
    tip.SetDelayTime(WHtmlTip::kFadeOut, 120);
    EXPECT_EQ(tip.GetDelayTime(WHtmlTip::kFadeOut), 120u);
}

// ---- The window ---------------------------------------------------------------------

TEST(WHtmlTip, ShowTipAtShowsAtOnceAndNeverPops) {
    ActivationWatch watch;
    ASSERT_TRUE(watch.ok());
    Host host;
    WHtmlTip tip;
    ASSERT_TRUE(tip.Create(host.wnd, TRUE));
    tip.SetDelayTime(WHtmlTip::kAutoPop, 30);
    // The tip hides when the thread loses the activation: a try during which
    // another process took it says nothing.
    bool judged = false;
    for (int attempt = 0; attempt < 5 && !judged; ++attempt) {
        const int deactivations = watch.Deactivations();
        tip.ShowTipAt({400, 300}, "Hello <b>world</b>");
        const bool shownAtOnce = Visible(tip);
        const int state = tip.GetState();
        Pump(150);
        if (watch.Deactivations() != deactivations) continue;
        judged = true;
        EXPECT_TRUE(shownAtOnce);
        EXPECT_EQ(state, TipTimers::kShown);
        EXPECT_NE(tip.GetCurrentTool().behaviour & WHtmlTip::kNoAutoPop, 0);
        EXPECT_TRUE(Visible(tip)) << "popped down after the auto-pop time";
    }
    ASSERT_TRUE(judged) << "another process took the activation during every try";

    // Where it went: the default code 16 puts the anchor's apex on the point.
    RECT rect{};
    GetWindowRect(tip.GetSafeHwnd(), &rect);
    EXPECT_EQ(tip.GetLayout().code, 16);
    EXPECT_EQ(rect.left + tip.GetLayout().anchor.x, 400);
    EXPECT_EQ(rect.top + tip.GetLayout().anchor.y, 300);

    // The window's region is the tip's shape.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(tip.GetSafeHwnd(), region), ERROR);
    const RECT& body = tip.GetLayout().body;
    EXPECT_TRUE(PtInRegion(region, (body.left + body.right) / 2, (body.top + body.bottom) / 2));
    EXPECT_FALSE(PtInRegion(region, body.left, body.top)) << "rounded corner";
    // Code 16: the apex at the bottom, the base's left end above it.
    EXPECT_TRUE(PtInRegion(region, tip.GetLayout().anchor.x + 2, tip.GetLayout().anchor.y - 6)) << "anchor";
    EXPECT_FALSE(PtInRegion(region, tip.GetLayout().anchor.x + 10, tip.GetLayout().anchor.y - 6)) << "beside it";
    DeleteObject(region);
}

TEST(WHtmlTip, ToolTipAutoPopsAfterItsTime) {
    const POINT p{200, 150};
    if (!CursorCanBePlacedAt(p)) GTEST_SKIP() << "the cursor cannot be placed on this display";
    bool judged = false;
    for (int attempt = 0; attempt < 10 && !judged; ++attempt) {
        if (attempt) Sleep(50);
        Host host;
        KeepOnTop(host.wnd);
        WHtmlTip tip;
        ASSERT_TRUE(tip.Create(host.wnd, FALSE));
        tip.SetDelayTime(WHtmlTip::kAutoPop, 30);
        tip.SetDelayTime(WHtmlTip::kInitial, 0);
        tip.AddTool(host.wnd, "a tool");
        if (!PlaceCursorOn(p, host.wnd)) continue;
        MSG move{host.wnd, WM_MOUSEMOVE, 0, MAKELPARAM(100, 50), 0, p};
        tip.PreTranslateMessage(&move);
        if (!Visible(tip) && !SpotStillOurs(p, host.wnd)) continue;
        judged = true;
        ASSERT_TRUE(Visible(tip)) << "no tip where the cursor was placed";
        EXPECT_STREQ(tip.GetCurrentTool().text.GetString(), "a tool");
        // Bounded wait: a loaded machine may fire the timer late.
        for (int i = 0; i < 500 && Visible(tip); ++i) Pump(10);
        EXPECT_FALSE(Visible(tip));
        EXPECT_EQ(tip.GetState(), TipTimers::kHidden);
    }
    EXPECT_TRUE(judged) << "another process took the cursor or the spot under it during every try";
}

TEST(WHtmlTip, FadesInAndOutOnTheWindowsTimers) {
    ActivationWatch watch;
    ASSERT_TRUE(watch.ok());
    bool judged = false;
    // The tip hides when the thread loses the activation: a try during which
    // another process took it says nothing.
    for (int attempt = 0; attempt < 5 && !judged; ++attempt) {
        const int deactivations = watch.Deactivations();
        Host host;
        WHtmlTip tip;
        ASSERT_TRUE(tip.Create(host.wnd, TRUE));
        tip.SetTransparency(30);
        tip.SetDelayTime(WHtmlTip::kFadeIn, 10);
        tip.SetDelayTime(WHtmlTip::kFadeOut, 10);
        tip.ShowTipAt({300, 300}, "fading");
        const int firstState = tip.GetState();
        const int firstTransparency = tip.GetCurrentTransparency();
        const bool firstVisible = Visible(tip);
        for (int i = 0; i < 200 && tip.GetState() == TipTimers::kShowing; ++i) Pump(10);
        const int shownState = tip.GetState();
        const int shownTransparency = tip.GetCurrentTransparency();
        // A second tip waits for the first to fade out, then shows.
        tip.ShowTipAt({320, 320}, "next");
        const int hidingState = tip.GetState();
        for (int i = 0; i < 200 && tip.GetState() != TipTimers::kShown; ++i) Pump(10);
        if (watch.Deactivations() != deactivations) continue;
        judged = true;
        EXPECT_EQ(firstState, TipTimers::kShowing);
        EXPECT_EQ(firstTransparency, 100);
        EXPECT_TRUE(firstVisible);
        EXPECT_EQ(shownState, TipTimers::kShown);
        EXPECT_EQ(shownTransparency, 30);
        EXPECT_EQ(hidingState, TipTimers::kHiding);
        EXPECT_EQ(tip.GetState(), TipTimers::kShown);
        EXPECT_STREQ(tip.GetCurrentTool().text.GetString(), "next");
    }
    EXPECT_TRUE(judged) << "another process took the activation during every try";
}

TEST(WHtmlTip, ActivateAppHidesAndKeyDownHides) {
    Host host;
    WHtmlTip tip;
    ASSERT_TRUE(tip.Create(host.wnd, TRUE));
    tip.ShowTipAt({300, 300}, "tip");
    ASSERT_TRUE(Visible(tip));
    SendMessageA(tip.GetSafeHwnd(), WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_TRUE(Visible(tip));
    SendMessageA(tip.GetSafeHwnd(), WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_FALSE(Visible(tip));
    EXPECT_EQ(tip.GetState(), TipTimers::kHidden);

    tip.ShowTipAt({300, 300}, "tip");
    ASSERT_TRUE(Visible(tip));
    MSG key{host.wnd, WM_KEYDOWN, VK_SPACE, 0, 0, {}};
    EXPECT_FALSE(tip.PreTranslateMessage(&key));
    EXPECT_FALSE(Visible(tip));
}

TEST(WHtmlTip, FocusLossDestroysWhenArmed) {
    Host host;
    HWND other = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, host.wnd, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    WHtmlTip tip;
    ASSERT_TRUE(tip.Create(host.wnd, TRUE));
    tip.ShowTipAt({300, 300}, "tip");
    // Not armed: losing the focus keeps the window.
    SetFocus(tip.GetSafeHwnd());
    SendMessageA(tip.GetSafeHwnd(), WM_KILLFOCUS, reinterpret_cast<WPARAM>(other), 0);
    EXPECT_NE(tip.GetSafeHwnd(), nullptr);
    tip.SetCloseOnKillFocus(true);
    SetFocus(tip.GetSafeHwnd());
    SetFocus(other);
    EXPECT_EQ(tip.GetSafeHwnd(), nullptr);
    // Once: a new window stays after a focus loss.
    ASSERT_TRUE(tip.Create(host.wnd, TRUE));
    SendMessageA(tip.GetSafeHwnd(), WM_KILLFOCUS, 0, 0);
    EXPECT_NE(tip.GetSafeHwnd(), nullptr);
}

// ---- A click on a link ------------------------------------------------------------

const UINT kLinkMessage = WM_APP + 7;
const UINT kLoopDone = WM_APP + 8;

// The owner of a tip: counts the link messages it gets and ends its modal
// loop on kLoopDone.
class LinkOwner : public CWnd {
public:
    int links = 0;
    std::string target;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kLinkMessage) {
            ++links;
            target = reinterpret_cast<const char*>(wParam);
            return 0;
        }
        if (message == kLoopDone) {
            EndModalLoop(0);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

enum class Loop {
    kModal,     // the window layer's modal loop (PreTranslateMessage of the tree)
    kRelaying,  // a plain loop whose owner hands each message to the tip first
    kPlain,     // a plain loop that only dispatches
};

// Runs loop until the owner's kLoopDone is taken from the queue.
void RunLoop(Loop loop, LinkOwner& owner, WHtmlTip& tip) {
    if (loop == Loop::kModal) {
        owner.RunModalLoop();
        return;
    }
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == kLoopDone && msg.hwnd == owner.m_hWnd) break;
        if (loop == Loop::kRelaying && tip.PreTranslateMessage(&msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// The click goes to the links once, then the tip hides (or, armed to close
// on a focus loss, goes), whichever loop brings it.
TEST(WHtmlTip, ALinkClickIsHandledOnce) {
    struct Case {
        Loop loop;
        bool closeOnKillFocus;
        const char* name;
    } cases[] = {
        {Loop::kModal, false, "modal loop"},
        {Loop::kModal, true, "modal loop, closes on focus loss"},
        {Loop::kRelaying, false, "relaying loop"},
        {Loop::kRelaying, true, "relaying loop, closes on focus loss"},
        {Loop::kPlain, false, "plain loop"},
        {Loop::kPlain, true, "plain loop, closes on focus loss"},
    };
    ActivationWatch watch;
    ASSERT_TRUE(watch.ok());
    for (const Case& c : cases) {
        bool judged = false;
        // A focus loss to another process of the shared display closes an
        // armed tip before the click: such a try says nothing, and is made
        // again.
        for (int attempt = 0; attempt < 5 && !judged; ++attempt) {
            const int deactivations = watch.Deactivations();
            LinkOwner owner;
            ASSERT_TRUE(owner.CreateEx(0, PlainClass(), "owner", WS_POPUP, 100, 100, 300, 200, nullptr, nullptr));
            ShowQuietly(owner.m_hWnd);
            WHtmlTip tip;
            ASSERT_TRUE(tip.Create(owner.m_hWnd, TRUE)) << c.name;
            tip.SetCallbackMessage(owner.m_hWnd, kLinkMessage, 0);
            tip.ShowTipAt({250, 250}, "See <a msg=next>the next page</a>.");
            HWND tipWindow = tip.GetSafeHwnd();
            UpdateWindow(tipWindow);  // drawing places the links
            ASSERT_EQ(tip.GetDrawer().GetLinkAreas().size(), 1u) << c.name;
            if (c.closeOnKillFocus) {
                SetFocus(tipWindow);
                tip.SetCloseOnKillFocus(true);
                if (GetFocus() != tipWindow) continue;
            }
            const RECT link = tip.GetDrawer().GetLinkAreas()[0].rect;
            PostMessageA(tipWindow, WM_LBUTTONDOWN, MK_LBUTTON,
                         MAKELPARAM((link.left + link.right) / 2, (link.top + link.bottom) / 2));
            PostMessageA(owner.m_hWnd, kLoopDone, 0, 0);
            const bool quiet = watch.Deactivations() == deactivations;
            RunLoop(c.loop, owner, tip);
            // Hiding the tip that has the focus deactivates this program
            // itself; an armed tip gone without a link may have been closed
            // by another process taking the focus before the click.
            if (!quiet || (owner.links == 0 && !IsWindow(tipWindow))) continue;
            judged = true;
            EXPECT_EQ(owner.links, 1) << c.name;
            EXPECT_EQ(owner.target, "next") << c.name;
            EXPECT_EQ(tip.GetState(), TipTimers::kHidden) << c.name;
            if (c.closeOnKillFocus) {
                EXPECT_FALSE(IsWindow(tipWindow)) << c.name;
                EXPECT_EQ(tip.GetSafeHwnd(), nullptr) << c.name;
            } else {
                EXPECT_TRUE(IsWindow(tipWindow)) << c.name;
                EXPECT_FALSE(IsWindowVisible(tipWindow)) << c.name;
            }
            tip.SetCloseOnKillFocus(false);
            tip.DestroyWindow();
            owner.DestroyWindow();
        }
        EXPECT_TRUE(judged) << c.name << ": another process took the activation during every try";
    }
}

// ---- The picture -------------------------------------------------------------------

// The pixels of the tip's window, read back from its own surface.
class TipPicture {
public:
    explicit TipPicture(HWND wnd) : canvas_(Width(wnd), Height(wnd)) {
        HDC dc = GetDC(wnd);
        BitBlt(canvas_.dc(), 0, 0, canvas_.width(), canvas_.height(), dc, 0, 0, SRCCOPY);
        ReleaseDC(wnd, dc);
    }
    COLORREF At(int x, int y) const { return canvas_.At(x, y); }
    // Row y from x0 for n pixels: '#' where the colour is c, '.' elsewhere.
    std::string Row(int y, COLORREF c, int x0, int n) const {
        std::string out;
        for (int x = x0; x < x0 + n; ++x) out += canvas_.At(x, y) == c ? '#' : '.';
        return out;
    }
    std::string Column(int x, COLORREF c, int y0, int n) const {
        std::string out;
        for (int y = y0; y < y0 + n; ++y) out += canvas_.At(x, y) == c ? '#' : '.';
        return out;
    }

private:
    static int Width(HWND wnd) {
        RECT r{};
        GetWindowRect(wnd, &r);
        return r.right - r.left;
    }
    static int Height(HWND wnd) {
        RECT r{};
        GetWindowRect(wnd, &r);
        return r.bottom - r.top;
    }
    PixelCanvas canvas_;
};

std::string Hex(COLORREF c) {
    char text[16];
    snprintf(text, sizeof text, "0x%06lX", static_cast<unsigned long>(c));
    return text;
}

// The screen's colour at p (what a tip copies as its background).
COLORREF ScreenAt(POINT p) {
    HDC screen = GetDC(nullptr);
    const COLORREF c = GetPixel(screen, p.x, p.y);
    ReleaseDC(nullptr, screen);
    return c;
}

// Rectangle and balloon, with and without a shadow: the border frames the
// shape, the background fills the body and the anchor, the text lies
// inside its rectangle, and the shadow darkens what lay beside the tip.
TEST(WHtmlTip, ShownTipIsDrawnAsItsStyleSays) {
    const COLORREF kBorder = RGB(0, 0, 255), kBack = RGB(255, 255, 200), kText = RGB(200, 0, 0);
    struct Case {
        bool balloon;
        int shadow;  // offset x and y; 0: none
        const char* name;
    } cases[] = {
        {false, 0, "rectangle"},
        {false, 4, "rectangle with a shadow"},
        {true, 0, "balloon"},
        {true, 4, "balloon with a shadow"},
    };
    for (const Case& c : cases) {
        bool judged = false;
        for (int attempt = 0; attempt < 10 && !judged; ++attempt) {
            if (attempt) Sleep(50);
            Host host;
            KeepOnTop(host.wnd);
            UpdateWindow(host.wnd);
            Pump(20);
            WHtmlTip tip;
            ASSERT_TRUE(tip.Create(host.wnd, c.balloon)) << c.name;
            tip.SetColorBk(kBack);
            tip.SetBorder(kBorder, 1, 1);
            if (c.shadow) tip.SetShadow(c.shadow, c.shadow, 50, false);
            const POINT point{150, 250};
            const char* const text = "<font color=#C80000>Some text</font><br>and a second line";
            tip.ShowTipAt(point, text);
            const TipLayout& layout = tip.GetLayout();
            const RECT& b = layout.body;
            const RECT& t = layout.text;
            ASSERT_EQ(layout.code, 16) << c.name;
            const int midY = (b.top + b.bottom) / 2, midX = (b.left + b.right) / 2;
            // The body's last column and row.
            const int right = b.right - 1, bottom = b.bottom - 1;
            // Where the shadow is looked at, beside the body. The shadow
            // darkens the screen the tip copied when it showed: that must
            // be the host's face, not another window nor a tip's shadow
            // that had not yet gone from the screen. So: hide, wait for the
            // face there, show again.
            const POINT shadowAt{right + 1 + c.shadow / 2, midY + c.shadow};
            const COLORREF face = GetSysColor(COLOR_BTNFACE);
            if (c.shadow) {
                const POINT screenAt{layout.topLeft.x + shadowAt.x, layout.topLeft.y + shadowAt.y};
                tip.HideTip();
                bool clear = false;
                for (int i = 0; i < 50 && !clear; ++i) {
                    Pump(10);
                    clear = ScreenAt(screenAt) == face;
                }
                if (!clear) continue;
                tip.ShowTipAt(point, text);
            }
            UpdateWindow(tip.GetSafeHwnd());
            judged = true;
            const TipPicture p(tip.GetSafeHwnd());

            // Border at both ends of the middle row and column, the
            // background between them outside the text.
            EXPECT_EQ(Hex(p.At(b.left, midY)), Hex(kBorder)) << c.name;
            EXPECT_EQ(Hex(p.At(right, midY)), Hex(kBorder)) << c.name;
            EXPECT_EQ(Hex(p.At(midX, b.top)), Hex(kBorder)) << c.name;
            EXPECT_EQ(Hex(p.At(midX, bottom)), Hex(kBorder)) << c.name;
            EXPECT_EQ(p.Row(midY, kBack, b.left + 1, t.left - b.left - 1), std::string(t.left - b.left - 1, '#'))
                << c.name << ": the left margin";
            EXPECT_EQ(p.Column(midX, kBack, b.top + 1, t.top - b.top - 1), std::string(t.top - b.top - 1, '#'))
                << c.name << ": the top margin";

            // The text: in its colour, and nothing but the background and
            // the border outside its rectangle (the rounded corners aside).
            const int cornerX = tip.GetSize(WHtmlTip::kCornerWidth) / 2;
            const int cornerY = tip.GetSize(WHtmlTip::kCornerHeight) / 2;
            int inked = 0, strays = 0;
            for (int y = b.top + 1 + cornerY; y < bottom - cornerY; ++y)
                for (int x = b.left + 1 + cornerX; x < right - cornerX; ++x) {
                    const COLORREF q = p.At(x, y);
                    if (x >= t.left && x < t.right && y >= t.top && y < t.bottom)
                        inked += q == kText;
                    else
                        strays += q != kBack;
                }
            EXPECT_GT(inked, 10) << c.name << ": no text drawn";
            EXPECT_EQ(strays, 0) << c.name << ": drawn outside the text's rectangle";

            if (c.balloon) {
                // Code 16: the anchor hangs below the body, its apex on the
                // point; its inside is the background, framed by the border.
                const int y = (b.bottom + layout.window.bottom) / 2;
                const std::string border = p.Row(y, kBorder, b.left, layout.anchor.x + 16 - b.left);
                const std::string back = p.Row(y, kBack, b.left, layout.anchor.x + 16 - b.left);
                EXPECT_NE(border.find('#'), std::string::npos) << c.name << ": no border on the anchor " << border;
                EXPECT_NE(back.find('#'), std::string::npos) << c.name << ": no background in the anchor " << back;
                EXPECT_LT(border.find('#'), back.find('#')) << c.name << ": the anchor's edge comes first";
            } else {
                EXPECT_EQ(layout.window.bottom, b.bottom) << c.name << ": a rectangle has no anchor";
            }

            if (c.shadow) {
                // Beside the body, the shadow: about half of the face that
                // lay there at darkness 50.
                const COLORREF shade = p.At(shadowAt.x, shadowAt.y);
                for (int k = 0; k < 3; ++k) {
                    const int under = (face >> (8 * k)) & 0xFF, got = (shade >> (8 * k)) & 0xFF;
                    EXPECT_NEAR(got * 2, under, 3) << c.name << ": channel " << k << " of " << Hex(shade);
                }
            }
        }
        EXPECT_TRUE(judged) << c.name << ": another process's window lay over the spot during every try";
    }
}

TEST(WHtmlTip, IconHandleIsWrittenWithAllSixtyFourBits) {
    Host host;
    WHtmlTip tip;
    ASSERT_TRUE(tip.Create(host.wnd, FALSE));
    const HICON icon = reinterpret_cast<HICON>(static_cast<uintptr_t>(0x123456789ABCull));
    tip.ShowTipAt({200, 200}, "text", icon);
    const std::string text = tip.GetCurrentTool().text.GetString();
    EXPECT_EQ(text, "<table><tr><td><icon handle=0x123456789ABC></td><td>text</td></tr></table>");
    // The drawer reads the same number back.
    const size_t start = text.find("<icon ") + 1;
    const std::string tag = text.substr(start, text.find('>', start) - start);
    HtmlImageAttrs attrs;
    tip.GetDrawer().ReadImageAttributes(tag, 4, attrs);
    EXPECT_EQ(attrs.handle, static_cast<HANDLE>(icon));
}

// The need-text notification reaches the notify window, which may change the text.
LRESULT CALLBACK NotifyProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        auto* note = reinterpret_cast<HtmlTipNeedText*>(lParam);
        if (note->header.code == WHtmlTip::kNeedTextCode) {
            note->tool->text = "changed";
            return 0;
        }
    }
    return DefWindowProcA(wnd, message, wParam, lParam);
}

TEST(WHtmlTip, NeedTextNotificationMayChangeTheText) {
    Host host;
    SetWindowLongPtrA(host.wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&NotifyProc));
    WHtmlTip tip;
    ASSERT_TRUE(tip.Create(host.wnd, FALSE));
    tip.SetNotify(host.wnd);
    tip.ShowTipAt({200, 200}, "original");
    EXPECT_STREQ(tip.GetCurrentTool().text.GetString(), "changed");
    SetWindowLongPtrA(host.wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcA));
}

TEST(WHtmlTip, ToolbarButtonsAreFoundByHitTest) {
    Host host(50, 50, 400, 100);
    KeepOnTop(host.wnd);
    AfxInitCommonControls();
    HWND toolbar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | CCS_NORESIZE | CCS_NOPARENTALIGN,
                                   0, 0, 300, 40, host.wnd, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(toolbar, nullptr);
    SendMessageA(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    TBBUTTON buttons[2] = {};
    buttons[0].iBitmap = I_IMAGENONE;
    buttons[0].idCommand = kOpenCommand;
    buttons[0].fsState = TBSTATE_ENABLED;
    buttons[0].fsStyle = BTNS_BUTTON;
    buttons[1] = buttons[0];
    buttons[1].idCommand = kSaveCommand;
    SendMessageA(toolbar, TB_ADDBUTTONSA, 2, reinterpret_cast<LPARAM>(buttons));
    RECT second{};
    ASSERT_TRUE(SendMessageA(toolbar, TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second)));

    POINT p{(second.left + second.right) / 2, (second.top + second.bottom) / 2};
    const POINT client = p;
    ClientToScreen(toolbar, &p);
    if (!CursorCanBePlacedAt(p)) GTEST_SKIP() << "the cursor cannot be placed on this display";
    bool judged = false;
    for (int attempt = 0; attempt < 10 && !judged; ++attempt) {
        if (attempt) Sleep(50);
        WHtmlTip tip;
        ASSERT_TRUE(tip.Create(host.wnd, FALSE));
        tip.SetDelayTime(WHtmlTip::kInitial, 0);
        tip.AddToolBar(toolbar);
        if (!PlaceCursorOn(p, toolbar)) continue;
        MSG move{toolbar, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y), 0, p};
        tip.PreTranslateMessage(&move);
        if (!Visible(tip) && !SpotStillOurs(p, toolbar)) continue;
        judged = true;
        ASSERT_TRUE(Visible(tip)) << "no tip where the cursor was placed";
        EXPECT_EQ(tip.GetCurrentTool().id, static_cast<int>(kSaveCommand));
        EXPECT_STREQ(tip.GetCurrentTool().text.GetString(), "Save");
    }
    EXPECT_TRUE(judged) << "another process took the cursor or the spot under it during every try";
}

TEST(WHtmlTip, HelpTipFromAStringResource) {
    Host host;
    WHtmlTip tip;
    ASSERT_TRUE(tip.Create(host.wnd, TRUE));
    tip.ShowHelpTip({250, 250}, kHelpText);
    EXPECT_TRUE(Visible(tip));
    EXPECT_STREQ(tip.GetCurrentTool().text.GetString(), "A help text");
    tip.ShowHelpTip({250, 250}, kHelpText, 7, 32, 32);
    EXPECT_STREQ(tip.GetCurrentTool().text.GetString(),
                 "<table><tr><td><icon idres=7 width=32 height=32></td><td>A help text</td></tr></table>");
}

TEST(WHtmlTip, NoGdiGrowthOverAHundredShows) {
    Host host;
    WHtmlTip tip;
    ASSERT_TRUE(tip.Create(host.wnd, TRUE));
    tip.SetShadow(4, 4, 60, true, 5, 5);
    tip.SetTransparency(20);
    tip.SetDefaultBackgroundEffect(6, 5);
    auto round = [&](int i) {
        // When another test process's foreground window closes, wine
        // activates the topmost window in line, which can be this tip (on
        // Windows a tool window is passed over). Wine then leaves an active
        // window's placing to the window manager, and with none on the
        // test display each later show and hide waits 2 s for it.
        if (GetActiveWindow() == tip.GetSafeHwnd()) SetActiveWindow(host.wnd);
        tip.ShowTipAt({200 + i % 50, 200 + i % 30}, i % 2 ? "<b>bold</b> text" : "plain text");
        UpdateWindow(tip.GetSafeHwnd());
        PumpMessages();
    };
    round(0);
    EXPECT_TRUE(NoGdiGrowthOver([&] {
        for (int i = 1; i <= 100; ++i) round(i);
        tip.HideTip();
        PumpMessages();
    }));
}

// ---- The library's unload --------------------------------------------------------------

// A library that shows the help tip: its unload path (run by hand first,
// then by FreeLibrary through DllMain) leaves no tip window and no class
// behind, FreeLibrary really unloads it, and it loads and shows again.
TEST(WHtmlTip, LoadShowUnloadAndLoadAgain) {
    Host host;
    using ShowFn = HWND (*)(HWND, int, int, const char*);
    using UnloadingFn = void (*)();
    const std::string path = TestBinFolder() + "\\HtmlTipDll.dll";
    for (int load = 0; load < 2; ++load) {
        HMODULE dll = LoadLibraryA(path.c_str());
        ASSERT_NE(dll, nullptr) << load;
        auto show = reinterpret_cast<ShowFn>(reinterpret_cast<void*>(GetProcAddress(dll, "HtmlTipDllShow")));
        auto unloading =
            reinterpret_cast<UnloadingFn>(reinterpret_cast<void*>(GetProcAddress(dll, "HtmlTipDllUnloading")));
        ASSERT_TRUE(show && unloading);
        for (int round = 0; round < 2; ++round) {
            HWND tipWindow = show(host.wnd, 300, 300, "from the library");
            ASSERT_NE(tipWindow, nullptr) << load << round;
            EXPECT_TRUE(IsWindowVisible(tipWindow)) << load << round;
            // The class is the library's own.
            WNDCLASSA info{};
            EXPECT_TRUE(GetClassInfoA(dll, WHtmlTip::kClassName, &info)) << load << round;
            EXPECT_EQ(reinterpret_cast<HINSTANCE>(GetClassLongPtrA(tipWindow, GCLP_HMODULE)), dll);
            PumpMessages();
            unloading();
            EXPECT_FALSE(IsWindow(tipWindow)) << "a tip window outlived the unload " << load << round;
            EXPECT_FALSE(GetClassInfoA(dll, WHtmlTip::kClassName, &info)) << "the class stayed " << load << round;
        }
        // Left showing: FreeLibrary's own unload takes it away.
        HWND tipWindow = show(host.wnd, 300, 300, "left for the unload");
        ASSERT_NE(tipWindow, nullptr) << load;
        PumpMessages();
        ASSERT_TRUE(FreeLibrary(dll));
        EXPECT_EQ(GetModuleHandleA(path.c_str()), nullptr) << "the library stayed loaded " << load;
        EXPECT_FALSE(IsWindow(tipWindow)) << "a tip window outlived FreeLibrary " << load;
        PumpMessages();
    }
}

}  // namespace
