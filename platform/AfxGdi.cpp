// The GDI owners of our framework stand-in.
#include "platform/AfxGdi.h"

#include <cstdlib>

#include "platform/Afx.h"
#include "platform/AfxDc.h"

BOOL CGdiObject::Attach(HGDIOBJ object) {
    if (object == nullptr || m_hObject != nullptr) return FALSE;
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ object = m_hObject;
    m_hObject = nullptr;
    return object;
}

BOOL CGdiObject::DeleteObject() {
    if (m_hObject == nullptr) return FALSE;
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int size, void* buffer) const {
    return m_hObject ? ::GetObjectA(m_hObject, size, buffer) : 0;
}

UINT CGdiObject::GetObjectType() const { return m_hObject ? ::GetObjectType(m_hObject) : 0; }

BOOL CGdiObject::CreateStockObject(int index) { return Attach(::GetStockObject(index)); }

BOOL CPen::CreatePen(int style, int width, COLORREF colour) { return Attach(::CreatePen(style, width, colour)); }

BOOL CBrush::CreateSolidBrush(COLORREF colour) { return Attach(::CreateSolidBrush(colour)); }

BOOL CBrush::CreateHatchBrush(int style, COLORREF colour) { return Attach(::CreateHatchBrush(style, colour)); }

BOOL CBrush::CreatePatternBrush(HBITMAP bitmap) { return Attach(::CreatePatternBrush(bitmap)); }

BOOL CBrush::CreateSysColorBrush(int index) { return Attach(::GetSysColorBrush(index)); }

BOOL CFont::CreateFontIndirect(const LOGFONTA* font) { return Attach(::CreateFontIndirectA(font)); }

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, LPCSTR faceName) {
    return Attach(::CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                                charSet, outPrecision, clipPrecision, quality, pitchAndFamily, faceName));
}

BOOL CFont::CreatePointFont(int pointSize, LPCSTR faceName, CDC* dc) {
    LOGFONTA font{};
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfHeight = pointSize;
    if (faceName) lstrcpynA(font.lfFaceName, faceName, LF_FACESIZE);
    return CreatePointFontIndirect(&font, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTA* font, CDC* dc) {
    HDC hdc = dc && dc->m_hDC ? dc->m_hDC : ::GetDC(nullptr);
    if (hdc == nullptr) return FALSE;
    // Tenths of a point to device pixels (72 points an inch), then to the
    // DC's logical units, measured against the origin so that any mapping
    // mode gives a height and not a position.
    POINT height{0, ::GetDeviceCaps(hdc, LOGPIXELSY) * font->lfHeight / 720};
    POINT origin{0, 0};
    ::DPtoLP(hdc, &height, 1);
    ::DPtoLP(hdc, &origin, 1);
    if (!(dc && dc->m_hDC)) ::ReleaseDC(nullptr, hdc);
    LOGFONTA copy = *font;
    copy.lfHeight = -std::abs(height.y - origin.y);
    return CreateFontIndirect(&copy);
}

BOOL CFont::GetLogFont(LOGFONTA* font) const { return GetObject(sizeof(*font), font) != 0; }

BOOL CBitmap::LoadBitmap(UINT id) { return LoadBitmap(AfxGetResourceHandle(), id); }

BOOL CBitmap::LoadBitmap(LPCSTR name) { return Attach(::LoadBitmapA(AfxGetResourceHandle(), name)); }

BOOL CBitmap::LoadBitmap(HINSTANCE module, UINT id) {
    if (module == nullptr) return FALSE;
    return Attach(::LoadBitmapA(module, MAKEINTRESOURCEA(id)));
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    if (dc == nullptr || dc->m_hDC == nullptr) return FALSE;
    return Attach(::CreateCompatibleBitmap(dc->m_hDC, width, height));
}

BOOL CBitmap::GetBitmap(BITMAP* info) const { return GetObject(sizeof(*info), info) != 0; }

LONG CBitmap::GetBitmapBits(LONG count, void* bits) const {
    return m_hObject ? ::GetBitmapBits(static_cast<HBITMAP>(m_hObject), count, bits) : 0;
}

LONG CBitmap::SetBitmapBits(LONG count, const void* bits) {
    return m_hObject ? ::SetBitmapBits(static_cast<HBITMAP>(m_hObject), count, bits) : 0;
}

CSize CBitmap::GetSize() const {
    BITMAP info{};
    if (!GetBitmap(&info)) return CSize();
    return CSize(info.bmWidth, info.bmHeight);
}

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
    return Attach(::CreateRectRgn(left, top, right, bottom));
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT rect) { return Attach(::CreateRectRgnIndirect(rect)); }

BOOL CRgn::CreateEllipticRgn(int left, int top, int right, int bottom) {
    return Attach(::CreateEllipticRgn(left, top, right, bottom));
}

BOOL CRgn::CreateRoundRectRgn(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
    return Attach(::CreateRoundRectRgn(left, top, right, bottom, cornerWidth, cornerHeight));
}

BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    return Attach(::CreatePolygonRgn(points, count, fillMode));
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    if (m_hObject == nullptr && !CreateRectRgn(0, 0, 0, 0)) return ERROR;
    return ::CombineRgn(*this, a ? static_cast<HRGN>(*a) : nullptr, b ? static_cast<HRGN>(*b) : nullptr, mode);
}

int CRgn::CopyRgn(const CRgn* source) { return CombineRgn(source, nullptr, RGN_COPY); }

int CRgn::OffsetRgn(int dx, int dy) { return m_hObject ? ::OffsetRgn(*this, dx, dy) : ERROR; }

BOOL CRgn::SetRectRgn(int left, int top, int right, int bottom) {
    if (m_hObject == nullptr) return CreateRectRgn(left, top, right, bottom);
    return ::SetRectRgn(*this, left, top, right, bottom);
}

BOOL CRgn::PtInRegion(int x, int y) const { return m_hObject && ::PtInRegion(*this, x, y); }

BOOL CRgn::RectInRegion(LPCRECT rect) const { return m_hObject && ::RectInRegion(*this, rect); }

BOOL CRgn::EqualRgn(const CRgn* other) const {
    return m_hObject && other && other->m_hObject && ::EqualRgn(*this, *other);
}

int CRgn::GetRgnBox(LPRECT rect) const { return m_hObject ? ::GetRgnBox(*this, rect) : ERROR; }
