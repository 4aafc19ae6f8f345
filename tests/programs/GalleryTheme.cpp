// Gallery: the theme's dialog background around a group box, a label, an
// edit, a check box, a hidden check box and push buttons, in the light and
// the dark variant, and with an inset whose band (drawn red first) the
// theme leaves alone. Usage: GalleryTheme <output folder>.
#include <windows.h>

#include <cstdio>

#include "GalleryShot.h"
#include "controls/theme/GThemeColors.h"
#include "platform/AfxDc.h"
#include "platform/AfxWnd.h"

namespace {

const COLORREF kBand = RGB(0xC0, 0x40, 0x40);

// A dialog-like window that paints its background through a theme and
// answers its controls' colour requests with the theme's brush.
class ThemedWindow : public CWnd {
public:
    ThemedWindow(GThemeColors& theme, int inset) : theme_(theme), inset_(inset) {}

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_ERASEBKGND: {
                CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
                CRect client;
                GetClientRect(&client);
                dc->FillSolidRect(&client, kBand);
                theme_.PaintDialogBackground(dc, this, inset_);
                return 1;
            }
            case WM_CTLCOLORSTATIC:
            case WM_CTLCOLORBTN:
                return reinterpret_cast<LRESULT>(theme_.GetBackgroundBrush(CDC::FromHandle(reinterpret_cast<HDC>(wParam))));
            default:
                return CWnd::WindowProc(message, wParam, lParam);
        }
    }

private:
    GThemeColors& theme_;
    int inset_;
};

void Control(CWnd& parent, const char* className, const char* text, DWORD style, int x, int y, int w, int h) {
    HWND control = CreateWindowExA(0, className, text, WS_CHILD | style, x, y, w, h, parent.GetSafeHwnd(), nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
}

bool Render(const char* folder, const char* name, int mode, int inset) {
    GThemeColors theme;
    theme.Build(mode);
    ThemedWindow window(theme, inset);
    WNDCLASSA wc = {};
    wc.lpszClassName = "DvtGalleryTheme";
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    if (!AfxRegisterClass(&wc)) return false;
    if (!window.CreateEx(WS_EX_TOPMOST, "DvtGalleryTheme", "", WS_POPUP, 0, 0, 360, 200, nullptr, nullptr))
        return false;
    Control(window, "Button", "Port", WS_VISIBLE | BS_GROUPBOX, 16, 12, 200, 120);
    Control(window, "Static", "Baud rate", WS_VISIBLE, 28, 36, 70, 16);
    Control(window, "Edit", "9600", WS_VISIBLE | WS_BORDER, 104, 34, 96, 20);
    Control(window, "Button", "Wait for XON", WS_VISIBLE | BS_AUTOCHECKBOX, 28, 64, 150, 20);
    Control(window, "Button", "Hidden option", BS_AUTOCHECKBOX, 28, 94, 150, 20);
    Control(window, "Button", "Default", WS_VISIBLE | BS_PUSHBUTTON, 240, 20, 100, 26);
    Control(window, "Button", "OK", WS_VISIBLE | BS_PUSHBUTTON, 240, 150, 100, 26);
    window.ShowWindow(SW_SHOWNOACTIVATE);
    window.RedrawWindow(nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    GalleryPump();
    const bool written = GalleryWriteWindow(window.GetSafeHwnd(), GalleryFile(folder, name));
    window.DestroyWindow();
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: GalleryTheme <output folder>\n");
        return 2;
    }
    struct Picture {
        const char* name;
        int mode;
        int inset;
    };
    const Picture pictures[] = {
        {"theme-dialog-light", GThemeColors::kLight, 0},
        {"theme-dialog-dark", GThemeColors::kDark, 0},
        {"theme-dialog-inset", GThemeColors::kDark, 8},
    };
    int failed = 0;
    for (const Picture& p : pictures) {
        if (!Render(argv[1], p.name, p.mode, p.inset)) {
            fprintf(stderr, "%s: not written\n", p.name);
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
