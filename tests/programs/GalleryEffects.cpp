// Draws the drawing effects for review: "effects.bmp", a grid of the sixteen
// background effects, and "line-styles.bmp", a strip of line styles and
// frames. Usage: GalleryEffects <output folder>.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "controls/tooltip/GDib.h"
#include "controls/tooltip/GDrawEffects.h"

namespace {

// A 32-bit picture drawn through a memory DC and saved through GDib.
class Picture {
public:
    Picture(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info = Info();
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        dc_ = CreateCompatibleDC(nullptr);
        old_ = SelectObject(dc_, bitmap_);
        RECT all{0, 0, width, height};
        FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetBkMode(dc_, TRANSPARENT);
        SelectObject(dc_, GetStockObject(DEFAULT_GUI_FONT));
    }
    ~Picture() {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    HDC dc() const { return dc_; }

    void Label(int x, int y, const char* text) { TextOutA(dc_, x, y, text, static_cast<int>(strlen(text))); }

    bool Save(const std::string& path) {
        GDib dib;
        if (!dib.Create(width_, height_, 32)) return false;
        BITMAPINFO info = Info();
        GdiFlush();
        SelectObject(dc_, old_);  // GetDIBits wants the bitmap out of the DC
        const int rows = GetDIBits(dc_, bitmap_, 0, height_, dib.GetBits(), &info, DIB_RGB_COLORS);
        old_ = SelectObject(dc_, bitmap_);
        return rows == height_ && dib.SaveBmp(path.c_str()) == 1;
    }

private:
    BITMAPINFO Info() const {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width_;
        info.bmiHeader.biHeight = height_;  // bottom-up, as GDib stores rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        return info;
    }

    int width_, height_;
    HBITMAP bitmap_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

const char* const kEffectNames[16] = {"solid",     "hgradient", "vgradient", "hcgradient", "vcgradient", "3hgradient",
                                      "3vgradient", "noise",     "diagshade", "hshade",     "vshade",     "hbump",
                                      "vbump",     "softbump",  "hardbump",  "metal"};

bool DrawEffects(const std::string& folder) {
    const int cellW = 150, cellH = 70, labelH = 18, gap = 8, columns = 4;
    Picture picture(columns * (cellW + gap) + gap, 4 * (cellH + labelH + gap) + gap);
    GDrawEffects effects;
    const COLORREF c1 = RGB(30, 60, 160), c2 = RGB(250, 250, 240), c3 = RGB(200, 40, 40);
    for (int effect = 0; effect < 16; ++effect) {
        const int x = gap + (effect % columns) * (cellW + gap);
        const int y = gap + (effect / columns) * (cellH + labelH + gap);
        RECT cell{x, y, x + cellW, y + cellH};
        effects.FillEffect(picture.dc(), effect, cell, c1, c2, c3, 10, effect == 13 || effect == 14 ? 1 : 0);
        effects.DrawRectangle(picture.dc(), cell, RGB(0, 0, 0), RGB(0, 0, 0), GDrawEffects::kSolidLine, 1);
        char label[64];
        snprintf(label, sizeof label, "%d %s", effect, kEffectNames[effect]);
        picture.Label(x, y + cellH + 2, label);
    }
    return picture.Save(folder + "\\effects.bmp");
}

bool DrawLineStyles(const std::string& folder) {
    static const char* const names[7] = {"0 none", "1 solid", "2 dashed", "3 dotted", "4 dash-dot", "5 dash-dot-dot",
                                         "6 double"};
    const int rowH = 24, left = 110;
    Picture picture(560, 7 * rowH + 110);
    GDrawEffects effects;
    for (int style = 0; style <= 6; ++style) {
        const int y = 8 + style * rowH;
        picture.Label(8, y - 2, names[style]);
        effects.DrawLine(picture.dc(), {left, y + 4}, {left + 200, y + 4}, RGB(0, 0, 160), style, 1);
        effects.DrawLine(picture.dc(), {left + 230, y + 4}, {left + 430, y + 4}, RGB(160, 0, 0), style, 2);
    }
    // Frames of styles 1..6: top and left in the first colour, bottom and right in the second.
    for (int style = 1; style <= 6; ++style) {
        const int x = 8 + (style - 1) * 90, y = 7 * rowH + 16;
        RECT frame{x, y, x + 80, y + 60};
        effects.DrawRectangle(picture.dc(), frame, RGB(230, 120, 0), RGB(0, 120, 60), style, style == 6 ? 1 : 2);
    }
    return picture.Save(folder + "\\line-styles.bmp");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: GalleryEffects <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    CreateDirectoryA(folder.c_str(), nullptr);
    bool ok = DrawEffects(folder);
    ok = DrawLineStyles(folder) && ok;
    if (!ok) fprintf(stderr, "GalleryEffects: could not write the pictures to %s\n", folder.c_str());
    return ok ? 0 : 1;
}
