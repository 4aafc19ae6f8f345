// The setup dialog's logo: a bitmap resource recoloured to the hue and
// saturation of the dialog face colour, so that a grey logo takes the
// colour scheme's tint (RecolorLogoPixels).
#pragma once

#include <windows.h>

#include "platform/AfxCtrls.h"
#include "platform/AfxGdi.h"

class WLogoPainter : public CStatic {
public:
    // Loads bitmap resource id from the module of the resource chain that
    // holds it (AfxFindResourceHandle: the host program, the registered
    // libraries, then this module) as a DIB section, which keeps the
    // resource's depth, in place of the bitmap
    // held before (which is freed). Only a 32-bit bitmap is recoloured, and
    // only the pixels of its first 40000 bytes as far as they could be read;
    // the tint is the colour field, or COLOR_BTNFACE while it is 0. False
    // when the resource could not be loaded (the control then shows nothing).
    bool SetLogoBitmap(UINT id);
    // The bitmap shown (owned by the control); null before SetLogoBitmap.
    HBITMAP Bitmap() const { return static_cast<HBITMAP>(bitmap_.GetSafeHandle()); }

    // WM_PAINT copies the bitmap to the client area at 0, 0 (client size,
    // SRCCOPY); WM_ERASEBKGND erases nothing.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    COLORREF colour_ = 0;  // tint; 0 = the system's button-face colour

private:
    CBitmap bitmap_;
};
