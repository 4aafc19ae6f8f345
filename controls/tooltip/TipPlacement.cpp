// Placing a tip inside the virtual screen and building its region.
#include "controls/tooltip/TipPlacement.h"

namespace {

int Edge(int code) { return code >> 4; }   // 0 top, 1 bottom, 2 left, 3 right
int Along(int code) { return code & 0x0F; }  // 0 from the start, 1 from the end, 2 middle

bool Horizontal(int code) { return Edge(code) <= 1; }  // the anchor on the top or bottom edge

}  // namespace

TipShape BalloonTipShape() {
    TipShape shape;
    shape.cornerWidth = 16;
    shape.cornerHeight = 16;
    shape.marginX = 12;
    shape.marginY = 12;
    shape.anchorWidth = 12;
    shape.anchorHeight = 16;
    shape.anchorOffset = 16;
    return shape;
}

TipShape RectangleTipShape() { return TipShape(); }

bool IsAnchorCode(int code) { return code >= 0 && Edge(code) <= 3 && Along(code) <= 2; }

TipLayout PlaceTip(int code, POINT point, SIZE textSize, const TipShape& shape, const RECT& screen) {
    TipLayout out;
    out.body = {0, 0, textSize.cx + 2 * shape.marginX, textSize.cy + 2 * shape.marginY};
    out.text = {shape.marginX, shape.marginY + 1, shape.marginX + textSize.cx, shape.marginY + 1 + textSize.cy};
    out.window = out.body;
    out.code = code;
    const bool known = IsAnchorCode(code);
    const int ah = shape.anchorHeight;
    if (known) {
        if (Horizontal(code))
            out.window.bottom += ah;
        else
            out.window.right += ah;
    }
    const int w = out.window.right, h = out.window.bottom;
    const int x = point.x, y = point.y;

    if (known) {
        // Horizontal test, on the requested code.
        switch (code) {
        case 0: case 16:
            if (x + w - ah > screen.right) code ^= 1;
            break;
        case 1: case 17:
            if (x + ah - w < screen.left) code ^= 1;
            break;
        case 32: case 33: case 34:
            if (x + w > screen.right) code += 16;
            break;
        case 48: case 49: case 50:
            if (x - w < screen.left) code -= 16;
            break;
        default:  // 2 and 18: a middle anchor stays
            break;
        }
        // Vertical test, once, on what the horizontal one left.
        switch (code) {
        case 0: case 1: case 2:
            if (y + h > screen.bottom) code += 16;
            break;
        case 16: case 17: case 18:
            if (y - h < screen.top) code -= 16;
            break;
        case 32: case 48:
            if (y + h - ah > screen.bottom) code ^= 1;
            break;
        case 33: case 49:
            if (y + ah - h < screen.top) code ^= 1;
            break;
        default:  // 34 and 50
            break;
        }

        // The anchor point: across the edge, then along it.
        POINT& a = out.anchor;
        switch (Edge(code)) {
        case 0: a.y = 0; break;
        case 1: a.y = h; break;
        case 2: a.x = 0; break;
        default: a.x = w; break;
        }
        const int length = Horizontal(code) ? w : h;
        const int along = Along(code) == 0 ? shape.anchorOffset
                        : Along(code) == 1 ? length - shape.anchorOffset
                                           : length / 2;
        (Horizontal(code) ? a.x : a.y) = along;

        // Clamping keeps the near end of the tip on the screen.
        switch (code) {
        case 0: case 2: case 16: case 18:
            if (x - a.x < screen.left) a.x = x - screen.left;
            break;
        case 1: case 17:
            if (x - a.x + w > screen.right) a.x = x + w - screen.right;
            break;
        case 32: case 34: case 48: case 50:
            if (y - a.y < screen.top) a.y = y - screen.top;
            break;
        default:  // 33, 49
            if (y - a.y + h > screen.bottom) a.y = y + h - screen.bottom;
            break;
        }

        // An anchor strip before the body pushes the body and the text.
        if (Edge(code) == 0) {
            OffsetRect(&out.body, 0, ah);
            OffsetRect(&out.text, 0, ah);
        } else if (Edge(code) == 2) {
            OffsetRect(&out.body, ah, 0);
            OffsetRect(&out.text, ah, 0);
        }
    }
    out.code = code;
    out.topLeft = {x - out.anchor.x, y - out.anchor.y};
    return out;
}

RECT VirtualScreenRect() {
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (width <= 0 || height <= 0) return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return {left, top, left + width, top + height};
}

HRGN MakeTipRegion(const TipLayout& layout, const TipShape& shape) {
    const RECT& b = layout.body;
    // A round-rectangle region stops a pixel short of its right and bottom
    // coordinates: one more takes in the body's last column and row.
    HRGN region = shape.cornerWidth > 0 || shape.cornerHeight > 0
                      ? CreateRoundRectRgn(b.left, b.top, b.right + 1, b.bottom + 1, shape.cornerWidth,
                                           shape.cornerHeight)
                      : CreateRectRgn(b.left, b.top, b.right, b.bottom);
    if (region == nullptr) return nullptr;
    const int code = layout.code;
    if (!IsAnchorCode(code) || shape.anchorWidth == 0 || shape.anchorHeight == 0) return region;

    // The base of the triangle, along the body's edge on the anchor's side.
    const bool horizontal = Horizontal(code);
    const int start = horizontal ? b.left : b.top;
    const int end = horizontal ? b.right : b.bottom;
    int from;
    switch (Along(code)) {
    case 0: from = start + shape.anchorOffset; break;
    case 1: from = end - shape.anchorOffset - shape.anchorWidth; break;
    default: from = (start + end) / 2 - shape.anchorWidth / 2; break;
    }
    const int to = from + shape.anchorWidth;
    int across;
    switch (Edge(code)) {
    case 0: across = b.top; break;
    case 1: across = b.bottom; break;
    case 2: across = b.left; break;
    default: across = b.right; break;
    }
    POINT triangle[3];
    triangle[0] = horizontal ? POINT{from, across} : POINT{across, from};
    triangle[1] = horizontal ? POINT{to, across} : POINT{across, to};
    triangle[2] = layout.anchor;
    HRGN anchor = CreatePolygonRgn(triangle, 3, WINDING);
    if (anchor == nullptr) {
        DeleteObject(region);
        return nullptr;
    }
    CombineRgn(region, region, anchor, RGN_OR);
    DeleteObject(anchor);
    return region;
}
