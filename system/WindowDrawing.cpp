// A dialog's background around its children, wide-character text drawing
// and window borders.
#include "system/WindowDrawing.h"

#include <cstring>
#include <vector>

#include "system/Owned.h"

namespace {

constexpr int kMaxWideText = 4095;

// Text converted from the ANSI code page, at most kMaxWideText characters,
// with room behind it for what DT_MODIFYSTRING may add.
std::vector<wchar_t> WideText(const char* text, int* length) {
    if (text == nullptr) text = "";
    const int bytes = static_cast<int>(strnlen(text, 0x7FFFFFF0));
    const int needed = bytes > 0 ? MultiByteToWideChar(CP_ACP, 0, text, bytes, nullptr, 0) : 0;
    std::vector<wchar_t> wide(static_cast<size_t>(needed) + 5, L'\0');
    if (needed > 0) MultiByteToWideChar(CP_ACP, 0, text, bytes, wide.data(), needed);
    *length = needed < kMaxWideText ? needed : kMaxWideText;
    wide[static_cast<size_t>(*length)] = L'\0';
    return wide;
}

// Fills window's client area around its children with brush on dc.
void FillAroundChildren(HDC dc, HWND window, HBRUSH brush) {
    CRgn region;
    if (!ExcludeButtonsFromRegion(&region, window)) return;
    if (brush != nullptr) FillRgn(dc, region, brush);
}

}  // namespace

bool IsGroupBoxWindow(HWND child) {
    char name[32] = {};
    if (GetClassNameA(child, name, sizeof name) == 0) return false;
    if (strncmp(name, "Button", sizeof name) != 0) return false;
    return (GetWindowLongPtrA(child, GWL_STYLE) & 0xF) == BS_GROUPBOX;
}

bool ExcludeChildWindows(HRGN region, HWND window) {
    if (region == nullptr || window == nullptr || !IsWindow(window)) return false;
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if ((GetWindowLongPtrA(child, GWL_STYLE) & WS_VISIBLE) == 0) continue;
        if (IsGroupBoxWindow(child)) continue;
        RECT rect;
        if (!GetWindowRect(child, &rect)) continue;
        POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
        ScreenToClient(window, &corners[0]);
        ScreenToClient(window, &corners[1]);
        HRGN hole = CreateRectRgn(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
        if (hole == nullptr) continue;
        CombineRgn(region, region, hole, RGN_DIFF);
        DeleteObject(hole);
    }
    return true;
}

bool ExcludeButtonsFromRegion(CRgn* region, HWND window) {
    if (region == nullptr || window == nullptr || !IsWindow(window)) return false;
    RECT client;
    GetClientRect(window, &client);
    if (region->m_hObject == nullptr) {
        if (!region->CreateRectRgnIndirect(&client)) return false;
    } else if (!region->SetRectRgn(client.left, client.top, client.right, client.bottom)) {
        return false;
    }
    return ExcludeChildWindows(*region, window);
}

int EraseBackgroundAroundButtons(HDC dc, HWND window) {
    // The window's brush stays the window's: it is not deleted here.
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageA(window, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window)));
    FillAroundChildren(dc, window, brush);
    return 1;
}

int EraseDialogBackground(HDC dc, HWND window) { return EraseBackgroundAroundButtons(dc, window); }

int FillBackgroundAroundButtons(HDC dc, HWND window, int colour) {
    const COLORREF fill = colour == -1 ? RGB(255, 255, 255) : static_cast<COLORREF>(colour) & 0xFFFFFF;
    OwnedGdiObject brush(CreateSolidBrush(fill));
    FillAroundChildren(dc, window, static_cast<HBRUSH>(brush.get()));
    return 1;
}

int DrawTextWide(HDC dc, const char* text, RECT* rect, UINT format) {
    int length = 0;
    std::vector<wchar_t> wide = WideText(text, &length);
    return DrawTextW(dc, wide.data(), length, rect, format);
}

LONG TabbedTextOutWide(HDC dc, int x, int y, const char* text, int tabCount, const int* tabStops) {
    int length = 0;
    std::vector<wchar_t> wide = WideText(text, &length);
    return TabbedTextOutW(dc, x, y, wide.data(), length, tabCount, const_cast<int*>(tabStops), x);
}

void DrawWindowBorder(HWND window, COLORREF outer, COLORREF inner) {
    RECT rect;
    if (window == nullptr || !GetWindowRect(window, &rect)) return;
    HDC dc = GetWindowDC(window);
    if (dc == nullptr) return;
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    const int saved = SaveDC(dc);
    {
        OwnedGdiObject brush(CreateSolidBrush(inner & 0xFFFFFF));
        ExcludeClipRect(dc, 2, 2, w - 4, h - 4);
        const RECT ring = {1, 1, w - 1, h - 1};
        if (brush.get() != nullptr) FillRect(dc, &ring, static_cast<HBRUSH>(brush.get()));
    }
    {
        OwnedGdiObject brush(CreateSolidBrush(outer & 0xFFFFFF));
        ExcludeClipRect(dc, 1, 1, w - 1, h - 1);
        const RECT all = {-5, -5, w + 5, h + 5};
        if (brush.get() != nullptr) FillRect(dc, &all, static_cast<HBRUSH>(brush.get()));
    }
    RestoreDC(dc, saved);
    ReleaseDC(window, dc);
}
