// Helpers of the gallery programs (Gallery<Topic>.cpp): each takes the
// output folder as its argument and writes <name>.bmp files there, which
// scripts/gallery.sh turns into PNG files.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The path of picture name in the folder given on the command line.
inline std::string GalleryFile(const char* folder, const char* name) {
    std::string path = folder;
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    return path + name + ".bmp";
}

// Dispatches what is queued, repeatedly for about ms milliseconds, so that
// windows have painted themselves.
inline void GalleryPump(DWORD ms = 200) {
    DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(10);
    } while (GetTickCount() - start < ms);
}

// Writes any bitmap (not selected into a DC) as a 32-bit bottom-up BMP file.
inline bool GalleryWriteBitmap(HBITMAP bitmap, const std::string& path) {
    BITMAP info{};
    if (!GetObjectA(bitmap, sizeof(info), &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return false;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = info.bmWidth;
    header.biHeight = info.bmHeight;  // positive: bottom-up rows
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    std::vector<uint8_t> pixels(static_cast<size_t>(info.bmWidth) * info.bmHeight * 4);
    HDC screen = GetDC(nullptr);
    int rows = GetDIBits(screen, bitmap, 0, info.bmHeight, pixels.data(), reinterpret_cast<BITMAPINFO*>(&header),
                         DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows != info.bmHeight) return false;

    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof(file) + sizeof(header);
    file.bfSize = static_cast<DWORD>(file.bfOffBits + pixels.size());
    FILE* out = fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    bool ok = fwrite(&file, sizeof(file), 1, out) == 1 && fwrite(&header, sizeof(header), 1, out) == 1 &&
              fwrite(pixels.data(), pixels.size(), 1, out) == 1;
    return fclose(out) == 0 && ok;
}

// Writes what a shown window's client area looks like on the screen now,
// child windows and all. The frame is left out: under Xvfb without a window
// manager, wine leaves a captioned window's frame undrawn (black).
inline bool GalleryWriteWindow(HWND wnd, const std::string& path) {
    RECT r{};
    GetClientRect(wnd, &r);
    int width = r.right - r.left, height = r.bottom - r.top;
    HDC source = GetDC(wnd);
    HDC memory = CreateCompatibleDC(source);
    HBITMAP bitmap = CreateCompatibleBitmap(source, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(wnd, source);
    bool ok = GalleryWriteBitmap(bitmap, path);
    DeleteObject(bitmap);
    return ok;
}

// Writes the screen's pixels of area (screen coordinates): what shows there
// now, pop-ups over the windows included.
inline bool GalleryWriteScreen(const RECT& area, const std::string& path) {
    const int width = area.right - area.left, height = area.bottom - area.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    const bool ok = GalleryWriteBitmap(bitmap, path);
    DeleteObject(bitmap);
    return ok;
}
