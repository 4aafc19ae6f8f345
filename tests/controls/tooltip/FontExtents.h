// Extents of the tip's default face at a given height, measured on a DC:
// fonts are substituted under wine, so tests measure rather than assume.
#pragma once

#include <windows.h>

// The height and the width of "x" of a Verdana font of height pixels.
struct FontExtents {
    FontExtents(HDC dc, int height) {
        LOGFONTA lf{};
        lf.lfHeight = height;
        lf.lfWeight = 400;
        lf.lfCharSet = DEFAULT_CHARSET;
        lstrcpyA(lf.lfFaceName, "verdana");
        HFONT font = CreateFontIndirectA(&lf);
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        SIZE size{};
        GetTextExtentPoint32A(dc, "x", 1, &size);
        SelectObject(dc, old);
        DeleteObject(font);
        h = tm.tmHeight;
        x = size.cx;
    }
    int h = 0;  // tmHeight: what "em" counts
    int x = 0;
};
