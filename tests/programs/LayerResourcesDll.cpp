// A library built with the window layer and resources of its own, whose ids
// the test program's own resources repeat: the layer must load its pages
// and bitmaps from this library, and host resources through the chain.
#include <windows.h>

#include "platform/Afx.h"
#include "platform/AfxDialog.h"
#include "platform/AfxGdi.h"

// The text of control 100 of the page made from this library's template
// 5501 inside parent; its length, or -1 when the page was not made.
extern "C" __declspec(dllexport) int LayerPageText(HWND parent, char* text, int size) {
    CDialog page;
    if (!page.Create(5501, CWnd::FromHandle(parent))) return -1;
    int length = page.GetDlgItemText(100, text, size);
    page.DestroyWindow();
    return length;
}

// The width of bitmap id loaded from this library's own module, or -1.
extern "C" __declspec(dllexport) int LayerOwnBitmapWidth(UINT id) {
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(id)) return -1;
    return bitmap.GetSize().cx;
}

// The module the resource chain finds bitmap id in, or null.
extern "C" __declspec(dllexport) HMODULE LayerFindBitmap(UINT id) {
    return AfxFindResourceHandle(MAKEINTRESOURCEA(id), reinterpret_cast<LPCSTR>(RT_BITMAP));
}
