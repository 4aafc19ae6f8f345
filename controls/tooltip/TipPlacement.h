// Where a tooltip goes and what shape it has: the anchor code, the anchor
// point and the rectangles of a tip, chosen inside the virtual screen, and
// the region built from them. Plain functions over plain data, so the rules
// are tested without a window.
//
// Anchor codes: 0-2 the anchor on the top edge (the tip below the point),
// 16-18 bottom edge, 32-34 left edge, 48-50 right edge; the last digit puts
// the anchor at the anchor offset from the edge's start (0), from its end
// (1) or in its middle (2). Any other code gets no anchor strip, no edge
// test and the anchor point (0, 0): the tip's top-left corner is the point.
#pragma once

#include <windows.h>

// The sizes of a tip's shape, as the size table holds them (indexes 0..6).
struct TipShape {
    int cornerWidth = 0;
    int cornerHeight = 0;
    int marginX = 3;
    int marginY = 1;
    int anchorWidth = 0;
    int anchorHeight = 0;
    int anchorOffset = 0;
};

// The shapes that creating the tip (or switching the balloon flag) sets.
TipShape BalloonTipShape();
TipShape RectangleTipShape();

struct TipLayout {
    int code = 16;       // the anchor code after the edge tests
    POINT anchor{};      // window coordinates of the point that lies on the requested point
    RECT window{};       // (0, 0, W, H): the body and the anchor strip
    RECT body{};         // the rectangle with the background, window coordinates
    RECT text{};         // where the drawer draws, window coordinates
    POINT topLeft{};     // screen position of the window: the point minus the anchor
};

// True for the twelve codes above.
bool IsAnchorCode(int code);

// Places a tip with text of textSize for the requested code at point (screen
// coordinates) inside screen. Each edge test runs once on the requested
// code (horizontal first, then vertical on its result); the anchor point is
// then moved along its edge so that the tip's near end stays on the screen;
// the far end is never clamped, and a middle anchor is not moved back from
// the right or bottom edge.
TipLayout PlaceTip(int code, POINT point, SIZE textSize, const TipShape& shape, const RECT& screen);

// The bounding rectangle of all monitors; (0, 0, SM_CXSCREEN, SM_CYSCREEN)
// where the system reports no virtual screen. The work area is not used: a
// tip may cover the task bar.
RECT VirtualScreenRect();

// The tip's region in window coordinates: the body's pixels with rounded
// corners (its last column and row included) and, when the anchor has a width and a
// height, the triangle from the anchor's base on the body's edge to the
// anchor point. The caller owns the region (DeleteObject), unless it hands
// it to SetWindowRgn; null when GDI fails.
HRGN MakeTipRegion(const TipLayout& layout, const TipShape& shape);
