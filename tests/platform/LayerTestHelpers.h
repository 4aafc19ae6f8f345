// Helpers of the window-layer tests: a plain window class, a message pump
// and a count of live GDI objects.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/AfxWnd.h"
#include "support/PixelCanvas.h"  // CountGdiObjects

// A registered class whose procedure is DefWindowProcA.
inline const char* PlainClass() {
    static const char* name = [] {
        WNDCLASSA wc{};
        wc.lpszClassName = "LayerTestPlain";
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        AfxRegisterClass(&wc);
        return "LayerTestPlain";
    }();
    return name;
}

// Shows a top-level window without activating it. Under Xvfb without a
// window manager, wine waits 2 s for every activated (managed) top-level
// window to be withdrawn when it is hidden or destroyed; an inactive pop-up
// is not managed and goes at once.
inline void ShowQuietly(HWND wnd) { ShowWindow(wnd, SW_SHOWNOACTIVATE); }

// Dispatches what is queued for the thread.
inline void PumpMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

