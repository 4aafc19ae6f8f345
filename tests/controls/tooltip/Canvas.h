// A 32-bit top-down DIB section in a memory DC for pixel tests: what is drawn
// on it is read back exactly, as a COLORREF.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

class Canvas {
public:
    Canvas(int width, int height, COLORREF fill = RGB(255, 255, 255)) : width_(width), height_(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        dc_ = CreateCompatibleDC(nullptr);
        EXPECT_NE(bitmap_, nullptr);
        EXPECT_NE(dc_, nullptr);
        old_ = SelectObject(dc_, bitmap_);
        bits_ = static_cast<DWORD*>(bits);
        Fill(fill);
    }
    ~Canvas() {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    int width() const { return width_; }
    int height() const { return height_; }

    void Fill(COLORREF color) {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) Set(x, y, color);
    }
    COLORREF At(int x, int y) const {
        GdiFlush();
        const DWORD p = bits_[y * width_ + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    void Set(int x, int y, COLORREF c) {
        GdiFlush();
        bits_[y * width_ + x] = static_cast<DWORD>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c);
    }
    // Row y from x0 for n pixels: '#' where the colour is c, '.' elsewhere.
    std::string Row(int y, COLORREF c, int x0 = 0, int n = -1) const {
        std::string out;
        for (int x = x0; x < (n < 0 ? width_ : x0 + n); ++x) out += At(x, y) == c ? '#' : '.';
        return out;
    }
    std::string Column(int x, COLORREF c, int y0 = 0, int n = -1) const {
        std::string out;
        for (int y = y0; y < (n < 0 ? height_ : y0 + n); ++y) out += At(x, y) == c ? '#' : '.';
        return out;
    }

private:
    int width_, height_;
    HBITMAP bitmap_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
    DWORD* bits_ = nullptr;
};

inline std::string Hex(COLORREF c) {
    char text[16];
    snprintf(text, sizeof text, "0x%06lX", static_cast<unsigned long>(c));
    return text;
}

// Live GDI objects of the process: GetGuiResources is not implemented under
// wine, but a walk over the handle values finds every object.
inline int CountGdiObjects() {
    int count = 0;
    for (uintptr_t h = 0x10; h <= 0xFFFF; ++h)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(h))) ++count;
    return count;
}
