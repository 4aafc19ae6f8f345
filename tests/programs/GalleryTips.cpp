// Shows tooltip windows for review: "tips-balloon-anchors.bmp", a balloon
// tip for each of the twelve anchor codes with its point marked by a red
// cross, "tips-rectangle-shadow.bmp", rectangular tips with shadows and a
// background effect, and "tips-links.bmp", context-help tips with links.
// Usage: GalleryTips <output folder>.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "controls/tooltip/WHtmlTip.h"
#include "GalleryShot.h"

namespace {

const int kCellW = 250, kCellH = 180;
const int kAreaW = 3 * kCellW, kAreaH = 4 * kCellH;

std::vector<POINT> g_marks;

// The background the tips lie on: a light fill, a grid of cells and a red
// cross on each tip's point.
LRESULT CALLBACK BackgroundProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(wnd, &ps);
        RECT all;
        GetClientRect(wnd, &all);
        HBRUSH fill = CreateSolidBrush(RGB(236, 240, 246));
        FillRect(dc, &all, fill);
        DeleteObject(fill);
        HPEN grid = CreatePen(PS_SOLID, 1, RGB(200, 205, 215));
        HGDIOBJ old = SelectObject(dc, grid);
        for (int x = kCellW; x < all.right; x += kCellW) {
            MoveToEx(dc, x, 0, nullptr);
            LineTo(dc, x, all.bottom);
        }
        for (int y = kCellH; y < all.bottom; y += kCellH) {
            MoveToEx(dc, 0, y, nullptr);
            LineTo(dc, all.right, y);
        }
        HPEN red = CreatePen(PS_SOLID, 1, RGB(220, 0, 0));
        SelectObject(dc, red);
        for (POINT p : g_marks) {
            MoveToEx(dc, p.x - 6, p.y, nullptr);
            LineTo(dc, p.x + 7, p.y);
            MoveToEx(dc, p.x, p.y - 6, nullptr);
            LineTo(dc, p.x, p.y + 7);
        }
        SelectObject(dc, old);
        DeleteObject(grid);
        DeleteObject(red);
        EndPaint(wnd, &ps);
        return 0;
    }
    return DefWindowProcA(wnd, message, wParam, lParam);
}

HWND MakeBackground() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = BackgroundProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "GalleryTipsBackground";
    RegisterClassA(&wc);
    HWND wnd = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, kAreaW, kAreaH, nullptr, nullptr,
                               wc.hInstance, nullptr);
    ShowWindow(wnd, SW_SHOWNOACTIVATE);
    UpdateWindow(wnd);
    GalleryPump(200);
    return wnd;
}

// The screen's pixels of the area at its top left (the tips are pop-ups
// over the background).
bool WriteScreen(int width, int height, const std::string& path) {
    return GalleryWriteScreen(RECT{0, 0, width, height}, path);
}

const char* const kAlong[3] = {"from the start", "from the end", "in the middle"};
const char* const kEdge[4] = {"top", "bottom", "left", "right"};

bool DrawAnchors(const char* folder) {
    // Points: one cell per code, rows by edge, columns by the last digit.
    struct Tip {
        int code;
        POINT point;
    };
    std::vector<Tip> tips;
    for (int edge = 0; edge < 4; ++edge) {
        for (int along = 0; along < 3; ++along) {
            const int left = along * kCellW, top = edge * kCellH;
            // The anchor's end of the tip near the point's side of the cell.
            const int x = along == 0 ? left + 40 : along == 1 ? left + kCellW - 40 : left + kCellW / 2;
            const int y = along == 0 ? top + 40 : along == 1 ? top + kCellH - 40 : top + kCellH / 2;
            POINT p{x, y};
            if (edge == 0) p.y = top + 30;
            if (edge == 1) p.y = top + kCellH - 30;
            if (edge == 2) p.x = left + 30;
            if (edge == 3) p.x = left + kCellW - 30;
            tips.push_back({edge * 16 + along, p});
            g_marks.push_back(p);
        }
    }
    HWND background = MakeBackground();
    std::vector<std::unique_ptr<WHtmlTip>> windows;
    for (const Tip& t : tips) {
        auto tip = std::make_unique<WHtmlTip>();
        if (!tip->Create(background, TRUE)) return false;
        tip->SetDirection(t.code);
        tip->SetColorBk(RGB(255, 255, 225));
        char text[160];
        snprintf(text, sizeof text, "<b>code %d</b><br>%s edge,<br>anchor %s", t.code, kEdge[t.code >> 4],
                 kAlong[t.code & 15]);
        tip->ShowTipAt(t.point, text);
        GalleryPump(50);
        windows.push_back(std::move(tip));
    }
    GalleryPump(300);
    const bool ok = WriteScreen(kAreaW, kAreaH, GalleryFile(folder, "tips-balloon-anchors"));
    windows.clear();
    DestroyWindow(background);
    g_marks.clear();
    return ok;
}

bool DrawRectangles(const char* folder) {
    const POINT points[3] = {{40, 60}, {300, 60}, {40, 200}};
    for (POINT p : points) g_marks.push_back(p);
    HWND background = MakeBackground();
    std::vector<std::unique_ptr<WHtmlTip>> windows;
    struct Look {
        int effect;
        int offset;
        bool gradient;
        const char* text;
    } looks[3] = {
        {0, 4, true, "<b>Rectangle</b><br>shadow 4 x 4, soft edge"},
        {2, 6, false, "<b>Vertical gradient</b><br>shadow 6 x 6, hard edge"},
        {6, 5, true, "<b>Three colours</b><br>code 0: top-left corner on the point"},
    };
    for (int i = 0; i < 3; ++i) {
        auto tip = std::make_unique<WHtmlTip>();
        if (!tip->Create(background, FALSE)) return false;
        tip->SetDirection(i == 2 ? 0 : 16);
        tip->SetColorBk(RGB(255, 255, 225), RGB(200, 220, 255), RGB(255, 210, 200));
        tip->SetDefaultBackgroundEffect(looks[i].effect, 5);
        tip->SetShadow(looks[i].offset, looks[i].offset, 50, looks[i].gradient, 5, 5);
        tip->ShowTipAt(points[i], looks[i].text);
        GalleryPump(50);
        windows.push_back(std::move(tip));
    }
    GalleryPump(300);
    const bool ok = WriteScreen(560, 320, GalleryFile(folder, "tips-rectangle-shadow"));
    windows.clear();
    DestroyWindow(background);
    g_marks.clear();
    return ok;
}

// As context help shows them: a balloon with the shaded background and a
// shadow; one tip with a message link and a web link, one with its link hot
// (as under the cursor).
bool DrawLinks(const char* folder) {
    const POINT points[2] = {{60, 130}, {330, 130}};
    for (POINT p : points) g_marks.push_back(p);
    HWND background = MakeBackground();
    std::vector<std::unique_ptr<WHtmlTip>> windows;
    const char* const texts[2] = {
        "<b>Port</b><br>The serial port of the machine.<br>See <a msg=next>the next page</a> or "
        "<a href=http://example.com/help>the web page</a>.",
        "<b>Hot link</b><br>Under the cursor: <a msg=next>the next page</a>",
    };
    for (int i = 0; i < 2; ++i) {
        auto tip = std::make_unique<WHtmlTip>();
        if (!tip->Create(background, TRUE)) return false;
        tip->SetDefaultBehaviour(4);
        tip->SetDefaultBackgroundEffect(6, 5);
        tip->SetShadow(4, 4, 50, true, 5, 5);
        tip->ShowTipAt(points[i], texts[i]);
        UpdateWindow(tip->GetSafeHwnd());
        if (i == 1) {
            GHtmlDrawer& drawer = tip->GetDrawer();
            if (!drawer.GetLinkAreas().empty()) {
                const RECT r = drawer.GetLinkAreas()[0].rect;
                drawer.OnLinkHover(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
            }
        }
        GalleryPump(50);
        windows.push_back(std::move(tip));
    }
    GalleryPump(300);
    const bool ok = WriteScreen(kAreaW, 260, GalleryFile(folder, "tips-links"));
    windows.clear();
    DestroyWindow(background);
    g_marks.clear();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: GalleryTips <output folder>\n");
        return 2;
    }
    bool ok = DrawAnchors(argv[1]);
    ok = DrawRectangles(argv[1]) && ok;
    ok = DrawLinks(argv[1]) && ok;
    return ok ? 0 : 1;
}
