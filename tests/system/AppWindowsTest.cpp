#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/Afx.h"
#include "support/PixelCanvas.h"
#include "system/AppWindows.h"

namespace {

// Messages the test window's procedure saw, by number.
std::map<UINT, int> g_dispatched;

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT || message == WM_TIMER || message >= WM_USER) {
        ++g_dispatched[message];
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

const char* CountingClass() {
    static const char* name = [] {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = CountingProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "DvtCountingWindow";
        RegisterClassA(&wc);
        return "DvtCountingWindow";
    }();
    return name;
}

// A hidden top-level window that owns nothing else: no paint of its own.
class TestWindow {
public:
    explicit TestWindow(DWORD style = WS_OVERLAPPEDWINDOW, const char* title = "", HWND parent = nullptr,
                        const char* className = nullptr, RECT rect = {40, 40, 240, 140}) {
        window_ = CreateWindowExA(0, className ? className : CountingClass(), title, style, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, parent, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    }
    ~TestWindow() {
        if (window_ != nullptr) DestroyWindow(window_);
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    HWND get() const { return window_; }

private:
    HWND window_;
};

void DrainQueue() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// Messages of number message left in window's queue (taken off to count).
int Remaining(HWND window, UINT message) {
    int n = 0;
    MSG msg;
    while (PeekMessageA(&msg, window, message, message, PM_REMOVE)) ++n;
    return n;
}

TEST(PumpPendingMessages, RemovalOrderAndLimits) {
    using Posts = std::vector<std::pair<UINT, int>>;
    struct Case {
        const char* note;
        bool keepPaint;
        Posts posts;
        Posts remaining;   // left in the queue afterwards
        Posts dispatched;  // seen by the window procedure
        int count;
    };
    const UINT kKey = WM_KEYDOWN, kMove = WM_MOUSEMOVE, kUser = WM_USER + 5, kLow = WM_SIZE;
    const Case cases[] = {
        {"input of every range goes undispatched", false, {{kKey, 150}, {kMove, 20}, {kUser, 3}},
         {{kKey, 0}, {kMove, 0}, {kUser, 0}}, {{kUser, 0}}, 173},
        {"at most 100 of 0 to 14", false, {{kLow, 120}}, {{kLow, 20}}, {}, 100},
        {"300 in all: the range above WM_TIMER gets what is left", false, {{kKey, 250}, {kUser, 100}},
         {{kKey, 0}, {kUser, 50}}, {{kUser, 0}}, 300},
        {"300 in all within one range", false, {{kKey, 350}}, {{kKey, 50}}, {}, 300},
        {"paint and timer dispatched after the input", false, {{WM_PAINT, 5}, {WM_TIMER, 5}, {kKey, 3}},
         {{WM_PAINT, 0}, {WM_TIMER, 0}, {kKey, 0}}, {{WM_PAINT, 5}, {WM_TIMER, 5}}, 13},
        {"keep-paint leaves paint and timer queued", true, {{WM_PAINT, 5}, {WM_TIMER, 5}, {kKey, 3}},
         {{WM_PAINT, 5}, {WM_TIMER, 5}, {kKey, 0}}, {{WM_PAINT, 0}, {WM_TIMER, 0}}, 3},
        {"paint below 400, timer below 500", false, {{kKey, 300}, {WM_PAINT, 150}, {WM_TIMER, 150}},
         {{kKey, 0}, {WM_PAINT, 50}, {WM_TIMER, 50}}, {{WM_PAINT, 100}, {WM_TIMER, 100}}, 500},
    };
    TestWindow window;
    ASSERT_NE(window.get(), nullptr);
    for (const Case& c : cases) {
        DrainQueue();
        g_dispatched.clear();
        for (const auto& [message, n] : c.posts)
            for (int i = 0; i < n; ++i) ASSERT_TRUE(PostMessageA(window.get(), message, 0, 0)) << c.note;
        EXPECT_EQ(PumpPendingMessages(c.keepPaint, window.get()), c.count) << c.note;
        for (const auto& [message, n] : c.dispatched) EXPECT_EQ(g_dispatched[message], n) << c.note << " " << message;
        for (const auto& [message, n] : c.remaining) EXPECT_EQ(Remaining(window.get(), message), n) << c.note << " " << message;
    }
    DrainQueue();
}

TEST(PumpPendingMessages, LeavesOtherWindowsMessages) {
    TestWindow mine, other;
    DrainQueue();
    for (int i = 0; i < 10; ++i) PostMessageA(other.get(), WM_KEYDOWN, 0, 0);
    PostMessageA(mine.get(), WM_KEYDOWN, 0, 0);
    EXPECT_EQ(PumpPendingMessages(false, mine.get()), 1);
    EXPECT_EQ(Remaining(other.get(), WM_KEYDOWN), 10);
    // Without a window, the whole thread's queue.
    for (int i = 0; i < 10; ++i) PostMessageA(other.get(), WM_KEYDOWN, 0, 0);
    PostThreadMessageA(GetCurrentThreadId(), WM_USER, 0, 0);
    EXPECT_EQ(PumpPendingMessages(true, nullptr), 11);
    EXPECT_EQ(Remaining(nullptr, 0), 0);
}

TEST(AppWindows, MainWindowFocusAndMdiChild) {
    // Only a thread with a framework thread object has a main window.
    CWinThread* thread = AfxAttachCurrentThread();
    ASSERT_NE(thread, nullptr);
    TestWindow main(WS_OVERLAPPEDWINDOW | WS_VISIBLE, "Main");
    thread->SetMainWnd(main.get());
    EXPECT_EQ(GetAppMainWnd(), main.get());
    EXPECT_EQ(GetTopMdiChild(), nullptr);
    EXPECT_FALSE(IsMdiChildMaximized());

    CLIENTCREATESTRUCT client = {};
    HWND mdi = CreateWindowExA(0, "MDIClient", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 100, 60, main.get(), nullptr,
                               GetModuleHandleA(nullptr), &client);
    ASSERT_NE(mdi, nullptr);
    TestWindow child(WS_CHILD | WS_VISIBLE | WS_CAPTION, "", mdi, nullptr, RECT{0, 0, 50, 40});
    EXPECT_EQ(GetTopMdiChild(), child.get());
    ShowWindow(child.get(), SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsWindowMaximized(child.get()));
    EXPECT_FALSE(IsMdiChildMaximized()) << "an empty title never counts as maximised";
    SetWindowTextA(child.get(), "Program");
    EXPECT_TRUE(IsMdiChildMaximized());
    ShowWindow(child.get(), SW_SHOWNORMAL);
    EXPECT_FALSE(IsMdiChildMaximized());

    SetFocus(child.get());
    ASSERT_EQ(GetFocus(), child.get());
    EXPECT_TRUE(IsFocusInMainWnd());
    TestWindow elsewhere(WS_OVERLAPPEDWINDOW | WS_VISIBLE, "Elsewhere");
    SetFocus(elsewhere.get());
    ASSERT_EQ(GetFocus(), elsewhere.get());
    EXPECT_FALSE(IsFocusInMainWnd());

    thread->SetMainWnd(nullptr);
    DestroyWindow(mdi);
}

TEST(AppWindows, MissingWindowsDoNothing) {
    EXPECT_FALSE(IsWindowMaximized(nullptr));
    EXPECT_EQ(FitWindowToText(nullptr, 10, false), 0);
    EXPECT_FALSE(SetBoldFont(nullptr));
    CenterWindowOnDesktop(nullptr);
    MoveWindowOffScreen(nullptr);
    ForceForegroundWindow(nullptr);
    TrackCaptureInside(nullptr, POINT{0, 0});
    CWnd empty;
    TrackCaptureInside(&empty, POINT{0, 0});
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST(AppWindows, FitWindowToTextKeepsTheChosenEdge) {
    TestWindow parent(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    TestWindow label(WS_CHILD | WS_VISIBLE, "Some label text", parent.get(), "Static", RECT{50, 20, 250, 40});
    auto font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    SendMessageA(label.get(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    RECT text = {};
    DrawTextA(dc, "Some label text", -1, &text, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteDC(dc);
    const int expected = text.right - text.left + 8;

    auto placed = [&] {
        RECT r;
        GetWindowRect(label.get(), &r);
        MapWindowPoints(nullptr, parent.get(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    EXPECT_EQ(FitWindowToText(CWnd::FromHandle(label.get()), 8, false), expected);
    RECT r = placed();
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.right - r.left, expected);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.bottom, 40);

    const int right = r.right;
    EXPECT_EQ(FitWindowToText(CWnd::FromHandle(label.get()), 40, true), expected + 32);
    r = placed();
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.right - r.left, expected + 32);
}

TEST(AppWindows, CentreAndOffScreen) {
    TestWindow window(WS_POPUP | WS_VISIBLE, "", nullptr, nullptr, RECT{0, 0, 200, 100});
    CenterWindowOnDesktop(window.get());
    RECT desktop, r;
    GetWindowRect(GetDesktopWindow(), &desktop);
    GetWindowRect(window.get(), &r);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_LE(abs((r.left + r.right) - (desktop.left + desktop.right)), 1);
    EXPECT_LE(abs((r.top + r.bottom) - (desktop.top + desktop.bottom)), 1);

    const RECT before = r;
    MoveWindowOffScreen(window.get());
    GetWindowRect(window.get(), &r);
    EXPECT_EQ(r.left, before.left + 0x4000);
    EXPECT_EQ(r.top, before.top + 0x4000);

    TestWindow parent(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    TestWindow child(WS_CHILD | WS_VISIBLE, "", parent.get(), nullptr, RECT{7, 9, 30, 30});
    MoveWindowOffScreen(child.get());
    GetWindowRect(child.get(), &r);
    MapWindowPoints(nullptr, parent.get(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 7 + 0x4000);
    EXPECT_EQ(r.top, 9 + 0x4000);
}

TEST(AppWindows, ForceForegroundWindowActivatesAndFocuses) {
    TestWindow first(WS_OVERLAPPEDWINDOW | WS_VISIBLE, "First");
    TestWindow second(WS_OVERLAPPEDWINDOW | WS_VISIBLE, "Second");
    // The display is shared with other test processes: a try during which
    // one of their windows came to the front says nothing and is made again.
    auto ours = [](HWND wnd) {
        DWORD process = 0;
        GetWindowThreadProcessId(wnd, &process);
        return wnd != nullptr && process == GetCurrentProcessId();
    };
    bool judged = false;
    for (int attempt = 0; attempt < 5 && !judged; ++attempt) {
        SetForegroundWindow(second.get());
        if (GetForegroundWindow() != second.get()) continue;
        ForceForegroundWindow(first.get());
        const HWND foreground = GetForegroundWindow();
        if (!ours(foreground)) continue;
        EXPECT_EQ(foreground, first.get());
        EXPECT_EQ(GetActiveWindow(), first.get());
        EXPECT_EQ(GetFocus(), first.get());
        judged = true;
    }
    EXPECT_TRUE(judged) << "another process kept the foreground for every try";
}

TEST(AppWindows, TrackCaptureInsideTakesAndReleases) {
    TestWindow window(WS_POPUP | WS_VISIBLE, "", nullptr, nullptr, RECT{100, 100, 200, 200});
    TestWindow other(WS_POPUP | WS_VISIBLE, "", nullptr, nullptr, RECT{300, 100, 400, 200});
    CWnd* object = CWnd::FromHandle(window.get());
    TrackCaptureInside(object, POINT{150, 150});
    EXPECT_EQ(GetCapture(), window.get());
    TrackCaptureInside(object, POINT{10, 10});
    EXPECT_EQ(GetCapture(), nullptr);
    // Outside releases only a capture the window holds.
    SetCapture(other.get());
    TrackCaptureInside(object, POINT{10, 10});
    EXPECT_EQ(GetCapture(), other.get());
    ReleaseCapture();
}

TEST(AppWindows, BoldFontCopiesAreOwnedByTheWindow) {
    auto weightOf = [](HWND window) {
        LOGFONTA logFont = {};
        GetObjectA(reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)), sizeof logFont, &logFont);
        return logFont;
    };
    {
        TestWindow label(WS_POPUP, "Bold", nullptr, "Static");
        HFONT font = CreateFontA(-13, 0, 0, 0, FW_NORMAL, TRUE, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Tahoma");
        SendMessageA(label.get(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        ASSERT_TRUE(SetBoldFont(label.get()));
        const LOGFONTA bold = weightOf(label.get());
        EXPECT_EQ(bold.lfWeight, FW_BOLD);
        EXPECT_EQ(bold.lfHeight, -13);
        EXPECT_TRUE(bold.lfItalic) << "a copy of the window's own font";
        DestroyWindow(label.get());
        DeleteObject(font);
    }
    const int before = CountGdiObjects();
    for (int i = 0; i < 50; ++i) {
        TestWindow label(WS_POPUP, "Bold", nullptr, "Static");
        ASSERT_TRUE(SetBoldFont(label.get()));
        ASSERT_TRUE(SetBoldFont(label.get()));  // the first copy goes
    }
    EXPECT_EQ(CountGdiObjects(), before);
}

// Watches for the folder chooser on thread, notes the texts of its child
// windows and cancels it.
struct ChooserWatch {
    DWORD thread = 0;
    std::vector<std::string> texts;
    bool cancelled = false;
};

DWORD WINAPI CancelChooser(void* param) {
    auto* watch = static_cast<ChooserWatch*>(param);
    for (int i = 0; i < 200 && !watch->cancelled; ++i) {
        EnumThreadWindows(
            watch->thread,
            [](HWND window, LPARAM p) -> BOOL {
                auto* w = reinterpret_cast<ChooserWatch*>(p);
                char name[16] = {};
                GetClassNameA(window, name, sizeof name);
                if (strcmp(name, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
                EnumChildWindows(
                    window,
                    [](HWND child, LPARAM q) -> BOOL {
                        char text[256] = {};
                        GetWindowTextA(child, text, sizeof text);
                        reinterpret_cast<ChooserWatch*>(q)->texts.push_back(text);
                        return TRUE;
                    },
                    p);
                PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
                w->cancelled = true;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(watch));
        Sleep(50);
    }
    return 0;
}

TEST(AppWindows, BrowseForFolderCancelledGivesEmptyAndShowsTheProgramName) {
    ChooserWatch watch;
    watch.thread = GetCurrentThreadId();
    HANDLE watcher = CreateThread(nullptr, 0, CancelChooser, &watch, 0, nullptr);
    ASSERT_NE(watcher, nullptr);
    const CString chosen = BrowseForFolder();
    WaitForSingleObject(watcher, 15000);
    CloseHandle(watcher);
    ASSERT_TRUE(watch.cancelled) << "the chooser was never shown";
    EXPECT_STREQ(chosen, "");
    bool titled = false;
    for (const std::string& text : watch.texts) titled = titled || text == "system_tests";
    EXPECT_TRUE(titled) << "the program's name as the title";
}

TEST(AppWindows, UiFontName) {
    EXPECT_STREQ(GetUiFontName(true), "Tahoma Bold");
    EXPECT_STREQ(GetUiFontName(false), "Tahoma");
}

}  // namespace
