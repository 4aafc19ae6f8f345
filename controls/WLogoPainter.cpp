// The recoloured logo static.
#include "controls/WLogoPainter.h"

#include <algorithm>
#include <vector>

#include "controls/LogoColors.h"
#include "platform/Afx.h"
#include "platform/AfxDc.h"

namespace {

// Loads a bitmap resource, tints it once at load time and from then on just copies it to the
// window. SetLogoBitmap leaves the finished pixels in bitmap_, which the paint handler reads, so a
// new colour_ shows only after the next SetLogoBitmap. The limit here bounds the recolouring: a
// 32-bit logo 200 pixels wide has 800 bytes a row, so 40000 bytes cover its first 50 rows.
constexpr LONG kMostBytes = 40000;

}  // namespace

bool WLogoPainter::SetLogoBitmap(UINT id) {
    // Goes first because Attach needs an empty object; a failed load therefore leaves no bitmap
    // rather than the old one.
    bitmap_.DeleteObject();
    const LPCSTR name = MAKEINTRESOURCEA(id);
    HINSTANCE module = AfxFindResourceHandle(name, reinterpret_cast<LPCSTR>(RT_BITMAP));
    HANDLE loaded = module ? LoadImageA(module, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION) : nullptr;
    if (loaded == nullptr) {
        if (m_hWnd) Invalidate();
        return false;
    }
    bitmap_.Attach(loaded);
    BITMAP info{};
    if (bitmap_.GetBitmap(&info) && info.bmBitsPixel == 32) {
        LONG size = std::min(kMostBytes, info.bmWidthBytes * info.bmHeight);
        std::vector<uint8_t> pixels(static_cast<size_t>(std::max(size, 0L)));
        LONG read = pixels.empty() ? 0 : bitmap_.GetBitmapBits(size, pixels.data());
        if (read > 0) {
            COLORREF tint = colour_ != 0 ? colour_ : GetSysColor(COLOR_BTNFACE);
            RecolorLogoPixels(pixels.data(), static_cast<size_t>(read), tint);
            bitmap_.SetBitmapBits(read, pixels.data());
        }
    }
    if (m_hWnd) Invalidate();
    return true;
}

LRESULT WLogoPainter::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            return TRUE;
        case WM_PAINT: {
            // Must come before the early returns: constructing it validates the update region, and
            // without that Windows would keep sending WM_PAINT.
            CPaintDC dc(this);
            if (bitmap_.GetSafeHandle() == nullptr) return 0;
            CDC memory;
            if (!memory.CreateCompatibleDC(&dc)) return 0;
            HBITMAP old = memory.SelectObject(&bitmap_);
            RECT client;
            GetClientRect(&client);
            dc.BitBlt(0, 0, client.right, client.bottom, &memory, 0, 0, SRCCOPY);
            // GDI does not delete a bitmap that is still selected into a DC, and the next
            // SetLogoBitmap deletes this one.
            memory.SelectObject(old);
            return 0;
        }
        default:
            return CStatic::WindowProc(message, wParam, lParam);
    }
}
