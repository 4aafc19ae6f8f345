// The drop edit: the button in the frame, its picture, pressed look, click
// and the label that follows the enabled state.
#include <gtest/gtest.h>

#include <windows.h>

#include "LayerTestHelpers.h"
#include "platform/AfxCtrls.h"
#include "platform/AfxDc.h"
#include "platform/SecDropEdit.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);

// Overrides the click hook without calling the base, so a click changes nothing but the counter
// the tests read.
class CountingDropEdit : public SECDropEdit {
public:
    int clicks = 0;

protected:
    void OnDropButton() override { ++clicks; }
};

// A solid red bitmap of 10 x 8 pixels.
HBITMAP RedBitmap() {
    HDC screen = GetDC(nullptr);
    // Made from the screen DC, not the memory DC: a fresh memory DC holds a 1 x 1 monochrome
    // bitmap, and a bitmap compatible with it could not be red.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 10, 8);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all{0, 0, 10, 8};
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(memory, &all, red);
    DeleteObject(red);
    // The bitmap must leave the memory DC before that DC is deleted; a bitmap can be selected into
    // only one DC at a time, and the caller gets this one free for use.
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

class DropEdit : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, PlainClass(), "drop", WS_POPUP, 0, 0, 300, 120, nullptr, nullptr));
        ShowQuietly(parent.m_hWnd);
        ASSERT_TRUE(label.Create("label", WS_VISIBLE, CRect(5, 5, 60, 25), &parent, 10));
        ASSERT_TRUE(edit.CreateEx(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                                  CRect(70, 5, 220, 29), &parent, 11));
        PumpMessages();
    }
    // The button in window coordinates of the edit.
    CRect ButtonInWindow() {
        CRect window;
        edit.GetWindowRect(&window);
        CRect button = edit.GetButtonRect();
        button.OffsetRect(-window.left, -window.top);
        return button;
    }
    // The first red column on the button's middle row, -1 for none.
    int FirstRedColumn() {
        // The button lies outside the client area, so RDW_FRAME is needed to repaint it, and
        // RDW_UPDATENOW has it painted before the pixels are read.
        edit.RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        CRect button = ButtonInWindow();
        // A window DC has its origin at the window's corner, which is why the button is first
        // moved out of screen coordinates.
        CWindowDC dc(&edit);
        int y = button.top + button.Height() / 2;
        for (int x = button.left; x < button.right; ++x) {
            if (dc.GetPixel(x, y) == kRed) return x;
        }
        return -1;
    }
    // The hit code alone names the button here; the position sent is just 0.
    void Press() { edit.SendMessage(WM_NCLBUTTONDOWN, SECDropEdit::kDropButtonHit, 0); }
    void ReleaseAt(POINT screen) {
        // WM_LBUTTONUP carries client coordinates. The button is right of the client area, so a
        // release over it has an x beyond the client width.
        edit.ScreenToClient(&screen);
        edit.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(screen.x, screen.y));
    }
    // Members die in reverse order, so the edit and the label go before their parent window.
    CWnd parent;
    CStatic label;
    CountingDropEdit edit;
};

TEST_F(DropEdit, ButtonTakesTheRightOfTheClientArea) {
    CRect client, window;
    edit.GetClientRect(&client);
    edit.GetWindowRect(&window);
    const int border = GetSystemMetrics(SM_CXEDGE);
    CRect button = edit.GetButtonRect();
    EXPECT_EQ(button.Width(), SECDropEdit::ButtonWidth(0));
    EXPECT_EQ(client.Width(), window.Width() - 2 * border - button.Width());
    EXPECT_EQ(button.right, window.right - border);

    POINT centre{button.left + button.Width() / 2, button.top + button.Height() / 2};
    // WM_NCHITTEST takes screen coordinates, so both points are used without conversion.
    EXPECT_EQ(edit.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(centre.x, centre.y)), SECDropEdit::kDropButtonHit);
    POINT inside{window.left + 10, centre.y};
    EXPECT_EQ(edit.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y)), HTCLIENT);
}

TEST_F(DropEdit, BitmapShownMovedWhenPressedAndRemoved) {
    EXPECT_EQ(FirstRedColumn(), -1);
    edit.SetBitmap(RedBitmap());
    ASSERT_NE(edit.GetBitmap(), nullptr);
    EXPECT_EQ(edit.GetButtonRect().Width(), SECDropEdit::ButtonWidth(10));
    int normal = FirstRedColumn();
    ASSERT_GE(normal, 0);
    CRect button = ButtonInWindow();
    // The picture is centred: in a button 16 wide, the 10 wide bitmap would start (16 - 10) / 2 =
    // 3 columns in.
    EXPECT_EQ(normal, button.left + (button.Width() - 10) / 2);

    Press();
    EXPECT_TRUE(edit.IsButtonPressed());
    EXPECT_EQ(FirstRedColumn(), normal + 1) << "the pressed face moves its picture";
    ReleaseAt(edit.GetButtonRect().TopLeft());
    EXPECT_FALSE(edit.IsButtonPressed());
    EXPECT_EQ(FirstRedColumn(), normal);

    edit.RemoveBitmap();
    EXPECT_EQ(edit.GetBitmap(), nullptr);
    EXPECT_EQ(FirstRedColumn(), -1);
}

TEST_F(DropEdit, ClickOnlyWhenReleasedOverTheButton) {
    CRect button = edit.GetButtonRect();
    Press();
    // With the capture held, the release reaches the edit even when the mouse has left the button.
    EXPECT_EQ(GetCapture(), edit.m_hWnd);
    ReleaseAt(button.TopLeft());
    EXPECT_EQ(edit.clicks, 1);
    EXPECT_EQ(GetCapture(), nullptr);

    // Pressed, then dragged off and released: no click.
    Press();
    // 30 pixels left of the button is still within the 150 wide edit, but over its text.
    POINT off{button.left - 30, button.top};
    POINT client = off;
    edit.ScreenToClient(&client);
    edit.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    EXPECT_FALSE(edit.IsButtonPressed());
    ReleaseAt(off);
    EXPECT_EQ(edit.clicks, 1);

    // A disabled edit takes no press.
    edit.EnableWindow(FALSE);
    // SendMessage reaches a disabled window too, so the edit itself has to refuse the press.
    Press();
    EXPECT_FALSE(edit.IsButtonPressed());
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(DropEdit, LabelFollowsTheEnabledStateOnlyWithTheFlag) {
    edit.EnableWindow(FALSE);
    EXPECT_TRUE(label.IsWindowEnabled());
    // Enabled again before the flag is set, so that the next disabling is a real change of state;
    // Windows sends WM_ENABLE only for a change.
    edit.EnableWindow(TRUE);
    edit.SetLabelFlag(true);
    edit.EnableWindow(FALSE);
    EXPECT_FALSE(label.IsWindowEnabled());
    edit.EnableWindow(TRUE);
    EXPECT_TRUE(label.IsWindowEnabled());
}

TEST_F(DropEdit, SubclassedEditGetsItsButton) {
    HWND plain = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE, 70, 40, 150, 24,
                                 parent.m_hWnd, nullptr, nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    CRect before;
    GetClientRect(plain, &before);
    SECDropEdit late;
    ASSERT_TRUE(late.SubclassWindow(plain));
    PumpMessages();
    CRect after;
    late.GetClientRect(&after);
    // The test never resizes the control, so subclassing itself must have the frame measured again
    // to make room for the button.
    EXPECT_EQ(after.Width(), before.Width() - SECDropEdit::ButtonWidth(0));
}

}  // namespace
