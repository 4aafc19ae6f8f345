// Our stand-in for the framework's device-context objects: CDC for code that
// measures and draws through a CDC*, and the paint, client and window DCs
// that a window's handlers make on the stack.
#pragma once

#include <windows.h>

#include "platform/AfxGdi.h"
#include "platform/AfxTypes.h"

class CString;
class CWnd;

// Holds an HDC. As in the framework, the object owns whatever DC it holds and
// deletes it on destruction; Detach hands a borrowed DC back first. The
// drawing members are the GDI calls of the same names on the held DC.
class CDC {
public:
    CDC() = default;
    virtual ~CDC() { DeleteDC(); }
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // A memory DC compatible with dc (the screen for NULL). False on failure.
    bool CreateCompatibleDC(CDC* dc);
    // Takes over dc; false when dc is NULL or a DC is already held.
    bool Attach(HDC dc);
    HDC Detach();
    bool DeleteDC();

    // A DC object for a DC owned by someone else (a DRAWITEMSTRUCT's, a
    // WM_ERASEBKGND's): never deleted through it, and itself freed like
    // CWnd::FromHandle's wrappers (when the message being handled returns).
    // Null for a null DC.
    static CDC* FromHandle(HDC dc);

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }

    // Selection: each returns the object that was selected before (null on
    // failure); select it back before the new one's owner deletes it.
    HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
    HPEN SelectObject(CPen* pen) { return static_cast<HPEN>(SelectObject(pen->m_hObject)); }
    HBRUSH SelectObject(CBrush* brush) { return static_cast<HBRUSH>(SelectObject(brush->m_hObject)); }
    HFONT SelectObject(CFont* font) { return static_cast<HFONT>(SelectObject(font->m_hObject)); }
    HBITMAP SelectObject(CBitmap* bitmap) { return static_cast<HBITMAP>(SelectObject(bitmap->m_hObject)); }
    HGDIOBJ SelectStockObject(int index) { return SelectObject(::GetStockObject(index)); }
    // The clip region becomes a copy of region (null: no clipping).
    int SelectClipRgn(const CRgn* region) { return ::SelectClipRgn(m_hDC, region ? static_cast<HRGN>(region->m_hObject) : nullptr); }
    int SelectClipRgn(const CRgn* region, int mode) {
        return ::ExtSelectClipRgn(m_hDC, region ? static_cast<HRGN>(region->m_hObject) : nullptr, mode);
    }
    int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
    int IntersectClipRect(LPCRECT r) { return IntersectClipRect(r->left, r->top, r->right, r->bottom); }
    int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
    int ExcludeClipRect(LPCRECT r) { return ExcludeClipRect(r->left, r->top, r->right, r->bottom); }
    int GetClipBox(LPRECT r) const { return ::GetClipBox(m_hDC, r); }

    int SaveDC() { return ::SaveDC(m_hDC); }
    BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
    COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int GetBkMode() const { return ::GetBkMode(m_hDC); }
    UINT SetTextAlign(UINT flags) { return ::SetTextAlign(m_hDC, flags); }
    int SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
    int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
    int SetMapMode(int mode) { return ::SetMapMode(m_hDC, mode); }
    int GetMapMode() const { return ::GetMapMode(m_hDC); }
    CPoint SetViewportOrg(int x, int y);
    CPoint SetWindowOrg(int x, int y);
    CPoint OffsetViewportOrg(int dx, int dy);
    CPoint GetViewportOrg() const;
    BOOL LPtoDP(LPPOINT points, int count = 1) const { return ::LPtoDP(m_hDC, points, count); }
    BOOL LPtoDP(LPRECT r) const { return ::LPtoDP(m_hDC, reinterpret_cast<LPPOINT>(r), 2); }
    BOOL DPtoLP(LPPOINT points, int count = 1) const { return ::DPtoLP(m_hDC, points, count); }
    BOOL DPtoLP(LPRECT r) const { return ::DPtoLP(m_hDC, reinterpret_cast<LPPOINT>(r), 2); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

    // Rectangles and frames.
    void FillRect(LPCRECT r, CBrush* brush) { ::FillRect(m_hDC, r, static_cast<HBRUSH>(brush->m_hObject)); }
    void FillRect(LPCRECT r, HBRUSH brush) { ::FillRect(m_hDC, r, brush); }
    // Fills with a colour without a brush (through ExtTextOut's opaque
    // rectangle); the DC's background colour is restored after.
    void FillSolidRect(LPCRECT r, COLORREF colour);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF colour);
    void FrameRect(LPCRECT r, CBrush* brush) { ::FrameRect(m_hDC, r, static_cast<HBRUSH>(brush->m_hObject)); }
    void InvertRect(LPCRECT r) { ::InvertRect(m_hDC, r); }
    // One-pixel frame: top and left in one colour, bottom and right in the other.
    void Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    BOOL DrawEdge(LPRECT r, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, r, edge, flags); }
    void DrawFocusRect(LPCRECT r) { ::DrawFocusRect(m_hDC, r); }
    BOOL DrawFrameControl(LPRECT r, UINT type, UINT state) { return ::DrawFrameControl(m_hDC, r, type, state); }
    BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }

    // Text.
    int DrawText(LPCSTR text, int count, LPRECT r, UINT format) { return ::DrawTextA(m_hDC, text, count, r, format); }
    int DrawText(const CString& text, LPRECT r, UINT format);
    BOOL TextOut(int x, int y, LPCSTR text, int count) { return ::TextOutA(m_hDC, x, y, text, count); }
    BOOL TextOut(int x, int y, const CString& text);
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT r, LPCSTR text, UINT count, const INT* dx = nullptr) {
        return ::ExtTextOutA(m_hDC, x, y, options, r, text, count, dx);
    }
    // Extent of count characters in the selected font; (0, 0) on failure.
    CSize GetTextExtent(LPCSTR text, int count) const;
    CSize GetTextExtent(const CString& text) const;
    BOOL GetTextMetrics(LPTEXTMETRICA metrics) const { return ::GetTextMetricsA(m_hDC, metrics); }

    // Bitmaps.
    BOOL BitBlt(int x, int y, int w, int h, CDC* source, int xSource, int ySource, DWORD rop) {
        return ::BitBlt(m_hDC, x, y, w, h, source ? source->m_hDC : nullptr, xSource, ySource, rop);
    }
    BOOL StretchBlt(int x, int y, int w, int h, CDC* source, int xSource, int ySource, int wSource,
                    int hSource, DWORD rop) {
        return ::StretchBlt(m_hDC, x, y, w, h, source ? source->m_hDC : nullptr, xSource, ySource, wSource,
                            hSource, rop);
    }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }
    COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
    BOOL SetPixelV(int x, int y, COLORREF c) { return ::SetPixelV(m_hDC, x, y, c); }
    BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
    // DrawState of an icon (DST_ICON added to flags), e.g. DSS_DISABLED.
    BOOL DrawState(POINT p, SIZE s, HICON icon, UINT flags, HBRUSH brush = nullptr);

    // Lines and shapes.
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
    BOOL Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
    BOOL RoundRect(int l, int t, int r, int b, int w, int h) { return ::RoundRect(m_hDC, l, t, r, b, w, h); }
    BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
    BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
    BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }

    // Regions.
    BOOL FillRgn(CRgn* region, CBrush* brush) {
        return ::FillRgn(m_hDC, static_cast<HRGN>(region->m_hObject), static_cast<HBRUSH>(brush->m_hObject));
    }
    BOOL FrameRgn(CRgn* region, CBrush* brush, int width, int height) {
        return ::FrameRgn(m_hDC, static_cast<HRGN>(region->m_hObject), static_cast<HBRUSH>(brush->m_hObject),
                          width, height);
    }
    BOOL PaintRgn(CRgn* region) { return ::PaintRgn(m_hDC, static_cast<HRGN>(region->m_hObject)); }

    HDC m_hDC = nullptr;
};

// BeginPaint/EndPaint for a window's WM_PAINT; m_ps is the paint record.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps{};

private:
    HWND wnd_;
};

// The client-area DC of a window (the screen's for null), released after.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* window);
    ~CClientDC() override;

private:
    HWND wnd_;
};

// The whole-window DC (frame included), released after.
class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* window);
    ~CWindowDC() override;

private:
    HWND wnd_;
};
