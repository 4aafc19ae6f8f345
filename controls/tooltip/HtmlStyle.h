// The records of the tooltip mark-up: the style that tags and style rules
// change, one laid-out line, and one hot rectangle of a hyperlink.
#pragma once

#include <windows.h>

#include <string>

// Field values are those a render starts from (before the "body" rule).
struct HtmlStyle {
    std::string name;          // style name of the tag that pushed this copy
    int fontSize = 16;         // character height in pixels
    int fontWeight = 400;      // 100..900
    int italic = 0;
    int underline = 0;
    int strikeout = 0;
    int overline = 0;          // drawn by the drawer, not by the font
    std::string fontFace = "Verdana";
    COLORREF textColor = 0;
    COLORREF backgroundColor = 0xFFFFFF;  // opaque text background; first effect colour
    COLORREF borderLight = 0;             // left and top edges
    COLORREF borderDark = 0;              // right and bottom edges
    COLORREF backgroundMiddle = 0xFFFFFF;
    COLORREF backgroundEnd = 0xFFFFFF;
    int backgroundMode = TRANSPARENT;     // TRANSPARENT (1) or OPAQUE (2)
    int backgroundEffect = -1;            // -1 none, 0..15 (GDrawEffects)
    std::string backgroundImage;
    int horizontalAlign = 0;   // 0 left, 1 center, 2 right
    int verticalAlign = 3;     // 0 top, 1 middle, 2 bottom, 3 baseline
    int borderStyle = 0;       // line style of GDrawEffects
    int borderWidth = 0;
    int textTransform = 0;     // 0 none, 1 upper, 2 lower, 3 capitalize
    int marginLeft = 2, marginRight = 2, marginTop = 2, marginBottom = 2;
    int paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    int linkKind = 0;          // 0 none, 1 document ("href"), 2 message ("msg")
    std::string linkTarget;
};

struct HtmlLineInfo {
    int width = 0;      // from the line's start to its end, rules in percent not counted
    int height = 0;     // the ascent while measuring; ascent + descent once ended
    int descent = 0;
    int percent = 0;    // sum of the widths of its rules given in percent
    int alignment = 0;  // 0 left, 1 center, 2 right
};

// One cell of a table grid. A span of -1 marks a cell covered by another
// cell's span. A table's header entry holds one record whose content width
// and height are the table's column and row counts.
struct HtmlCellInfo {
    int colspan = 1;
    int rowspan = 1;
    int contentWidth = 0;   // the widest piece of the cell's content
    int contentHeight = 0;  // the sum of its pieces' heights
    int outerWidth = 0;     // content, margins, paddings and the cell's border
    int outerHeight = 0;
};

// The attributes of one image tag ("bmp", "icon", "ilst").
struct HtmlImageAttrs {
    int index = 0;            // cell of a strip, or image of the image list
    int resourceId = 0;       // "idres": the application's resources
    int dllResourceId = 0;    // "iddll": a library's resources
    HANDLE handle = nullptr;  // "handle": an image the caller holds
    int cellWidth = 0;        // "cx", "cy": one cell of a strip
    int cellHeight = 0;
    int width = 0;            // drawn size: pixels, or percent with the flag
    int height = 0;
    int style = 0;            // image effect flags of GDrawEffects
    int hotStyle = 0;         // while the image's link is hot
    int mask = 0;             // a transparent colour is given
    int widthPercent = 0;
    int heightPercent = 0;
    COLORREF maskColor = RGB(255, 0, 255);
    std::string file;
    std::string library;      // "srcdll": a bare file name in the Dll folder
};

struct HtmlLinkArea {
    RECT rect{};
    int kind = 0;       // 1 document link, 2 message link
    int linkIndex = 0;  // the same for every piece of one link
    std::string target;
};
