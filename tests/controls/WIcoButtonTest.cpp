// The icon button: its owner-drawn face (normal, pressed, latched,
// disabled), hover with a real cursor, tooltip, the click message and
// what its icons leave behind.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "controls/WIcoButton.h"
#include "platform/AfxCtrls.h"
#include "platform/AfxDc.h"
#include "../platform/LayerTestHelpers.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr int kIcon = 16;

// A solid red, fully opaque icon of 16 x 16 pixels.
HICON RedIcon() {
    HDC screen = GetDC(nullptr);
    HBITMAP colour = CreateCompatibleBitmap(screen, kIcon, kIcon);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, colour);
    RECT all{0, 0, kIcon, kIcon};
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(memory, &all, red);
    DeleteObject(red);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    std::vector<BYTE> zeros(kIcon * kIcon / 8, 0);
    HBITMAP mask = CreateBitmap(kIcon, kIcon, 1, 1, zeros.data());
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(colour);
    return icon;
}

// Moves the real cursor (through the input queue, as a mouse would).
void MoveCursor(POINT screen) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = (screen.x * 65535) / (GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = (screen.y * 65535) / (GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof input);
}

void Click(DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof input);
}

// Pumps until done() or about ms milliseconds went by; done()'s last value.
template <typename Done>
bool PumpUntil(Done done, DWORD ms) {
    DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > ms) return false;
        PumpMessages();
        Sleep(10);
    }
    return true;
}

// PumpUntil while holding the cursor at p: other tests in the same display
// move it too (SetCursorPos), so it is put back whenever it went elsewhere.
template <typename Done>
bool PumpWithCursorAt(POINT p, Done done, DWORD ms) {
    return PumpUntil(
        [&] {
            POINT now;
            GetCursorPos(&now);
            if (now.x != p.x || now.y != p.y) MoveCursor(p);
            return done();
        },
        ms);
}

// Records the click messages and presses it gets.
class Receiver : public CWnd {
public:
    int clicks = 0;
    LPARAM from = 0;
    WPARAM flag = 0;
    int presses = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kIcoButtonClicked) {
            ++clicks;
            flag = wParam;
            from = lParam;
        }
        if (message == WM_LBUTTONDOWN) ++presses;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class IcoButton : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, PlainClass(), "ico", WS_POPUP, 100, 100, 300, 120, nullptr, nullptr));
        ShowQuietly(parent.m_hWnd);
        ASSERT_TRUE(button.Create("caption", WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 60, 40), &parent, 5));
    }
    // Draws the button's face for itemState into a fresh bitmap and finds
    // the icon's top-left red pixel (-1, -1 for none).
    POINT DrawnIcon(UINT itemState) {
        CRect client;
        button.GetClientRect(&client);
        CDC memory;
        memory.CreateCompatibleDC(nullptr);
        CClientDC screen(nullptr);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&screen, client.Width(), client.Height());
        HGDIOBJ old = memory.SelectObject(&bitmap);
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.CtlID = 5;
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = itemState;
        item.hwndItem = button.m_hWnd;
        item.hDC = memory;
        item.rcItem = client;
        button.DrawItem(&item);
        POINT found{-1, -1};
        for (int y = 0; y < client.Height() && found.x < 0; ++y) {
            for (int x = 0; x < client.Width(); ++x) {
                if (memory.GetPixel(x, y) == kRed) {
                    found = {x, y};
                    break;
                }
            }
        }
        memory.SelectObject(old);
        return found;
    }
    Receiver parent;
    WIcoButton button;
};

TEST_F(IcoButton, OwnerDrawnAndTakesTheIcon) {
    EXPECT_EQ(button.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
    button.SetIcon(RedIcon(), nullptr, true);
    EXPECT_FALSE(button.IsThemed()) << "the theme functions were never loaded";
    EXPECT_EQ(button.GetIconSize().cx, kIcon);
    EXPECT_EQ(button.GetIconSize().cy, kIcon);
    EXPECT_EQ(button.GetWindowTextLength(), 0) << "the caption is cleared";
    EXPECT_EQ(button.GetTooltipWindow(), nullptr);
}

TEST_F(IcoButton, FaceNormalPressedLatchedDisabled) {
    button.SetIcon(RedIcon(), nullptr, false);
    CRect client;
    button.GetClientRect(&client);
    POINT normal = DrawnIcon(0);
    EXPECT_EQ(normal.x, (client.Width() - kIcon) / 2);
    EXPECT_EQ(normal.y, (client.Height() - kIcon) / 2);
    POINT pressed = DrawnIcon(ODS_SELECTED);
    EXPECT_EQ(pressed.x, normal.x + 1);
    EXPECT_EQ(pressed.y, normal.y + 1);
    button.SetPushed(true);
    EXPECT_TRUE(button.IsLatched());
    POINT latched = DrawnIcon(0);
    EXPECT_EQ(latched.x, normal.x + 1);
    button.SetPushed(false);
    POINT disabled = DrawnIcon(ODS_DISABLED);
    EXPECT_EQ(disabled.x, -1) << "the disabled look has no red left";
}

TEST_F(IcoButton, IconWithCaptionSitsThirtyFromTheRight) {
    button.SetIcon(RedIcon(), nullptr, false);
    button.SetWindowText("Go");
    CRect client;
    button.GetClientRect(&client);
    EXPECT_EQ(DrawnIcon(0).x, client.Width() - 30);
}

TEST_F(IcoButton, TooltipIsATrackingTool) {
    button.SetIcon(RedIcon(), "Choose a folder", false);
    HWND tip = button.GetTooltipWindow();
    ASSERT_NE(tip, nullptr);
    char text[64] = "";
    TTTOOLINFOA info{};
    info.cbSize = sizeof info;
    info.hwnd = button.m_hWnd;
    info.uId = WIcoButton::kToolId;
    info.lpszText = text;
    ASSERT_TRUE(SendMessageA(tip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&info)));
    EXPECT_EQ(info.uFlags & (TTF_TRACK | TTF_ABSOLUTE), static_cast<UINT>(TTF_TRACK | TTF_ABSOLUTE));
    EXPECT_STREQ(text, "Choose a folder");
    // The tooltip goes with the button.
    button.DestroyWindow();
    EXPECT_FALSE(IsWindow(tip));
}

// One test for everything the real cursor does: tests run side by side in
// one display, and this one keeps its window on top, away from the corner
// where the others put theirs.
TEST_F(IcoButton, HoverClickAndLeaveWithARealCursor) {
    parent.SetWindowPos(reinterpret_cast<CWnd*>(HWND_TOPMOST), 600, 450, 300, 120, SWP_NOACTIVATE);
    button.SetIcon(RedIcon(), "tip", false);
    button.SetNotifyWindow(parent.m_hWnd);
    CRect window;
    button.GetWindowRect(&window);
    const POINT over{window.left + 5, window.top + 5};
    MoveCursor(over);
    ASSERT_TRUE(PumpWithCursorAt(over, [&] { return button.IsHot(); }, 3000)) << "hot while the cursor is over it";
    EXPECT_EQ(GetCapture(), nullptr) << "hovering takes no capture";
    EXPECT_TRUE(PumpWithCursorAt(over, [&] { return button.IsTooltipShown(); }, 3000)) << "the tip after 500 ms";

    // A click on it: the notify window hears of it, nothing keeps the mouse.
    MoveCursor(over);
    Click(MOUSEEVENTF_LEFTDOWN);
    Click(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpWithCursorAt(over, [&] { return parent.clicks == 1; }, 3000));
    EXPECT_EQ(parent.flag, 1u);
    EXPECT_EQ(parent.from, reinterpret_cast<LPARAM>(button.m_hWnd));
    EXPECT_EQ(GetCapture(), nullptr);

    // Off the button, onto the parent beside it.
    CRect parentRect;
    parent.GetWindowRect(&parentRect);
    POINT elsewhere{parentRect.right - 20, parentRect.bottom - 20};
    MoveCursor(elsewhere);
    EXPECT_TRUE(PumpWithCursorAt(elsewhere, [&] { return !button.IsHot(); }, 3000)) << "the leave ends the hover";
    EXPECT_FALSE(button.IsTooltipShown());
    EXPECT_EQ(GetCapture(), nullptr);

    // A click there reaches the parent: nothing swallows it.
    const int pressesBefore = parent.presses;
    MoveCursor(elsewhere);
    Click(MOUSEEVENTF_LEFTDOWN);
    Click(MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(PumpWithCursorAt(elsewhere, [&] { return parent.presses > pressesBefore; }, 3000));
    EXPECT_EQ(parent.clicks, 1);
}

TEST_F(IcoButton, IconsFromResources) {
    HINSTANCE self = GetModuleHandleA(nullptr);
    ASSERT_TRUE(button.SetIconResource(7950, self, "tip", false));
    EXPECT_EQ(button.GetIconSize().cx, 16);
    EXPECT_NE(button.GetTooltipWindow(), nullptr);
    ASSERT_TRUE(button.SetIconResourceScaled(7950, self, nullptr));
    CRect client;
    button.GetClientRect(&client);
    const int side = std::min(client.Width(), client.Height()) * 8 / 10;
    EXPECT_EQ(button.GetIconSize().cx, side);
    EXPECT_EQ(button.GetIconSize().cy, side);
    EXPECT_EQ(button.GetTooltipWindow(), nullptr);
    EXPECT_FALSE(button.SetIconResource(7951, self, nullptr, false)) << "no such icon";
    EXPECT_TRUE(button.SetShellFolderIcon("folder", false));
    EXPECT_GT(button.GetIconSize().cx, 0);
}

TEST_F(IcoButton, ThemedFaceAfterLoadingTheThemeFunctions) {
    // Each test runs in a process of its own: loading them here touches no
    // other test.
    EXPECT_FALSE(ThemeFunctionsLoaded());
    button.SetIcon(RedIcon(), nullptr, true);
    EXPECT_FALSE(button.IsThemed()) << "not before they are loaded";
    ASSERT_TRUE(LoadThemeFunctions());
    EXPECT_TRUE(ThemeFunctionsLoaded());
    button.SetIcon(RedIcon(), nullptr, false);
    EXPECT_FALSE(button.IsThemed()) << "only with the theme class flag";
    button.SetIcon(RedIcon(), nullptr, true);
    // wine opens the "Button" data even without a visual style; either face
    // places the icon the same way.
    POINT normal = DrawnIcon(0);
    ASSERT_GE(normal.x, 0);
    EXPECT_EQ(DrawnIcon(ODS_SELECTED).x, normal.x + 1);
    EXPECT_EQ(DrawnIcon(ODS_DISABLED).x, -1);
}

TEST_F(IcoButton, DoubleClickWithTheFocusCountsAsAPress) {
    button.SetIcon(RedIcon(), nullptr, false);
    button.SetFocus();
    const WPARAM doubleClicked = MAKEWPARAM(5, BN_DOUBLECLICKED);
    parent.SendMessage(WM_COMMAND, doubleClicked, reinterpret_cast<LPARAM>(button.m_hWnd));
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, button.m_hWnd, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
    // Without the focus nothing is posted.
    SetFocus(parent.m_hWnd);
    parent.SendMessage(WM_COMMAND, doubleClicked, reinterpret_cast<LPARAM>(button.m_hWnd));
    EXPECT_FALSE(PeekMessageA(&msg, button.m_hWnd, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
}

TEST_F(IcoButton, DisableEndsTheHover) {
    button.SetIcon(RedIcon(), nullptr, false);
    button.Disable();
    EXPECT_FALSE(button.IsWindowEnabled());
    EXPECT_FALSE(button.IsHot());
}

TEST_F(IcoButton, IconsAndTheirInformationLeaveNothingBehind) {
    button.SetIcon(RedIcon(), "tip", false);  // the first round loads what stays
    const int before = CountGdiObjects();
    for (int round = 0; round < 100; ++round) button.SetIcon(RedIcon(), "tip", false);
    EXPECT_EQ(CountGdiObjects(), before);
}

}  // namespace
