// Draws mark-up samples for review: "markup.bmp" with fonts, sizes, colours,
// alignment, a rule, and a link shown normal and hovered.
// Usage: GalleryMarkup <output folder>.
#include <windows.h>

#include <cstdio>
#include <string>

#include "controls/tooltip/GDib.h"
#include "controls/tooltip/GHtmlDrawer.h"

namespace {

const int kWidth = 520;
const int kHeight = 350;

const char* const kSamples[] = {
    "<b>Fonts:</b> Verdana, <font face=arial>Arial</font>, <font face=\"courier new\">Courier New</font>, "
    "<b>bold</b>, <i>italic</i>, <u>underline</u>, <s>strikeout</s>, <font style=o>overline</font>",
    "<b>Sizes:</b> <font size=1>1</font> <font size=2>2</font> <font size=3>3</font> <font size=4>4</font> "
    "<font size=5>5</font> <font size=6>6</font> <font size=7>7</font> <big>big</big> <small>small</small> "
    "x<sup>2</sup> H<sub>2</sub>O",
    "<b>Colours:</b> <font color=red>red</font> <font color=#00a000>#00a000</font> <font color=navy>navy</font> "
    "<font color=orange>orange</font> <font bkgnd=yellow>on yellow</font> <span class=cpp-comment>// comment</span>",
    "<h1>Heading 1</h1> <h2>Heading 2</h2> <h3>Heading 3</h3> <code>code()</code> <pre>pre</pre>",
    "<left>left aligned</left><br><center>centred</center><br><right>right aligned</right>",
    "above the rule<br><hr width=80% color=#808080><br><hr width=200 size=3 color=blue><br>below the rules",
    "tab<t>stops<t>every<t>32<t>pixels<br>a<t=2>two stops",
};

// A 32-bit picture drawn through a memory DC and saved through GDib.
class Picture {
public:
    Picture() {
        BITMAPINFO info = Info();
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        dc_ = CreateCompatibleDC(nullptr);
        old_ = SelectObject(dc_, bitmap_);
        RECT all{0, 0, kWidth, kHeight};
        FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~Picture() {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    HDC dc() const { return dc_; }
    bool Save(const std::string& path) {
        GDib dib;
        if (!dib.Create(kWidth, kHeight, 32)) return false;
        BITMAPINFO info = Info();
        GdiFlush();
        SelectObject(dc_, old_);
        const int rows = GetDIBits(dc_, bitmap_, 0, kHeight, dib.GetBits(), &info, DIB_RGB_COLORS);
        old_ = SelectObject(dc_, bitmap_);
        return rows == kHeight && dib.SaveBmp(path.c_str()) == 1;
    }

private:
    static BITMAPINFO Info() {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = kWidth;
        info.bmiHeader.biHeight = kHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        return info;
    }
    HBITMAP bitmap_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// Measures and draws text at the top of a frame; the frame's bottom.
int Panel(GHtmlDrawer& drawer, HDC dc, int top, const std::string& text) {
    const SIZE size = drawer.MeasureText(dc, text);
    RECT frame{8, top, kWidth - 8, top + size.cy + 6};
    drawer.GetDrawManager().DrawRectangle(dc, frame, RGB(200, 200, 200), RGB(120, 120, 120), 1, 1);
    drawer.Draw(dc, text, RECT{frame.left + 3, frame.top + 3, frame.right - 3, frame.bottom - 3});
    return frame.bottom;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: GalleryMarkup <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    CreateDirectoryA(folder.c_str(), nullptr);
    Picture picture;
    GHtmlDrawer drawer;
    int y = 8;
    for (const char* sample : kSamples) y = Panel(drawer, picture.dc(), y, sample) + 6;

    // The link normal, then hovered (the owner repaints after the hot-link message).
    const std::string link = "A link: <a href=http://example.com/>example.com</a> (normal)";
    y = Panel(drawer, picture.dc(), y, link) + 6;
    if (!drawer.GetLinkAreas().empty()) {
        const RECT r = drawer.GetLinkAreas()[0].rect;
        drawer.OnLinkHover(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    Panel(drawer, picture.dc(), y, "A link: <a href=http://example.com/>example.com</a> (hovered)");

    if (!picture.Save(folder + "\\markup.bmp")) {
        fprintf(stderr, "GalleryMarkup: could not write %s\\markup.bmp\n", folder.c_str());
        return 1;
    }
    return 0;
}
