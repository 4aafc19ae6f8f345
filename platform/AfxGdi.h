// The framework stand-in's GDI owners: one object per pen, brush, font,
// bitmap or region, which deletes what it holds when it is destroyed.
#pragma once

#include <windows.h>

#include "platform/AfxObject.h"
#include "platform/AfxTypes.h"

class CDC;

// Holds one GDI object and owns it: the destructor and DeleteObject delete
// it, Detach hands it out without deleting. A handle must not be selected
// into a DC when its owner deletes it (GDI refuses and the object leaks):
// select the old object back first. Not copyable.
class CGdiObject : public CObject {
public:
    CGdiObject() = default;
    ~CGdiObject() override { DeleteObject(); }
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    // Takes over object; false when object is null or one is already held.
    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    // Deletes the object held; false when there is none or GDI refuses.
    BOOL DeleteObject();

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    // GetObject of the handle: bytes written, 0 on failure or without one.
    int GetObject(int size, void* buffer) const;
    // OBJ_PEN, OBJ_BRUSH, ...; 0 without an object.
    UINT GetObjectType() const;
    // A stock object (deleting one later is harmless: GDI ignores it).
    BOOL CreateStockObject(int index);

    HGDIOBJ m_hObject = nullptr;
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    // Stays empty when GDI cannot make the pen.
    CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
    BOOL CreatePen(int style, int width, COLORREF colour);
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    // A solid brush; stays empty when GDI cannot make it.
    explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
    BOOL CreateSolidBrush(COLORREF colour);
    BOOL CreateHatchBrush(int style, COLORREF colour);
    // The bitmap is copied by GDI; it may be freed after.
    BOOL CreatePatternBrush(HBITMAP bitmap);
    // The system's own brush for a COLOR_* index (never really deleted).
    BOOL CreateSysColorBrush(int index);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

class CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONTA* font);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                    BYTE quality, BYTE pitchAndFamily, LPCSTR faceName);
    // A font of pointSize tenths of a point: the height in logical units of
    // dc (the screen when null) is -(pointSize * LOGPIXELSY / 720), the
    // division truncated, mapped through the DC's mapping mode.
    BOOL CreatePointFont(int pointSize, LPCSTR faceName, CDC* dc = nullptr);
    // The same with the font's lfHeight taken as tenths of a point.
    BOOL CreatePointFontIndirect(const LOGFONTA* font, CDC* dc = nullptr);
    // False without a font.
    BOOL GetLogFont(LOGFONTA* font) const;
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
};

class CBitmap : public CGdiObject {
public:
    // Bitmap resource id of this library's own module (AfxGetResourceHandle).
    BOOL LoadBitmap(UINT id);
    BOOL LoadBitmap(LPCSTR name);
    // Bitmap resource of a given module (for resources found through the
    // resource chain, AfxFindResourceHandle).
    BOOL LoadBitmap(HINSTANCE module, UINT id);
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    // False without a bitmap.
    BOOL GetBitmap(BITMAP* info) const;
    // Raw rows of the bitmap (GetBitmapBits): bytes copied, 0 on failure.
    LONG GetBitmapBits(LONG count, void* bits) const;
    LONG SetBitmapBits(LONG count, const void* bits);
    CSize GetSize() const;
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
};

class CRgn : public CGdiObject {
public:
    BOOL CreateRectRgn(int left, int top, int right, int bottom);
    BOOL CreateRectRgnIndirect(LPCRECT rect);
    BOOL CreateEllipticRgn(int left, int top, int right, int bottom);
    BOOL CreateRoundRectRgn(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
    BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode);
    // This region becomes a combine b (RGN_AND, RGN_OR, ...; b may be null
    // for RGN_COPY). An empty owner gets a region first. Returns the region
    // kind (NULLREGION, SIMPLEREGION, COMPLEXREGION) or ERROR.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    int CopyRgn(const CRgn* source);
    int OffsetRgn(int dx, int dy);
    BOOL SetRectRgn(int left, int top, int right, int bottom);
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT p) const { return PtInRegion(p.x, p.y); }
    BOOL RectInRegion(LPCRECT rect) const;
    BOOL EqualRgn(const CRgn* other) const;
    int GetRgnBox(LPRECT rect) const;
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
};

