// The drop edit of our toolkit stand-in: a button in the edit's frame.
#include "platform/SecDropEdit.h"

#include <algorithm>

#include "platform/Afx.h"
#include "platform/AfxDc.h"

namespace {

// Posted to itself by a window subclassed after creation: its frame was
// laid out without the button, so it is laid out again once ours.
UINT FrameMessage() {
    static const UINT message = RegisterWindowMessageA("SECDropEditFrame");
    return message;
}

CSize BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    if (bitmap == nullptr || !GetObjectA(bitmap, sizeof(info), &info)) return CSize(0, 0);
    return CSize(info.bmWidth, info.bmHeight);
}

}  // namespace

int SECDropEdit::ButtonWidth(int bitmapWidth) {
    // As wide as a scroll bar, wider for a wide picture (3 pixels each side).
    return std::max(GetSystemMetrics(SM_CXVSCROLL), bitmapWidth > 0 ? bitmapWidth + 6 : 0);
}

void SECDropEdit::SetBitmap(HBITMAP bitmap) {
    if (bitmap == GetBitmap()) return;
    bitmap_.DeleteObject();
    if (bitmap) bitmap_.Attach(bitmap);
    ApplyFrame();
}

BOOL SECDropEdit::SetBitmap(HINSTANCE module, UINT id) {
    HBITMAP loaded = ::LoadBitmapA(module ? module : AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
    SetBitmap(loaded);
    return loaded != nullptr;
}

CRect SECDropEdit::GetButtonRect() const {
    if (m_hWnd == nullptr) return CRect(0, 0, 0, 0);
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    int width = ButtonWidth(BitmapSize(GetBitmap()).cx);
    return CRect(client.right, client.top, client.right + width, client.bottom);
}

void SECDropEdit::ApplyFrame() {
    if (m_hWnd == nullptr) return;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    RedrawButton();
}

void SECDropEdit::RedrawButton() {
    if (m_hWnd) ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}

void SECDropEdit::PreSubclassWindow() {
    CEdit::PreSubclassWindow();
    PostMessage(FrameMessage());
}

void SECDropEdit::OnDropButton() {}

void SECDropEdit::DrawButton(CDC& dc, CRect rect, bool pressed) {
    dc.DrawFrameControl(&rect, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    const bool enabled = IsWindowEnabled() != FALSE;
    const int shift = pressed ? 1 : 0;  // a pressed face moves its picture down and right
    HBITMAP bitmap = GetBitmap();
    if (bitmap) {
        CSize size = BitmapSize(bitmap);
        int x = rect.left + (rect.Width() - size.cx) / 2 + shift;
        int y = rect.top + (rect.Height() - size.cy) / 2 + shift;
        int saved = dc.SaveDC();
        dc.IntersectClipRect(rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2);
        ::DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, x, y, size.cx, size.cy,
                     DST_BITMAP | (enabled ? DSS_NORMAL : DSS_DISABLED));
        dc.RestoreDC(saved);
        return;
    }
    // The drop arrow: a small downward triangle in the text colour.
    int cx = rect.left + rect.Width() / 2 + shift;
    int cy = rect.top + rect.Height() / 2 + shift;
    POINT arrow[3] = {{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}};
    COLORREF colour = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    CPen pen(PS_SOLID, 1, colour);
    CBrush brush(colour);
    HGDIOBJ oldPen = dc.SelectObject(&pen);
    HGDIOBJ oldBrush = dc.SelectObject(&brush);
    dc.Polygon(arrow, 3);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

LRESULT SECDropEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == FrameMessage()) {
        ApplyFrame();
        return 0;
    }
    switch (message) {
        case WM_NCCALCSIZE: {
            LRESULT result = CEdit::WindowProc(message, wParam, lParam);
            RECT* client = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                                  : reinterpret_cast<RECT*>(lParam);
            int width = ButtonWidth(BitmapSize(GetBitmap()).cx);
            client->right = std::max(client->left, client->right - width);
            return result;
        }
        case WM_NCPAINT: {
            LRESULT result = CEdit::WindowProc(message, wParam, lParam);
            CRect window;
            GetWindowRect(&window);
            CRect button = GetButtonRect();
            button.OffsetRect(-window.left, -window.top);
            CWindowDC dc(this);
            DrawButton(dc, button, pressed_);
            return result;
        }
        case WM_NCHITTEST: {
            LRESULT result = CEdit::WindowProc(message, wParam, lParam);
            POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            return GetButtonRect().PtInRect(p) ? kDropButtonHit : result;
        }
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
            if (static_cast<LRESULT>(wParam) != kDropButtonHit) break;
            if (IsWindowEnabled()) {
                tracking_ = true;
                pressed_ = true;
                SetCapture();
                RedrawButton();
            }
            return 0;
        case WM_SETCURSOR:
            if (static_cast<LRESULT>(static_cast<short>(LOWORD(lParam))) == kDropButtonHit) {
                ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
                return TRUE;
            }
            break;
        case WM_MOUSEMOVE:
            if (tracking_) {
                POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
                ClientToScreen(&p);
                bool over = GetButtonRect().PtInRect(p) != FALSE;
                if (over != pressed_) {
                    pressed_ = over;
                    RedrawButton();
                }
                return 0;
            }
            break;
        case WM_LBUTTONUP:
            if (tracking_) {
                bool clicked = pressed_;
                tracking_ = false;
                pressed_ = false;
                ::ReleaseCapture();
                RedrawButton();
                if (clicked) OnDropButton();
                return 0;
            }
            break;
        case WM_CAPTURECHANGED:
            if (tracking_) {  // taken away before the release: no click
                tracking_ = false;
                pressed_ = false;
                RedrawButton();
            }
            break;
        case WM_ENABLE: {
            LRESULT result = CEdit::WindowProc(message, wParam, lParam);
            RedrawButton();
            if (labelFollows_) {
                if (HWND label = ::GetWindow(m_hWnd, GW_HWNDPREV)) ::EnableWindow(label, wParam != 0);
            }
            return result;
        }
        default:
            break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}
