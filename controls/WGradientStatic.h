// The page caption of the setup dialog: one line of text on a solid
// background, both in the module theme's colours ("config-header" and
// "config-header-text", read once when the object is made).
#pragma once

#include <windows.h>

#include "platform/AfxCtrls.h"
#include "platform/AfxGdi.h"
#include "platform/CString.h"

class WGradientStatic : public CStatic {
public:
    // Reads the theme colours; makes the font ("MS Shell Dlg", 10 point).
    WGradientStatic();

    // Keeps the caption and repaints with erasing.
    void SetText(const char* text);
    CString GetText() const { return caption_; }

    // WM_PAINT: the client area in the fill colour, the caption on one line,
    // vertically centred, without prefixes, centred or from the margin.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    CString caption_;
    int margin_ = 10;
    CFont font_;
    COLORREF fillColour_;
    COLORREF secondFillColour_;
    COLORREF textColour_;
    bool centred_ = false;
};
