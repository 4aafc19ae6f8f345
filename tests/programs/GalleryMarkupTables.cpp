// Draws mark-up tables and images for review: "markup-tables.bmp" with a
// bordered table with colspan and rowspan, a double border, backgrounds and
// alignment in cells, and "markup-images.bmp" with bitmaps, icons, strip
// cells and strings from the program's resources and from the test library
// in the Dll folder (TipResDll.dll), effects and shadows.
// Usage: GalleryMarkupTables <output folder>.
#include <windows.h>

#include <cstdio>
#include <string>

#include "GalleryShot.h"
#include "controls/tooltip/GHtmlDrawer.h"

namespace {

const char* const kTables[] = {
    "<table border=1 bordercolor=#404040 cellpadding=4>"
    "<tr><td colspan=2 bgcolor=#ffe0a0 align=center><b>colspan=2</b></td><td rowspan=2 bgcolor=#c0e0ff valign=middle>"
    "rowspan=2</td></tr>"
    "<tr><td>one</td><td>two</td></tr>"
    "<tr><td bgcolor=#e0ffe0>three</td><td colspan=2 align=right>four and five</td></tr></table>",
    "<table border=2 borderstyle=double bordercolorlight=#a0a0ff bordercolordark=#000080 cellpadding=3>"
    "<tr><td>double</td><td><font color=red>border</font></td></tr>"
    "<tr><td bgeffect=hgradient bgcolor=#ffffff bgmidcolor=#ff9900>gradient</td><td valign=bottom>bottom<br>two lines</td></tr>"
    "</table>",
    "<table width=60% align=center border=1 bgcolor=#fff8e0><tr><td align=center>60% wide, centred</td></tr></table>",
    "<table background=idres:130 border=1 cellpadding=6><tr><td><b>tiled</b></td><td>background</td></tr></table>",
    "<table border=1><tr><td>outer</td><td><table border=1 bordercolor=red><tr><td>nested</td><td>table</td></tr>"
    "</table></td></tr></table>",
};

const char* const kImages[] = {
    "bitmap: <bmp idres=130> masked: <bmp idres=130 mask=#ff00ff> 50%: <bmp idres=130 width=50% height=50%> "
    "20 x 20: <bmp idres=130 width=20 height=20> shadow: <bmp idres=130 mask=#ff00ff style=s>",
    "effects: <bmp idres=130 style=g> grey <bmp idres=130 style=d> darker <bmp idres=130 style=l> lighter",
    "icons: <icon idres=200> <icon idres=200 width=16 height=16> <icon idres=200 style=s> "
    "<icon idres=200 style=g>",
    "strip cells: <ilst idres=300 cx=16 cy=16 index=0><ilst idres=300 cx=16 cy=16 index=1>"
    "<ilst idres=300 cx=16 cy=16 index=5><ilst idres=300 cx=16 cy=16 index=7 width=200% height=200%> "
    "image list: <ilst index=1><ilst index=2><ilst index=3>",
    "library: <bmp iddll=5 srcdll=tipresdll.dll> <icon iddll=7 srcdll=tipresdll.dll width=24 height=24> "
    "<font color=navy><string iddll=9 srcdll=tipresdll.dll></font>, <i><string idres=100></i>",
    "<a href=x.htm>link image <bmp idres=130 hotstyle=g mask=#ff00ff></a> (hovered: grey)",
};

class Picture {
public:
    Picture(int width, int height) : width_(width), height_(height) {
        HDC screen = GetDC(nullptr);
        bitmap_ = CreateCompatibleBitmap(screen, width, height);
        dc_ = CreateCompatibleDC(screen);
        ReleaseDC(nullptr, screen);
        old_ = SelectObject(dc_, bitmap_);
        RECT all{0, 0, width, height};
        FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~Picture() {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    HDC dc() const { return dc_; }
    int width() const { return width_; }
    bool Save(const char* folder, const char* name) {
        SelectObject(dc_, old_);
        const bool ok = GalleryWriteBitmap(bitmap_, GalleryFile(folder, name));
        old_ = SelectObject(dc_, bitmap_);
        return ok;
    }

private:
    int width_, height_;
    HBITMAP bitmap_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// Measures and draws text in a frame as wide as the picture; the frame's bottom.
int Panel(GHtmlDrawer& drawer, Picture& picture, int top, const std::string& text) {
    const SIZE size = drawer.MeasureText(picture.dc(), text);
    RECT frame{8, top, picture.width() - 8, top + size.cy + 6};
    drawer.GetDrawManager().DrawRectangle(picture.dc(), frame, RGB(200, 200, 200), RGB(120, 120, 120), 1, 1);
    drawer.Draw(picture.dc(), text, RECT{frame.left + 3, frame.top + 3, frame.left + 3 + size.cx, frame.bottom - 3});
    return frame.bottom;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: GalleryMarkupTables <output folder>\n");
        return 2;
    }
    CreateDirectoryA(argv[1], nullptr);
    int status = 0;
    {
        Picture picture(420, 380);
        GHtmlDrawer drawer;
        int y = 8;
        for (const char* sample : kTables) y = Panel(drawer, picture, y, sample) + 6;
        // The same table stretched to the whole width: the columns share the extra.
        const std::string wide = std::string(kTables[0]);
        const SIZE size = drawer.MeasureText(picture.dc(), wide);
        drawer.Draw(picture.dc(), wide, RECT{8, y, picture.width() - 8, y + size.cy});
        if (!picture.Save(argv[1], "markup-tables")) status = 1;
    }
    {
        Picture picture(560, 300);
        GHtmlDrawer drawer;
        drawer.SetImageListFromResource(300, 16, 16, 8, RGB(255, 0, 255));
        int y = 8;
        for (const char* sample : kImages) {
            y = Panel(drawer, picture, y, sample) + 6;
            if (std::string(sample).find("<a href") == 0 && !drawer.GetLinkAreas().empty()) {
                const RECT r = drawer.GetLinkAreas().back().rect;
                drawer.OnLinkHover(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
                y = Panel(drawer, picture, y, sample) + 6;
            }
        }
        if (!picture.Save(argv[1], "markup-images")) status = 1;
    }
    if (status) fprintf(stderr, "GalleryMarkupTables: could not write the pictures\n");
    return status;
}
