// The icon buttons: icons, hover and tooltip, latch, and the owner-drawn
// face (classic, or through the visual-styles functions).
#include "controls/WIcoButton.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <shellapi.h>

#include "controls/WEditFilename.h"
#include "controls/theme/UxThemeApi.h"
#include "platform/Afx.h"
#include "platform/AfxDc.h"
#include "system/MessageCatalog.h"

namespace {

// The button part and its states of the "Button" class.
constexpr int kPushButtonPart = 1;
constexpr int kStateNormal = 1;
constexpr int kStateHot = 2;
constexpr int kStatePressed = 3;
constexpr int kStateDisabled = 4;
constexpr int kStateFocused = 5;

// Set by LoadThemeFunctions only.
const UxThemeApi* g_theme = nullptr;

// Converts from the ANSI code page, because the theme text function takes wide strings. With
// length -1 the count includes the NUL: "Ab" gives n = 3, and the final resize cuts the string to
// 2. A failed conversion gives an empty string.
std::wstring Wide(const char* text) {
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring wide(n > 0 ? static_cast<size_t>(n) : 1, L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), n);
    wide.resize(wcslen(wide.c_str()));
    return wide;
}

}  // namespace

bool LoadThemeFunctions() {
    const UxThemeApi& api = LoadUxThemeApi();
    // g_theme points at the loader's own object. It stays null when the library is absent, and the
    // buttons test that pointer before using the theme functions.
    g_theme = api.library ? &api : nullptr;
    return g_theme != nullptr;
}

bool ThemeFunctionsLoaded() { return g_theme != nullptr; }

WIcoButton::~WIcoButton() { Release(); }

void WIcoButton::Release() {
    // The tooltip window goes before tooltipText_ is deleted below, since toolInfo_ points at that
    // text.
    if (tooltip_) {
        ::DestroyWindow(tooltip_);
        tooltip_ = nullptr;
    }
    tooltipShown_ = false;
    // From the destructor the window may be gone already, and its timers with it.
    if (hoverTimer_ && m_hWnd) KillTimer(kHoverTimer);
    hoverTimer_ = 0;
    if (theme_ && g_theme) g_theme->CloseThemeData(theme_);
    theme_ = nullptr;
    themed_ = false;
    if (icon_) ::DestroyIcon(icon_);
    icon_ = nullptr;
    delete[] tooltipText_;
    tooltipText_ = nullptr;
}

void WIcoButton::PreSubclassWindow() {
    CButton::PreSubclassWindow();
    // The button types are values in a shared bit field, not separate flags, so the old type is
    // cleared before BS_OWNERDRAW is set. Owner drawing is what brings the paint requests to
    // DrawItem.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

void WIcoButton::SetIcon(HICON icon, const char* tooltip, bool themeClass) {
    // Drops the previous icon, theme data and tooltip. Since this destroys the old icon, the
    // handle passed in must not be the one the button already holds.
    Release();
    icon_ = icon;
    if (themeClass && g_theme && m_hWnd) {
        theme_ = g_theme->OpenThemeData(m_hWnd, L"Button");
        themed_ = theme_ != nullptr;
    }
    iconWidth_ = iconHeight_ = 0;
    ICONINFO info{};
    if (icon_ && ::GetIconInfo(icon_, &info)) {
        // For an icon the hotspot is its centre, so doubling it gives the size: a 32 x 32 icon
        // reports 16 and 16.
        iconWidth_ = static_cast<int>(info.xHotspot) * 2;
        iconHeight_ = static_cast<int>(info.yHotspot) * 2;
        // GetIconInfo hands out copies of both bitmaps: ours to delete.
        if (info.hbmMask) ::DeleteObject(info.hbmMask);
        if (info.hbmColor) ::DeleteObject(info.hbmColor);
    }
    if (tooltip && *tooltip && m_hWnd) {
        size_t n = std::strlen(tooltip);
        // The button keeps its own copy because toolInfo_ goes on pointing at the text after the
        // caller's string may be gone.
        tooltipText_ = new char[n + 1];
        std::memcpy(tooltipText_, tooltip, n + 1);
        AfxInitCommonControls();
        tooltip_ = ::CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr, AfxGetInstanceHandle(), nullptr);
        toolInfo_ = TTTOOLINFOA{};
        toolInfo_.cbSize = sizeof(toolInfo_);
        // Windows needs both for a tip placed by TTM_TRACKPOSITION.
        toolInfo_.uFlags = TTF_TRACK | TTF_ABSOLUTE;
        // The window and the id together name the tool. ShowTooltip and HideTooltip pass this same
        // structure to switch it on and off.
        toolInfo_.hwnd = m_hWnd;
        toolInfo_.uId = kToolId;
        toolInfo_.lpszText = tooltipText_;
        if (tooltip_) {
            ::SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&toolInfo_));
            CRect window;
            // A first position at the button's lower left corner; ShowTooltip moves the tip to the
            // cursor.
            GetWindowRect(&window);
            ::SendMessageA(tooltip_, TTM_TRACKPOSITION, 0, MAKELPARAM(window.left, window.bottom));
        }
    }
    if (m_hWnd) {
        // An empty caption makes the drawing code centre the icon. A button that shows both needs
        // its caption set after this call.
        SetWindowText("");
        Invalidate();
    }
}

bool WIcoButton::SetIconResource(UINT id, HINSTANCE instance, const char* tooltip, bool themeClass) {
    hoverTracking_ = true;
    auto icon = static_cast<HICON>(::LoadImageA(instance ? instance : AfxGetInstanceHandle(), MAKEINTRESOURCEA(id),
                                                IMAGE_ICON, 0, 0, 0));
    // Returning before SetIcon leaves the current icon and tooltip in place when the load fails.
    if (icon == nullptr) return false;
    SetIcon(icon, tooltip, themeClass);
    return true;
}

bool WIcoButton::SetIconFromResources(UINT id, const char* tooltip) {
    // Passes the resource handle explicitly, because a null instance would fall back to the
    // instance handle instead.
    return SetIconResource(id, AfxGetResourceHandle(), tooltip, false);
}

bool WIcoButton::SetIconResourceScaled(UINT id, HINSTANCE instance, const char* tooltip) {
    hoverTracking_ = true;
    CRect client;
    GetClientRect(&client);
    // Integer arithmetic rounds down: a 30 x 24 client area gives 24 * 8 / 10 = 19.
    int side = std::min(client.Width(), client.Height()) * 8 / 10;
    // A size of 0 would make LoadImage use the resource's natural size, so an empty client area is
    // refused.
    if (side <= 0) return false;
    auto icon = static_cast<HICON>(::LoadImageA(instance ? instance : AfxGetInstanceHandle(), MAKEINTRESOURCEA(id),
                                                IMAGE_ICON, side, side, 0));
    if (icon == nullptr) return false;
    SetIcon(icon, tooltip, false);
    return true;
}

bool WIcoButton::SetShellFolderIcon(const char* tooltip, bool themeClass) {
    HICON small = nullptr;
    // Only the small icon is asked for. The extracted handle is the caller's to destroy, and
    // SetIcon takes over that duty.
    if (::ExtractIconExA("SHELL32.DLL", 3, nullptr, &small, 1) == 0 || small == nullptr) return false;
    SetIcon(small, tooltip, themeClass);
    return true;
}

void WIcoButton::SetPushed(bool pushed) {
    if (pushed == latched_) return;
    latched_ = pushed;
    // No erasing is needed, since both faces fill the whole rectangle first.
    if (m_hWnd) Invalidate(FALSE);
}

void WIcoButton::StopHover() {
    hot_ = false;
    // The base button captures the mouse during a press; the capture is released only if this
    // button holds it.
    if (GetCapture() == this) ::ReleaseCapture();
    if (hoverTimer_) KillTimer(kHoverTimer);
    hoverTimer_ = 0;
}

void WIcoButton::Disable() {
    if (!IsWindowEnabled()) return;
    // Stopping the hover first keeps a running timer from bringing up the tooltip on a disabled
    // button.
    StopHover();
    EnableWindow(FALSE);
}

void WIcoButton::HideTooltip() {
    // Also cancels a tooltip that is still waiting for its delay, so it cannot appear after this
    // call.
    if (hoverTimer_) KillTimer(kHoverTimer);
    hoverTimer_ = 0;
    if (tooltip_) ::SendMessageA(tooltip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&toolInfo_));
    tooltipShown_ = false;
    if (GetCapture() == this) ::ReleaseCapture();
}

void WIcoButton::ShowTooltip() {
    if (tooltip_ == nullptr) return;
    POINT cursor;
    ::GetCursorPos(&cursor);
    // Below the cursor's hot spot, clear of the arrow.
    ::SendMessageA(tooltip_, TTM_TRACKPOSITION, 0, MAKELPARAM(cursor.x, cursor.y + 20));
    ::SendMessageA(tooltip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&toolInfo_));
    tooltipShown_ = true;
}

// Asks for the current cursor position instead of using the message's coordinates, so the answer
// reflects where the mouse is now. Both points are in screen coordinates.
bool WIcoButton::CursorOverButton() const {
    POINT cursor;
    ::GetCursorPos(&cursor);
    CRect window;
    GetWindowRect(&window);
    return window.PtInRect(cursor);
}

void WIcoButton::OnMouseMove() {
    // The hover state is frozen during a press; the WM_LBUTTONUP case brings it up to date.
    if (pressed_) return;
    bool over = CursorOverButton();
    // Only entering and leaving count. Further moves over the button do not restart the delay.
    if (over == hot_) return;
    if (over) {
        hot_ = true;
        // Windows drops a leave request once it has delivered the message, so each entry asks
        // again.
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&track);
        hoverTimer_ = SetTimer(kHoverTimer, kHoverMs);
        Invalidate(FALSE);
    } else {
        EndHover();
    }
}

void WIcoButton::EndHover() {
    bool wasHot = hot_;
    hot_ = false;
    HideTooltip();
    // The tooltip is always hidden above, but the face needs a repaint only if it had the hot
    // look.
    if (wasHot) Invalidate(FALSE);
}

BOOL WIcoButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND && HIWORD(wParam) == BN_DOUBLECLICKED) {
        // The second click of a fast pair counts as a click of its own.
        if (::GetFocus() == m_hWnd) {
            POINT cursor;
            ::GetCursorPos(&cursor);
            ScreenToClient(&cursor);
            // The posted press makes the control go down again, so the release that follows
            // completes a second click. WM_LBUTTONDOWN carries client coordinates, hence the
            // conversion.
            PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cursor.x, cursor.y));
        }
        *result = 0;
        return TRUE;
    }
    return CButton::OnChildNotify(message, wParam, lParam, result);
}

LRESULT WIcoButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_MOUSEMOVE: {
            LRESULT result = CButton::WindowProc(message, wParam, lParam);
            OnMouseMove();
            return result;
        }
        case WM_MOUSELEAVE: {
            LRESULT result = CButton::WindowProc(message, wParam, lParam);
            // Dragging off a held button does not end the hover here; the release decides it.
            if (!pressed_) EndHover();
            return result;
        }
        case WM_LBUTTONUP: {
            // Read before the base class handles the release and clears the pushed state. pressed_
            // is set only while drawing, so GetState also catches a press that has not been
            // painted yet.
            const bool wasPressed = pressed_ || (GetState() & BST_PUSHED) != 0;
            LRESULT result = CButton::WindowProc(message, wParam, lParam);
            pressed_ = false;
            const bool over = CursorOverButton();
            // Catches up with moves ignored during the press. If the mouse is now over a button
            // that was not hot, it gets the hot look but no timer, so the tooltip waits until the
            // mouse leaves and returns.
            if (over != hot_) {
                hot_ = over;
                if (over) {
                    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hWnd, 0};
                    ::TrackMouseEvent(&track);
                } else {
                    HideTooltip();
                }
                Invalidate(FALSE);
            }
            // A press released outside the button is not a click. The message is posted, so this
            // handler does not wait for the notify window.
            if (wasPressed && over && notify_) {
                ::PostMessageA(notify_, kIcoButtonClicked, 1, reinterpret_cast<LPARAM>(m_hWnd));
            }
            return result;
        }
        case WM_TIMER:
            if (wParam == kHoverTimer) {
                // Windows timers repeat; killing it on the first tick makes the delay a single
                // one.
                KillTimer(kHoverTimer);
                hoverTimer_ = 0;
                // A tick may already be queued when the hover ends, so hot_ is checked again.
                if (hot_) ShowTooltip();
                return 0;
            }
            break;
        case WM_DESTROY:
            // The tooltip and the timer go while the button's window still exists. Clearing the
            // members keeps a later Release from freeing them twice; icon and theme data stay
            // until then.
            if (tooltip_) {
                ::DestroyWindow(tooltip_);
                tooltip_ = nullptr;
                tooltipShown_ = false;
            }
            if (hoverTimer_) KillTimer(kHoverTimer);
            hoverTimer_ = 0;
            break;
        default:
            break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Drawing.

void WIcoButton::DrawIconAt(CDC& dc, const CRect& area, bool withCaption, bool shifted, bool disabled) {
    if (icon_ == nullptr) return;
    // With a caption the icon starts 30 pixels from the right edge, in the strip the text leaves
    // free. Without one it is centred: an area 100 wide and an icon 32 wide give an offset of 34.
    int x = withCaption ? area.right - 30 : area.left + (area.Width() - iconWidth_) / 2;
    int y = area.top + (area.Height() - iconHeight_) / 2;
    // One pixel down and right, so the icon seems to move with the pressed face.
    if (shifted) {
        ++x;
        ++y;
    }
    dc.DrawState(CPoint(x, y), CSize(iconWidth_, iconHeight_), icon_, disabled ? DSS_DISABLED : DSS_NORMAL);
}

void WIcoButton::DrawItem(LPDRAWITEMSTRUCT item) {
    if (item == nullptr) return;
    CDC* dc = CDC::FromHandle(item->hDC);
    if (dc == nullptr) return;
    // The only place where pressed_ becomes true. The hover code relies on it, so the state has to
    // be taken over on every draw.
    pressed_ = (item->itemState & ODS_SELECTED) != 0;
    if (themed_ && g_theme) {
        DrawThemed(*dc, *item);
    } else {
        DrawClassic(*dc, *item);
    }
}

void WIcoButton::DrawClassic(CDC& dc, const DRAWITEMSTRUCT& item) {
    CRect rect(item.rcItem);
    // A latched button is drawn exactly like one held down.
    const bool selected = (item.itemState & ODS_SELECTED) != 0 || latched_;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    dc.FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    if (selected) {
        CBrush shadow(::GetSysColor(COLOR_BTNSHADOW));
        dc.FrameRect(&rect, &shadow);
    } else {
        CRect frame = rect;
        // The classic hot look is the flat frame.
        dc.DrawFrameControl(&frame, DFC_BUTTON, DFCS_BUTTONPUSH | (hot_ ? DFCS_FLAT : 0));
    }
    char caption[256] = "";
    ::GetWindowTextA(item.hwndItem, caption, sizeof caption);
    const bool withCaption = caption[0] != '\0';
    DrawIconAt(dc, rect, withCaption, selected, disabled);
    if (withCaption) {
        CRect text(rect.left, rect.top, icon_ ? rect.right - 30 : rect.right, rect.bottom);
        if (selected) text.OffsetRect(1, 1);
        int oldMode = dc.SetBkMode(TRANSPARENT);
        const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
        if (disabled) {
            // Disabled text is drawn twice, first in the highlight colour one pixel down and
            // right, then in the shadow colour on top, which looks engraved.
            CRect raised = text;
            raised.OffsetRect(1, 1);
            dc.SetTextColor(::GetSysColor(COLOR_3DHILIGHT));
            dc.DrawText(caption, -1, &raised, format);
            dc.SetTextColor(::GetSysColor(COLOR_BTNSHADOW));
        } else {
            dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
        }
        dc.DrawText(caption, -1, &text, format);
        dc.SetBkMode(oldMode);
    }
    // The focus rectangle can be turned off by the button's own flag or by Windows, which sets
    // ODS_NOFOCUSRECT while keyboard cues are hidden.
    if ((item.itemState & ODS_FOCUS) && !noFocusRect_ && !(item.itemState & ODS_NOFOCUSRECT)) {
        CRect focus = rect;
        focus.DeflateRect(2, 2);
        dc.DrawFocusRect(&focus);
    }
}

void WIcoButton::DrawThemed(CDC& dc, const DRAWITEMSTRUCT& item) {
    CRect rect(item.rcItem);
    const bool selected = (item.itemState & ODS_SELECTED) != 0 || latched_;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    // The first match wins: a disabled button that is also latched is drawn disabled, and a hot
    // one with the focus is drawn hot.
    int state = disabled ? kStateDisabled
                : selected ? kStatePressed
                : hot_     ? kStateHot
                : (item.itemState & ODS_FOCUS) ? kStateFocused
                                               : kStateNormal;
    // Theme parts may have transparent areas, such as rounded corners, which would otherwise show
    // old pixels.
    dc.FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    g_theme->DrawThemeBackground(theme_, dc, kPushButtonPart, state, &rect, nullptr);
    // Starts as the full rectangle, so there is a usable area if the theme call does not fill it
    // in.
    CRect content = rect;
    g_theme->GetThemeBackgroundContentRect(theme_, dc, kPushButtonPart, state, &rect, &content);
    char caption[256] = "";
    ::GetWindowTextA(item.hwndItem, caption, sizeof caption);
    const bool withCaption = caption[0] != '\0';
    DrawIconAt(dc, content, withCaption, selected, disabled);
    if (withCaption) {
        CRect text(content.left, content.top, icon_ ? content.right - 30 : content.right, content.bottom);
        std::wstring wide = Wide(caption);
        g_theme->DrawThemeText(theme_, dc, kPushButtonPart, state, wide.c_str(), -1,
                               DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0, &text);
    }
    // Zero means no corner colour, so pure black, whose COLORREF is 0, cannot be selected.
    if (cornerColour_ != 0) {
        dc.SetPixelV(rect.left, rect.top, cornerColour_);
        // The right and bottom edges lie just outside the rectangle: with left 0 and right 80 the
        // last pixel is 79.
        dc.SetPixelV(rect.right - 1, rect.top, cornerColour_);
        dc.SetPixelV(rect.left, rect.bottom - 1, cornerColour_);
        dc.SetPixelV(rect.right - 1, rect.bottom - 1, cornerColour_);
    }
    if ((item.itemState & ODS_FOCUS) && !noFocusRect_ && !(item.itemState & ODS_NOFOCUSRECT)) {
        CRect focus = content;
        dc.DrawFocusRect(&focus);
    }
}

// ---------------------------------------------------------------------------
// The folder button.

void WFolderButton::PreSubclassWindow() {
    WIcoButton::PreSubclassWindow();
    // The window is already attached at this point, which SetIcon needs to make the tooltip. With
    // themeClass false no theme data is opened, so this button keeps the classic face.
    SetShellFolderIcon(CatalogText(415), false);
}

BOOL WFolderButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // Only the plain click is taken here; a double click goes to the base class, which turns it
    // into another press.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        // The owner is set by the edit's LinkBrowseButton. Without one the click is still reported
        // as handled and nothing happens.
        if (owner_) owner_->Browse();
        *result = 0;
        return TRUE;
    }
    return WIcoButton::OnChildNotify(message, wParam, lParam, result);
}
