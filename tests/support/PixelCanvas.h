// A 32-bit top-down DIB section in a memory DC, for tests that draw and then
// read pixels back; and a count of the process's live GDI objects.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

class PixelCanvas {
public:
    // Filled with fill (a COLORREF).
    PixelCanvas(int width, int height, COLORREF fill = 0) : width_(width), height_(height) {
        dc_ = CreateCompatibleDC(nullptr);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
        const DWORD pixel = (GetRValue(fill) << 16) | (GetGValue(fill) << 8) | GetBValue(fill);
        for (int i = 0; i < width * height; ++i) bits_[i] = pixel;
    }
    ~PixelCanvas() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    PixelCanvas(const PixelCanvas&) = delete;
    PixelCanvas& operator=(const PixelCanvas&) = delete;

    HDC dc() const { return dc_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The pixel at x, y as a COLORREF.
    COLORREF At(int x, int y) const {
        GdiFlush();
        const DWORD p = bits_[y * width_ + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    int Count(COLORREF colour) const {
        int n = 0;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) n += At(x, y) == colour;
        return n;
    }

private:
    int width_, height_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    DWORD* bits_ = nullptr;
};

// Live GDI objects of this process, found by walking GetObjectType over the
// handle values (GetGuiResources is missing in wine 8).
inline int CountGdiObjects() {
    int n = 0;
    for (UINT_PTR h = 0x10; h <= 0xFFFF; ++h)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(h)) != 0) ++n;
    return n;
}

// The live objects' handle values and types (OBJ_BITMAP, OBJ_BRUSH, ...), in
// handle order, so a failed count can say what came.
inline std::vector<std::pair<UINT_PTR, DWORD>> GdiObjectSnapshot() {
    std::vector<std::pair<UINT_PTR, DWORD>> live;
    for (UINT_PTR h = 0x10; h <= 0xFFFF; ++h)
        if (DWORD type = GetObjectType(reinterpret_cast<HGDIOBJ>(h)); type != 0) live.emplace_back(h, type);
    return live;
}

// The objects of after that were not in before, as "handle:type" items.
inline std::string NewGdiObjects(const std::vector<std::pair<UINT_PTR, DWORD>>& before,
                                 const std::vector<std::pair<UINT_PTR, DWORD>>& after) {
    std::string text;
    for (const auto& object : after) {
        if (std::find(before.begin(), before.end(), object) != before.end()) continue;
        char item[48];
        snprintf(item, sizeof item, "%s%#llx:%lu", text.empty() ? "" : " ",
                 static_cast<unsigned long long>(object.first), static_cast<unsigned long>(object.second));
        text += item;
    }
    return text;
}

// Runs rounds twice when the first run leaves the count changed: wine fills
// caches of its own once, at a moment that depends on load (six objects,
// seen only in full parallel suite runs, where the test processes share one
// display and take the activation from each other), while a leak grows again
// with the second run. Fails on growth in the second run, or on a first-run
// change of more than such a fill. Call after a warm-up round.
template <typename Rounds>
::testing::AssertionResult NoGdiGrowthOver(Rounds rounds) {
    const int before = CountGdiObjects();
    const auto live = GdiObjectSnapshot();
    rounds();
    const int after = CountGdiObjects();
    if (after == before) return ::testing::AssertionSuccess();
    const auto grown = GdiObjectSnapshot();
    rounds();
    const int again = CountGdiObjects();
    if (again != after)
        return ::testing::AssertionFailure() << "GDI objects " << before << " -> " << after << " -> " << again
                                             << "; the second run made: " << NewGdiObjects(grown, GdiObjectSnapshot());
    if (after - before > 8 || after < before)
        return ::testing::AssertionFailure() << "GDI objects " << before << " -> " << after << ": "
                                             << NewGdiObjects(live, grown);
    std::printf("one-time growth of %d GDI objects: %s\n", after - before, NewGdiObjects(live, grown).c_str());
    return ::testing::AssertionSuccess();
}
