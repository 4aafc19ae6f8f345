// The caption static.
#include "controls/WGradientStatic.h"

#include "controls/theme/GThemeColors.h"
#include "platform/AfxDc.h"
#include "system/WindowDrawing.h"

namespace {

// DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, with DT_CENTER when centred.
constexpr UINT kIndentedFormat = 0x824;
// Differs from 0x824 only by DT_CENTER, which is 1.
constexpr UINT kCentredFormat = 0x825;

// The mask keeps the three colour bytes and clears the top one, which a plain RGB COLORREF leaves
// at zero.
COLORREF ThemeColour(const char* key) { return static_cast<COLORREF>(GetModuleTheme().GetColor(key)) & 0xFFFFFF; }

}  // namespace

WGradientStatic::WGradientStatic()
    : fillColour_(ThemeColour("config-header")),
      secondFillColour_(ThemeColour("config-header")),
      textColour_(ThemeColour("config-header-text")) {
    font_.CreatePointFont(100, "MS Shell Dlg");
}

void WGradientStatic::SetText(const char* text) {
    caption_ = text;
    // Before the window exists the caption is only stored; the first paint shows it.
    if (m_hWnd) Invalidate(TRUE);
}

LRESULT WGradientStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Painting is handled completely here and never reaches the base class, which would draw the
    // static's own text.
    if (message != WM_PAINT) return CStatic::WindowProc(message, wParam, lParam);
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, fillColour_);
    HGDIOBJ oldFont = font_.GetSafeHandle() ? dc.SelectObject(&font_) : nullptr;
    dc.SetTextColor(textColour_);
    dc.SetBkMode(TRANSPARENT);
    RECT text = client;
    // Centred text uses the full width; otherwise it starts margin_ pixels in, 10 by default.
    if (!centred_) text.left += margin_;
    DrawTextWide(dc.GetSafeHdc(), caption_, &text, centred_ ? kCentredFormat : kIndentedFormat);
    // font_ must not stay selected in the DC when the DC is released.
    if (oldFont) dc.SelectObject(oldFont);
    return 0;
}
