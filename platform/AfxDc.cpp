// Device-context objects of our framework stand-in.
#include "platform/AfxDc.h"

#include "platform/AfxWnd.h"
#include "platform/CString.h"

bool CDC::CreateCompatibleDC(CDC* dc) {
    if (m_hDC != nullptr) return false;
    m_hDC = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
    return m_hDC != nullptr;
}

bool CDC::Attach(HDC dc) {
    if (dc == nullptr || m_hDC != nullptr) return false;
    m_hDC = dc;
    return true;
}

HDC CDC::Detach() {
    HDC dc = m_hDC;
    m_hDC = nullptr;
    return dc;
}

bool CDC::DeleteDC() {
    if (m_hDC == nullptr) return false;
    return ::DeleteDC(Detach()) != FALSE;
}

CPoint CDC::SetViewportOrg(int x, int y) {
    POINT old{};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::SetWindowOrg(int x, int y) {
    POINT old{};
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::OffsetViewportOrg(int dx, int dy) {
    POINT old{};
    ::OffsetViewportOrgEx(m_hDC, dx, dy, &old);
    return old;
}

CPoint CDC::GetViewportOrg() const {
    POINT p{};
    ::GetViewportOrgEx(m_hDC, &p);
    return p;
}

void CDC::FillSolidRect(LPCRECT r, COLORREF colour) {
    COLORREF old = ::SetBkColor(m_hDC, colour);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, r, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF colour) {
    RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, colour);
}

void CDC::Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight) {
    Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}

int CDC::DrawText(const CString& text, LPRECT r, UINT format) {
    return ::DrawTextA(m_hDC, text.GetString(), text.GetLength(), r, format);
}

BOOL CDC::TextOut(int x, int y, const CString& text) {
    return ::TextOutA(m_hDC, x, y, text.GetString(), text.GetLength());
}

CSize CDC::GetTextExtent(LPCSTR text, int count) const {
    SIZE s{0, 0};
    if (!::GetTextExtentPoint32A(m_hDC, text, count, &s)) return CSize();
    return s;
}

CSize CDC::GetTextExtent(const CString& text) const { return GetTextExtent(text.GetString(), text.GetLength()); }

BOOL CDC::DrawState(POINT p, SIZE s, HICON icon, UINT flags, HBRUSH brush) {
    return ::DrawStateA(m_hDC, brush, nullptr, reinterpret_cast<LPARAM>(icon), 0, p.x, p.y, s.cx, s.cy,
                        flags | DST_ICON);
}

CPoint CDC::MoveTo(int x, int y) {
    POINT old{};
    ::MoveToEx(m_hDC, x, y, &old);
    return old;
}

CPaintDC::CPaintDC(CWnd* window) : wnd_(window ? window->m_hWnd : nullptr) {
    Attach(::BeginPaint(wnd_, &m_ps));
}

CPaintDC::~CPaintDC() {
    if (Detach() != nullptr) ::EndPaint(wnd_, &m_ps);
}

CClientDC::CClientDC(CWnd* window) : wnd_(window ? window->m_hWnd : nullptr) { Attach(::GetDC(wnd_)); }

CClientDC::~CClientDC() {
    if (HDC dc = Detach()) ::ReleaseDC(wnd_, dc);
}

CWindowDC::CWindowDC(CWnd* window) : wnd_(window ? window->m_hWnd : nullptr) { Attach(::GetWindowDC(wnd_)); }

CWindowDC::~CWindowDC() {
    if (HDC dc = Detach()) ::ReleaseDC(wnd_, dc);
}
