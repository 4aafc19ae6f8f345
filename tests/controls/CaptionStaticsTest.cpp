/*
 * Checks a static that recolours its bitmap to a tint and a static that paints a caption, using
 * real GDI objects and windows. The logo tests load a bitmap by resource id and read it back
 * through Pixels and Depth, so they need no window. The StaticsWindowTest cases create the
 * controls on a popup page, force painting with UpdateWindow and Pump, then copy the client area
 * into a Screen; the copy is a snapshot, so painting has to come first. GDI object counts around
 * repeated work show whether handles are released.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ControlsTestIds.h"
#include "controls/LogoColors.h"
#include "controls/WGradientStatic.h"
#include "controls/WLogoPainter.h"
#include "controls/theme/GThemeColors.h"
#include "platform/Afx.h"
#include "support/PixelCanvas.h"
#include "support/TestPrograms.h"
#include "system/Owned.h"

namespace {

// The static's initialiser runs once, so the window class is registered on the first call and
// later fixtures reuse the name.
const char* StaticsPageClass() {
    static const char* name = [] {
        WNDCLASSA wc{};
        wc.lpszClassName = "CaptionStaticsPage";
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        AfxRegisterClass(&wc);
        return "CaptionStaticsPage";
    }();
    return name;
}

// A logo static with a tint of the test's choice.
class TintedLogo : public WLogoPainter {
public:
    // Where a test picks a tint, it does so before SetLogoBitmap; the pixels read straight after
    // the load already carry it.
    void Tint(COLORREF colour) { colour_ = colour; }
};

// The bitmap's pixels as 32-bit values (0x00RRGGBB), top row first.
std::vector<uint32_t> Pixels(HBITMAP bitmap) {
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = info.bmWidth;
    // A negative height asks GetDIBits for a top-down image, so index y * width + x counts from
    // the top left corner.
    header.biHeight = -info.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = 32;
    // Rows of 32-bit pixels need no padding, so width * height values hold the whole image,
    // whatever the bitmap's own depth.
    std::vector<uint32_t> pixels(static_cast<size_t>(info.bmWidth) * info.bmHeight);
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, info.bmHeight, pixels.data(), reinterpret_cast<BITMAPINFO*>(&header),
              DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return pixels;
}

int Depth(HBITMAP bitmap) {
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    return info.bmBitsPixel;
}

TEST(LogoPainter, ThirtyTwoBitLogoTakesTheTint) {
    TintedLogo logo;
    logo.Tint(RGB(128, 128, 128));
    ASSERT_TRUE(logo.SetLogoBitmap(IDB_TEST_LOGO32));
    EXPECT_EQ(Depth(logo.Bitmap()), 32) << "loaded as a DIB section of the resource's depth";
    std::vector<uint32_t> pixels = Pixels(logo.Bitmap());
    ASSERT_EQ(pixels.size(), 32u);
    // The tint's lightness over that of the dialog grey 0xC6 (198) scales the greys: 99 * 128 /
    // 198 = 64 gives 0x404040. Black and 0xFF0000 are exempt and stay.
    const uint32_t row[] = {0x808080, 0x404040, 0x000000, 0xFF0000, 0x808080, 0x808080, 0x404040, 0xA4A4A4};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(pixels[y * 8 + x], row[x]) << x << "," << y;
}

TEST(LogoPainter, LogoOfFewerBitsIsShownUnchanged) {
    TintedLogo logo;
    logo.Tint(RGB(128, 128, 128));
    ASSERT_TRUE(logo.SetLogoBitmap(IDB_TEST_LOGO8));
    EXPECT_EQ(Depth(logo.Bitmap()), 8);
    std::vector<uint32_t> pixels = Pixels(logo.Bitmap());
    // With the tint applied, 0xC6C6C6 would read 0x808080 here.
    const uint32_t row[] = {0xC6C6C6, 0x636363, 0x000000, 0xC6C6C6, 0xC6C6C6, 0x636363, 0x000000, 0xC6C6C6};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(pixels[x], row[x]) << x;
}

TEST(LogoPainter, OnlyTheBytesReadAreRecoloured) {
    TintedLogo logo;
    logo.Tint(RGB(128, 128, 128));
    ASSERT_TRUE(logo.SetLogoBitmap(IDB_TEST_BIG32));  // 120 x 100 x 4 = 48000 bytes
    std::vector<uint32_t> pixels = Pixels(logo.Bitmap());
    int tinted = 0, kept = 0;
    for (uint32_t p : pixels) {
        tinted += p == 0x808080;
        kept += p == 0xC6C6C6;
    }
    // 10000 tinted pixels are the first 40000 bytes' worth; the other 2000 pixels make up the
    // remaining 8000 of the 48000 bytes and keep the dialog grey.
    EXPECT_EQ(tinted, 10000);
    EXPECT_EQ(kept, 2000);
}

TEST(LogoPainter, DefaultTintIsTheButtonFace) {
    WLogoPainter logo;
    ASSERT_TRUE(logo.SetLogoBitmap(IDB_TEST_LOGO32));
    std::vector<uint8_t> expected(8 * 4);
    const uint32_t grey = 0xC6C6C6;
    for (int i = 0; i < 8; ++i) memcpy(expected.data() + i * 4, &grey, 4);
    // The button face colour depends on the system's settings, so the expected pixel is computed
    // at run time instead of being written as a constant.
    RecolorLogoPixels(expected.data(), expected.size(), GetSysColor(COLOR_BTNFACE));
    uint32_t first;
    memcpy(&first, expected.data(), 4);
    EXPECT_EQ(Pixels(logo.Bitmap())[0], first);
}

TEST(LogoPainter, ASecondBitmapFreesTheFirst) {
    WLogoPainter logo;
    ASSERT_TRUE(logo.SetLogoBitmap(IDB_TEST_LOGO32));
    // Counted with one bitmap already loaded, so a steady count means each load released its
    // predecessor.
    int before = CountGdiObjects();
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(logo.SetLogoBitmap(i % 2 ? IDB_TEST_LOGO32 : IDB_TEST_LOGO8));
    EXPECT_EQ(CountGdiObjects(), before);
    EXPECT_NE(logo.Bitmap(), nullptr);
    EXPECT_FALSE(logo.SetLogoBitmap(4242)) << "no such resource";
    // A failed load also drops the bitmap held until then, which is why the count ends one below
    // the starting value.
    EXPECT_EQ(logo.Bitmap(), nullptr);
    EXPECT_EQ(CountGdiObjects(), before - 1);
}

// The logo is the host's resource as much as ours: it comes from the module
// of the resource chain that holds the id, here a registered library.
TEST(LogoPainter, LogoComesFromTheModuleThatHoldsTheId) {
    const UINT kLibraryBitmap = 5507;  // 3 x 2, 24 bits, only in the library
    // Precondition: if the program itself held this id, the later success would not prove that the
    // library was searched.
    ASSERT_EQ(FindResourceA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kLibraryBitmap),
                            reinterpret_cast<LPCSTR>(RT_BITMAP)),
              nullptr);
    OwnedModule library(LoadLibraryA((TestBinFolder() + "\\LayerResourcesDll.dll").c_str()));
    ASSERT_TRUE(library.valid());
    WLogoPainter logo;
    EXPECT_FALSE(logo.SetLogoBitmap(kLibraryBitmap)) << "found before the library was registered";
    AFX_EXTENSION_MODULE module;
    ASSERT_TRUE(AfxInitExtensionModule(module, library.get()));
    {
        // The inner block limits how long the library is in the resource chain: the link's
        // destructor runs before AfxTermExtensionModule, and the OwnedModule declared further up
        // outlives both.
        CDynLinkLibrary link(module);
        ASSERT_TRUE(logo.SetLogoBitmap(kLibraryBitmap));
        BITMAP info{};
        ASSERT_TRUE(GetObjectA(logo.Bitmap(), sizeof info, &info));
        EXPECT_EQ(info.bmWidth, 3);
        EXPECT_EQ(info.bmHeight, 2);
        // The program's own logo still comes from the program.
        ASSERT_TRUE(logo.SetLogoBitmap(IDB_TEST_LOGO32));
        EXPECT_EQ(Depth(logo.Bitmap()), 32);
    }
    AfxTermExtensionModule(module);
}

// What a shown window looks like on the screen.
class Screen {
public:
    // The window must be visible, uncovered and already painted, since the copy takes whatever its
    // device context shows at this moment.
    explicit Screen(HWND wnd) : canvas_(Width(wnd), Height(wnd)) {
        HDC dc = GetDC(wnd);
        BitBlt(canvas_.dc(), 0, 0, canvas_.width(), canvas_.height(), dc, 0, 0, SRCCOPY);
        ReleaseDC(wnd, dc);
    }
    const PixelCanvas& canvas() const { return canvas_; }

private:
    // Static because it runs while canvas_ is still being constructed. A client rectangle starts
    // at 0,0, so its right edge is the width.
    static int Width(HWND wnd) {
        RECT r;
        GetClientRect(wnd, &r);
        return r.right;
    }
    static int Height(HWND wnd) {
        RECT r;
        GetClientRect(wnd, &r);
        return r.bottom;
    }
    PixelCanvas canvas_;
};

// Empties the thread's message queue and returns without waiting for more.
void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

class StaticsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Topmost keeps ordinary windows from covering the pixels that Screen reads, and a bare
        // WS_POPUP has no frame or title.
        ASSERT_TRUE(page_.CreateEx(WS_EX_TOPMOST, StaticsPageClass(), "", WS_POPUP, 10, 10, 300, 120, nullptr, nullptr));
        ShowWindow(page_.m_hWnd, SW_SHOWNOACTIVATE);
    }
    void TearDown() override { page_.DestroyWindow(); }
    CWnd page_;
};

TEST_F(StaticsWindowTest, LogoPaintsItsBitmap) {
    TintedLogo logo;
    logo.Tint(RGB(128, 128, 128));
    // The rectangle is 8 x 4, the size of the bitmap, so client coordinates equal bitmap
    // coordinates.
    ASSERT_TRUE(logo.Create("", WS_VISIBLE, CRect(5, 5, 13, 9), &page_));
    ASSERT_TRUE(logo.SetLogoBitmap(IDB_TEST_LOGO32));
    logo.UpdateWindow();
    Pump();
    Screen shot(logo.m_hWnd);
    EXPECT_EQ(shot.canvas().At(0, 0), RGB(0x80, 0x80, 0x80));
    EXPECT_EQ(shot.canvas().At(2, 1), RGB(0, 0, 0));
    EXPECT_EQ(shot.canvas().At(3, 1), RGB(0xFF, 0, 0));  // the pixel 0x00FF0000 is red
    // TRUE tells Windows that the background needs no further erasing.
    EXPECT_EQ(logo.SendMessage(WM_ERASEBKGND, 0), TRUE);
}

TEST_F(StaticsWindowTest, CaptionOnTheThemesHeaderColour) {
    // The mask leaves the three colour bytes, so the value can be compared with pixels read from
    // the canvas.
    const COLORREF fill = static_cast<COLORREF>(GetModuleTheme().GetColor("config-header")) & 0xFFFFFF;
    const COLORREF ink = static_cast<COLORREF>(GetModuleTheme().GetColor("config-header-text")) & 0xFFFFFF;
    // With equal colours the counts below could not tell text from background.
    ASSERT_NE(fill, ink);
    WGradientStatic caption;
    ASSERT_TRUE(caption.Create("", WS_VISIBLE, CRect(0, 0, 280, 30), &page_));
    caption.UpdateWindow();
    Pump();
    {
        Screen empty(caption.m_hWnd);
        EXPECT_EQ(empty.canvas().Count(fill), 280 * 30) << "an empty caption paints only the background";
    }
    caption.SetText("Serial port");
    EXPECT_STREQ(caption.GetText(), "Serial port");
    // UpdateWindow paints only when part of the window is invalid, so the text shows up here only
    // if SetText has invalidated the control.
    caption.UpdateWindow();
    Pump();
    Screen shot(caption.m_hWnd);
    const PixelCanvas& c = shot.canvas();
    EXPECT_GT(c.Count(ink), 0);
    // The bounds start inverted, so the first ink pixel replaces them all. Only exact matches
    // count; smoothed glyph edges with mixed colours are passed over.
    int left = 280, top = 30, bottom = -1;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 280; ++x)
            if (c.At(x, y) == ink) {
                left = std::min(left, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_GE(left, 10) << "from the margin";
    EXPECT_LT(left, 20);
    // Compares the free rows above and below the ink: top 9 and bottom 21 give 9 and 8, a
    // difference of 1. The tolerance of 3 allows for the glyphs' shapes.
    EXPECT_LE(std::abs((top - 0) - (29 - bottom)), 3) << "vertically centred";
}

TEST_F(StaticsWindowTest, PaintingAndDestroyingLeaveNoObjects) {
    // Both controls are locals, so they are destroyed at the end of a round while the page lives
    // on.
    auto round = [&] {
        WGradientStatic caption;
        caption.Create("", WS_VISIBLE, CRect(0, 0, 200, 30), &page_);
        caption.SetText("Caption");
        TintedLogo logo;
        logo.Create("", WS_VISIBLE, CRect(0, 40, 8, 44), &page_);
        logo.SetLogoBitmap(IDB_TEST_LOGO32);
        page_.UpdateWindow();
        caption.UpdateWindow();
        logo.UpdateWindow();
        Pump();
    };
    round();  // the first round may make what stays (classes, caches)
    EXPECT_TRUE(NoGdiGrowthOver([&] {
        for (int i = 0; i < 50; ++i) round();
    }));
}

}  // namespace
