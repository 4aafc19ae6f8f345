// The module's colour theme.
#include "controls/theme/GThemeColors.h"

#include <cstdlib>

#include "platform/XtpControls.h"
#include "system/WindowDrawing.h"

namespace {

// Holds the module's named colours and paints dialog backgrounds with them. Build fills the map
// for one mode, GetColor reads it, and the background brush is made from it on first request and
// cached until the next Build. GetColor returns the full 32 bits, so colours pass through the mask
// here before they reach GDI, which gives the top byte of a COLORREF a meaning of its own:
// 0x01F0F0F0 becomes 0xF0F0F0.
COLORREF ForGdi(int32_t colour) { return static_cast<COLORREF>(colour) & 0xFFFFFF; }

// Built while the module loads, as the theme's users expect of it.
[[maybe_unused]] GThemeColors& g_loadedTheme = GetModuleTheme();

}  // namespace

GThemeColors::GThemeColors() { Build(kLight); }

GThemeColors::~GThemeColors() {
    if (brush_ != nullptr) DeleteObject(brush_);
}

bool GThemeColors::Build(int mode) {
    if (mode < kDark || mode > kRandom) mode = kLight;
    colors_.clear();
    mode_ = mode;
    // The mode serves as the column index, which is why it was brought into 0 to 3 above.
    for (const ThemeColorEntry* row = GetThemeColorTable(); row->name[0] != '\0'; ++row)
        colors_[row->name] = mode == kMagenta ? 0xFF00FF : row->colour[mode];
    // Brush handles given out earlier become invalid here, so callers must ask again after a
    // Build.
    if (brush_ != nullptr) {
        DeleteObject(brush_);
        brush_ = nullptr;
    }
    built_ = true;
    if (CXTPSoundManager* sounds = XTPSoundManager()) sounds->EnableSystemSounds(FALSE);
    return true;
}

int32_t GThemeColors::GetColor(const char* key) {
    if (key == nullptr) return 0;
    // The look-up inserts a missing key, so ColorCount can grow through reading, in random mode
    // too.
    const int32_t colour = colors_[key];
    if (mode_ == kRandom) return (rand() * rand()) & 0xFFFFFF;
    return colour;
}

HBRUSH GThemeColors::BackgroundBrush() {
    if (brush_ == nullptr) brush_ = CreateSolidBrush(ForGdi(GetColor("background")));
    return brush_;
}

HBRUSH GThemeColors::GetBackgroundBrush(CDC* dc) {
    HBRUSH brush = BackgroundBrush();
    if (dc != nullptr && dc->GetSafeHdc() != nullptr) {
        dc->SetBkColor(ForGdi(GetColor("background")));
        dc->SetTextColor(ForGdi(GetColor("text")));
    }
    return brush;
}

BOOL GThemeColors::PaintDialogBackground(CDC* dc, CWnd* window, int inset) {
    if (dc == nullptr || dc->GetSafeHdc() == nullptr || window == nullptr || !::IsWindow(window->GetSafeHwnd()))
        return TRUE;
    CRect client;
    window->GetClientRect(&client);
    // A client area of 100 by 80 with inset 5 leaves the rectangle 5, 5 to 95, 75.
    client.InflateRect(-inset, -inset);
    CRgn region;
    if (!region.CreateRectRgnIndirect(&client)) return TRUE;
    ExcludeChildWindows(region, window->GetSafeHwnd());
    HBRUSH brush = BackgroundBrush();
    if (brush != nullptr) ::FillRgn(dc->GetSafeHdc(), region, brush);
    return TRUE;
}

CString GThemeColors::GetOfficeThemeDllName() const { return "Office2016.dll"; }

CString GThemeColors::GetOfficeThemeIniName() const {
    return mode_ == kLight ? "Office2016WordWhite.INI" : "Office2016WordBlack.INI";
}

GThemeColors& GetModuleTheme() {
    // Built on first use, so code that asks for the theme while the module's other globals are
    // still being initialised gets a finished object.
    static GThemeColors theme;
    return theme;
}
