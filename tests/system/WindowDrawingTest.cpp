#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "support/PixelCanvas.h"
#include "system/WindowDrawing.h"

namespace {

HBRUSH g_dialogBrush = nullptr;

LRESULT CALLBACK DialogLikeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CTLCOLORDLG) return reinterpret_cast<LRESULT>(g_dialogBrush);
    return DefWindowProcA(window, message, wParam, lParam);
}

const char* DialogLikeClass() {
    static const char* name = [] {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DialogLikeProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "DvtDialogLike";
        RegisterClassA(&wc);
        return "DvtDialogLike";
    }();
    return name;
}

HWND Child(HWND parent, const char* className, DWORD style, int x, int y, int w, int h) {
    return CreateWindowExA(0, className, "x", WS_CHILD | style, x, y, w, h, parent, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

// A window with a push button, a group box and a hidden check box.
class ThreeChildren : public testing::Test {
protected:
    void SetUp() override {
        parent_ = CreateWindowExA(0, DialogLikeClass(), "", WS_POPUP, 0, 0, 200, 120, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(parent_, nullptr);
        Child(parent_, "Button", WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 50, 20);
        Child(parent_, "Button", WS_VISIBLE | BS_GROUPBOX, 80, 10, 100, 80);
        Child(parent_, "Button", BS_AUTOCHECKBOX, 10, 60, 50, 20);
    }
    void TearDown() override { DestroyWindow(parent_); }
    HWND parent_ = nullptr;
};

const COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255);

TEST_F(ThreeChildren, FillPaintsUnderGroupBoxAndHiddenChildOnly) {
    PixelCanvas canvas(200, 120);
    EXPECT_EQ(FillBackgroundAroundButtons(canvas.dc(), parent_, -1), 1);
    EXPECT_EQ(canvas.At(30, 20), kBlack) << "push button";
    EXPECT_EQ(canvas.At(120, 50), kWhite) << "group box";
    EXPECT_EQ(canvas.At(30, 70), kWhite) << "hidden check box";
    EXPECT_EQ(canvas.At(2, 2), kWhite);
    EXPECT_EQ(canvas.At(199, 119), kWhite);
    EXPECT_EQ(canvas.Count(kBlack), 50 * 20);

    EXPECT_EQ(FillBackgroundAroundButtons(canvas.dc(), parent_, 0x7F0000FF), 1);
    EXPECT_EQ(canvas.At(120, 50), RGB(255, 0, 0)) << "the top byte is not a colour";
}

TEST_F(ThreeChildren, EraseUsesTheDialogsOwnBrush) {
    g_dialogBrush = CreateSolidBrush(RGB(0, 128, 0));
    PixelCanvas canvas(200, 120);
    EXPECT_EQ(EraseBackgroundAroundButtons(canvas.dc(), parent_), 1);
    EXPECT_EQ(canvas.At(120, 50), RGB(0, 128, 0));
    EXPECT_EQ(canvas.At(30, 20), kBlack);
    // Still the window's brush: not deleted by the erase.
    EXPECT_EQ(GetObjectType(g_dialogBrush), static_cast<DWORD>(OBJ_BRUSH));
    DeleteObject(g_dialogBrush);
    g_dialogBrush = nullptr;
    // A window that answers no brush gets nothing painted.
    PixelCanvas untouched(200, 120);
    EXPECT_EQ(EraseDialogBackground(untouched.dc(), parent_), 1);
    EXPECT_EQ(untouched.Count(kBlack), 200 * 120);
}

TEST_F(ThreeChildren, RegionIsTheClientAreaLessVisibleChildren) {
    CRgn region;
    ASSERT_TRUE(ExcludeButtonsFromRegion(&region, parent_));
    EXPECT_FALSE(region.PtInRegion(30, 20));
    EXPECT_TRUE(region.PtInRegion(120, 50));
    EXPECT_TRUE(region.PtInRegion(30, 70));
    // A region given is reset, not added to.
    HGDIOBJ same = region.m_hObject;
    region.SetRectRgn(0, 0, 1, 1);
    ASSERT_TRUE(ExcludeButtonsFromRegion(&region, parent_));
    EXPECT_EQ(region.m_hObject, same);
    EXPECT_TRUE(region.PtInRegion(150, 100));
    EXPECT_FALSE(ExcludeButtonsFromRegion(&region, nullptr));
    EXPECT_FALSE(ExcludeButtonsFromRegion(nullptr, parent_));
}

TEST(DrawTextWide, MeasuresAndDrawsLikeTheAnsiCall) {
    PixelCanvas canvas(400, 40);
    HFONT font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Tahoma");
    HGDIOBJ old = SelectObject(canvas.dc(), font);
    RECT wide = {0, 0, 0, 0}, ansi = {0, 0, 0, 0};
    const int height = DrawTextWide(canvas.dc(), "Caption text", &wide, DT_CALCRECT | DT_SINGLELINE);
    DrawTextA(canvas.dc(), "Caption text", -1, &ansi, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_GT(height, 0);
    EXPECT_TRUE(EqualRect(&wide, &ansi));

    SetTextColor(canvas.dc(), RGB(255, 0, 0));
    SetBkMode(canvas.dc(), TRANSPARENT);
    RECT box = {0, 0, 400, 40};
    DrawTextWide(canvas.dc(), "Caption text", &box, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    EXPECT_GT(canvas.Count(RGB(255, 0, 0)), 20);

    // A long text is cut at 4095 characters, not refused.
    const std::string longText(5000, 'W');
    RECT cut = {0, 0, 0, 0}, limit = {0, 0, 0, 0};
    DrawTextWide(canvas.dc(), longText.c_str(), &cut, DT_CALCRECT | DT_SINGLELINE);
    DrawTextA(canvas.dc(), longText.c_str(), 4095, &limit, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_GT(cut.right, 0);
    EXPECT_EQ(cut.right, limit.right);
    RECT empty = {0, 0, 0, 0};
    DrawTextWide(canvas.dc(), nullptr, &empty, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(empty.right, 0);

    SIZE tab = {};
    const int stops[] = {150};
    const LONG packed = TabbedTextOutWide(canvas.dc(), 0, 0, "a\tb", 1, stops);
    GetTextExtentPoint32A(canvas.dc(), "b", 1, &tab);
    EXPECT_EQ(LOWORD(packed), 150 + tab.cx);
    EXPECT_EQ(HIWORD(packed), static_cast<WORD>(wide.bottom - wide.top));
    SelectObject(canvas.dc(), old);
    DeleteObject(font);
}

TEST(DrawWindowBorder, OuterLineThenInnerRing) {
    HWND window = CreateWindowExA(WS_EX_TOPMOST, DialogLikeClass(), "", WS_POPUP | WS_VISIBLE, 100, 100, 60, 40,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    UpdateWindow(window);
    const COLORREF outer = RGB(255, 0, 0), inner = RGB(0, 0, 255);
    DrawWindowBorder(window, outer, inner);
    HDC dc = GetWindowDC(window);
    auto at = [&](int x, int y) { return GetPixel(dc, x, y); };
    EXPECT_EQ(at(0, 0), outer);
    EXPECT_EQ(at(30, 0), outer);
    EXPECT_EQ(at(59, 20), outer);
    EXPECT_EQ(at(30, 39), outer);
    EXPECT_EQ(at(1, 20), inner);
    EXPECT_EQ(at(30, 1), inner);
    EXPECT_EQ(at(58, 20), inner);
    EXPECT_EQ(at(56, 20), inner);
    EXPECT_NE(at(55, 20), inner);
    EXPECT_NE(at(2, 20), inner);
    EXPECT_NE(at(30, 20), outer);
    ReleaseDC(window, dc);
    DestroyWindow(window);
}

}  // namespace
