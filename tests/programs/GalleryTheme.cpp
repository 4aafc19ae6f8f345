// Gallery: the theme's dialog background around a few controls, in the
// dark and the light variant, and with an inset whose band stays unpainted.
// Usage: GalleryTheme <output folder>; writes theme-*.bmp there.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "controls/theme/GThemeColors.h"

namespace {

struct Picture {
    const char* name;
    int mode;
    int inset;
};

GThemeColors* g_theme = nullptr;
int g_inset = 0;
const COLORREF kBand = RGB(0xC0, 0x40, 0x40);  // what the inset leaves: drawn first, in red

LRESULT CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: {
            CDC dc;
            dc.Attach(reinterpret_cast<HDC>(wParam));
            RECT client;
            GetClientRect(window, &client);
            HBRUSH band = CreateSolidBrush(kBand);
            FillRect(dc.GetSafeHdc(), &client, band);
            DeleteObject(band);
            g_theme->PaintDialogBackground(&dc, window, g_inset);
            dc.Detach();
            return 1;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: {
            CDC dc;
            dc.Attach(reinterpret_cast<HDC>(wParam));
            HBRUSH brush = g_theme->GetBackgroundBrush(&dc);
            dc.Detach();
            return reinterpret_cast<LRESULT>(brush);
        }
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

bool WriteBmp(const std::string& path, int width, int height, const std::vector<DWORD>& pixels) {
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = -height;
    info.biPlanes = 1;
    info.biBitCount = 32;
    const DWORD bytes = static_cast<DWORD>(pixels.size() * 4);
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + bytes;
    FILE* out = fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    bool ok = fwrite(&file, sizeof file, 1, out) == 1 && fwrite(&info, sizeof info, 1, out) == 1 &&
              fwrite(pixels.data(), 1, bytes, out) == bytes;
    ok = fclose(out) == 0 && ok;
    return ok;
}

HWND Control(HWND parent, const char* className, const char* text, DWORD style, int x, int y, int w, int h,
             HFONT font) {
    HWND control = CreateWindowExA(0, className, text, WS_CHILD | style, x, y, w, h, parent, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

bool Render(const std::string& folder, const Picture& picture) {
    GThemeColors theme;
    theme.Build(picture.mode);
    g_theme = &theme;
    g_inset = picture.inset;

    const int width = 360, height = 200;
    HWND dialog = CreateWindowExA(WS_EX_TOPMOST, "DvtGalleryDialog", "", WS_POPUP, 0, 0, width,
                                  height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (dialog == nullptr) return false;
    auto font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    Control(dialog, "Button", "Port", WS_VISIBLE | BS_GROUPBOX, 16, 12, 200, 120, font);
    Control(dialog, "Static", "Baud rate", WS_VISIBLE, 28, 36, 70, 16, font);
    Control(dialog, "Edit", "9600", WS_VISIBLE | WS_BORDER, 104, 34, 96, 20, font);
    Control(dialog, "Button", "Wait for XON", WS_VISIBLE | BS_AUTOCHECKBOX, 28, 64, 150, 20, font);
    Control(dialog, "Button", "Hidden option", BS_AUTOCHECKBOX, 28, 94, 150, 20, font);
    Control(dialog, "Button", "Default", WS_VISIBLE | BS_PUSHBUTTON, 240, 20, 100, 26, font);
    Control(dialog, "Button", "OK", WS_VISIBLE | BS_PUSHBUTTON, 240, 150, 100, 26, font);
    ShowWindow(dialog, SW_SHOWNOACTIVATE);
    UpdateWindow(dialog);
    RedrawWindow(dialog, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    MSG msg;
    for (int round = 0; round < 20; ++round) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        Sleep(20);
    }

    std::vector<DWORD> pixels(static_cast<size_t>(width) * height);
    HDC screen = GetDC(dialog);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    GdiFlush();
    memcpy(pixels.data(), bits, pixels.size() * 4);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(dialog, screen);
    DestroyWindow(dialog);
    g_theme = nullptr;
    return WriteBmp(folder + "\\" + picture.name + ".bmp", width, height, pixels);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: GalleryTheme <output folder>\n");
        return 2;
    }
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DialogProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "DvtGalleryDialog";
    RegisterClassA(&wc);
    const Picture pictures[] = {
        {"theme-dialog-light", GThemeColors::kLight, 0},
        {"theme-dialog-dark", GThemeColors::kDark, 0},
        {"theme-dialog-inset", GThemeColors::kDark, 8},
    };
    int failed = 0;
    for (const Picture& picture : pictures) {
        if (Render(argv[1], picture)) {
            printf("%s.bmp\n", picture.name);
        } else {
            fprintf(stderr, "%s: not written\n", picture.name);
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
