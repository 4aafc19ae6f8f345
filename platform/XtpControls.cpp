// The control toolkit stand-in: flat looks and menu sounds.
#include "platform/XtpControls.h"

#include <mmsystem.h>

#include "platform/AfxDc.h"

namespace {

// A one-pixel frame in the shadow colour with the control's background
// inside it, over the outer two pixels of rect (where the sunken edge is).
void DrawFlatFrame(CDC& dc, CRect rect, bool enabled) {
    CBrush shadow(::GetSysColor(COLOR_BTNSHADOW));
    CBrush inside(::GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    dc.FrameRect(&rect, &shadow);
    rect.DeflateRect(1, 1);
    dc.FrameRect(&rect, &inside);
}

}  // namespace

void CXTPComboBox::SetTheme(int theme) {
    if (theme == theme_) return;
    theme_ = theme;
    if (m_hWnd) Invalidate();
}

LRESULT CXTPComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = CComboBox::WindowProc(message, wParam, lParam);
    // The combo box draws its sunken edge inside its client area, when it
    // paints and when its focus look changes.
    if (theme_ != kXtpThemeDefault && m_hWnd &&
        (message == WM_PAINT || message == WM_SETFOCUS || message == WM_KILLFOCUS || message == WM_ENABLE)) {
        CClientDC dc(this);
        CRect client;
        GetClientRect(&client);
        DrawFlatFrame(dc, client, IsWindowEnabled() != FALSE);
    }
    return result;
}

void CXTPEdit::SetTheme(int theme) {
    if (theme == theme_) return;
    theme_ = theme;
    if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}

LRESULT CXTPEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = CEdit::WindowProc(message, wParam, lParam);
    // The edit's sunken edge is its non-client frame.
    if (theme_ != kXtpThemeDefault && m_hWnd && (message == WM_NCPAINT || message == WM_ENABLE) &&
        (GetExStyle() & WS_EX_CLIENTEDGE)) {
        CWindowDC dc(this);
        CRect window;
        GetWindowRect(&window);
        window.OffsetRect(-window.left, -window.top);
        bool enabled = IsWindowEnabled() && !(GetStyle() & ES_READONLY);
        DrawFlatFrame(dc, window, enabled);
    }
    return result;
}

bool CXTPSoundManager::PlaySystemSound(const char* alias) {
    if (!enabled_) return false;
    ++played_;
    PlaySoundA(alias, nullptr, SND_ALIAS | SND_ASYNC | SND_NODEFAULT);
    return true;
}

CXTPSoundManager* XTPSoundManager() {
    static CXTPSoundManager manager;
    return &manager;
}
