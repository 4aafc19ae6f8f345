// Background effects, blending, image effects, shadows, lines and colours.
#include "controls/tooltip/GDrawEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "system/Owned.h"

namespace {

// ---- Work surfaces ------------------------------------------------------------

// A 32-bit top-down DIB section selected into a memory DC of its own; pixels
// are 0x00RRGGBB. Owns both until Release hands the bitmap out.
class Surface {
public:
    Surface() = default;
    ~Surface() { Reset(); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    bool Make(int width, int height) {
        Reset();
        if (width <= 0 || height <= 0 || int64_t{width} * height > GDrawEffects::kMaxArea) return false;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!bitmap_) return false;
        dc_ = CreateCompatibleDC(nullptr);
        if (!dc_) {
            Reset();
            return false;
        }
        old_ = SelectObject(dc_, bitmap_);
        bits_ = static_cast<DWORD*>(bits);
        width_ = width;
        height_ = height;
        return true;
    }
    // Deselects the bitmap and gives it to the caller; the surface is empty.
    HBITMAP Release() {
        GdiFlush();
        HBITMAP bitmap = bitmap_;
        if (dc_) {
            SelectObject(dc_, old_);
            DeleteDC(dc_);
        }
        dc_ = nullptr;
        bitmap_ = nullptr;
        bits_ = nullptr;
        return bitmap;
    }
    void Reset() {
        if (HBITMAP bitmap = Release()) DeleteObject(bitmap);
    }

    HDC Dc() const { return dc_; }
    DWORD* Bits() {
        GdiFlush();
        return bits_;
    }
    int Count() const { return width_ * height_; }
    void FillWith(DWORD pixel) {
        DWORD* p = Bits();
        std::fill(p, p + Count(), pixel);
    }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    DWORD* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// A bitmap selected into a memory DC for reading, deselected afterwards.
class SelectedBitmap {
public:
    explicit SelectedBitmap(HBITMAP bitmap) : dc_(CreateCompatibleDC(nullptr)) {
        if (dc_) old_ = SelectObject(dc_, bitmap);
        if (!old_ && dc_) {
            DeleteDC(dc_);
            dc_ = nullptr;
        }
    }
    ~SelectedBitmap() {
        if (dc_) {
            SelectObject(dc_, old_);
            DeleteDC(dc_);
        }
    }
    SelectedBitmap(const SelectedBitmap&) = delete;
    SelectedBitmap& operator=(const SelectedBitmap&) = delete;
    HDC Dc() const { return dc_; }

private:
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// ---- Pixels -------------------------------------------------------------------

DWORD ToPixel(COLORREF c) { return static_cast<DWORD>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c); }
COLORREF FromPixel(DWORD p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

int Clamp255(long long v) { return v < 0 ? 0 : v > 255 ? 255 : static_cast<int>(v); }

int Lerp(int from, int to, int i, int n) {
    return n <= 1 ? from : from + static_cast<int>(int64_t{to - from} * i / (n - 1));
}
COLORREF LerpColor(COLORREF from, COLORREF to, int i, int n) {
    return RGB(Lerp(GetRValue(from), GetRValue(to), i, n), Lerp(GetGValue(from), GetGValue(to), i, n),
               Lerp(GetBValue(from), GetBValue(to), i, n));
}

// The per-pixel effects shared by ApplyImageEffect and the drawing routines.
DWORD EffectPixel(DWORD pixel, int flags, DWORD replacement) {
    COLORREF c = FromPixel(pixel);
    if (flags & GDrawEffects::kGrey) c = GDrawEffects::GreyColor(c);
    if (flags & GDrawEffects::kDarker) c = GDrawEffects::DarkenColor(c, 0.75);
    if (flags & GDrawEffects::kLighter) c = GDrawEffects::LightenColor(c, 0.25);
    DWORD out = ToPixel(c);
    if (flags & GDrawEffects::kColored) out = replacement;
    return out;
}

// Background pixel p under a shadow of color, with coverage 0..255.
DWORD ShadePixel(DWORD p, COLORREF color, int coverage) {
    const int s[3] = {GetRValue(color), GetGValue(color), GetBValue(color)};
    DWORD out = 0;
    for (int k = 0; k < 3; ++k) {
        const int shift = 16 - 8 * k;
        const int ch = (p >> shift) & 0xFF;
        const int shaded = ch * s[k] / 255;
        out |= static_cast<DWORD>(ch + (shaded - ch) * coverage / 255) << shift;
    }
    return out;
}

// Shades the background at x, y under a coverage map of width x height; a
// gradient shadow blurs the map with a box of depthX x depthY first (the
// shaded area grows by half the box on each side).
void ShadeByCoverage(HDC dc, int x, int y, int width, int height, const std::vector<int>& coverage, bool gradient,
                     int depthX, int depthY, COLORREF color) {
    const int rx = gradient ? std::max(depthX, 0) / 2 : 0;
    const int ry = gradient ? std::max(depthY, 0) / 2 : 0;
    const int w = width + 2 * rx, h = height + 2 * ry;
    std::vector<int> map(static_cast<size_t>(w) * h, 0);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) map[static_cast<size_t>(j + ry) * w + i + rx] = coverage[static_cast<size_t>(j) * width + i];
    if (rx || ry) {
        // Separable box blur; values outside the map count as 0.
        std::vector<int> tmp(map.size(), 0);
        const int bx = 2 * rx + 1, by = 2 * ry + 1;
        for (int j = 0; j < h; ++j) {
            int sum = 0;
            for (int i = -rx; i < w + rx; ++i) {
                if (i + rx < w) sum += map[static_cast<size_t>(j) * w + i + rx];
                if (i - rx - 1 >= 0) sum -= map[static_cast<size_t>(j) * w + i - rx - 1];
                if (i >= 0 && i < w) tmp[static_cast<size_t>(j) * w + i] = sum / bx;
            }
        }
        for (int i = 0; i < w; ++i) {
            int sum = 0;
            for (int j = -ry; j < h + ry; ++j) {
                if (j + ry < h) sum += tmp[static_cast<size_t>(j + ry) * w + i];
                if (j - ry - 1 >= 0) sum -= tmp[static_cast<size_t>(j - ry - 1) * w + i];
                if (j >= 0 && j < h) map[static_cast<size_t>(j) * w + i] = sum / by;
            }
        }
    }
    Surface back;
    if (!back.Make(w, h)) return;
    BitBlt(back.Dc(), 0, 0, w, h, dc, x - rx, y - ry, SRCCOPY);
    DWORD* p = back.Bits();
    for (size_t k = 0; k < map.size(); ++k)
        if (map[k]) p[k] = ShadePixel(p[k], color, map[k]);
    BitBlt(dc, x - rx, y - ry, w, h, back.Dc(), 0, 0, SRCCOPY);
}

// ---- Textures -----------------------------------------------------------------

// A small seeded generator: 15-bit values as the noise formula expects.
class Random {
public:
    explicit Random(uint32_t seed) : state_(seed) {}
    int Next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }
    // A value in -g..g (about); none for granularity 0.
    int Noise(int granularity) {
        if (granularity <= 0) return 0;
        return Next() / (32767 / (2 * granularity)) - granularity;
    }
    // The state after n more steps, by squaring the affine step (a window of
    // a texture draws the same values as the whole texture does there).
    struct Step {
        uint32_t a = 1, c = 0;  // state * a + c
    };
    static Step Steps(uint64_t n) {
        Step result, square{214013u, 2531011u};
        for (; n; n >>= 1) {
            if (n & 1) result = Step{result.a * square.a, result.c * square.a + square.c};
            square = Step{square.a * square.a, square.c * square.a + square.c};
        }
        return result;
    }
    void Skip(const Step& step) { state_ = state_ * step.a + step.c; }
    void Skip(uint64_t n) { Skip(Steps(n)); }

private:
    uint32_t state_;
};

// t in -128..127 gives -128..123: flat in the middle, steep at the ends.
int Cubic(long long t) { return static_cast<int>(t * t * t / 16384); }
// Position x of n mapped into -128..127.
long long Centered(int x, int n) { return static_cast<long long>(x) * 256 / n - 128; }
// The same over cells of 32 pixels.
long long Cell(int x) { return static_cast<long long>(x % 32) * 8 - 128; }

// Position x of n mapped onto -128..128, both ends included: a shade's
// cubic profile then starts on the first palette entry and ends on the last.
long long Span(int x, int n) { return n <= 1 ? -128 : static_cast<long long>(x) * 256 / (n - 1) - 128; }

LONG ClampCoord(LONG v) { return std::clamp<LONG>(v, -GDrawEffects::kMaxCoord, GDrawEffects::kMaxCoord); }

RECT ClampRect(const RECT& r) { return RECT{ClampCoord(r.left), ClampCoord(r.top), ClampCoord(r.right), ClampCoord(r.bottom)}; }

// The part of rect that the DC shows (its clip box); empty when nothing of it
// is shown. Work is bounded by this, never by the rectangle asked for.
RECT Visible(HDC dc, const RECT& rect) {
    const RECT clip = GDrawEffects::ClipBox(dc), r = ClampRect(rect);
    RECT out{};
    if (!IntersectRect(&out, &r, &clip)) return RECT{};
    return out;
}

// The part of an image of width x height at x, y that has to be worked out
// (in DC coordinates): what the DC shows of it, and what its shown shadow is
// cast from, with the blur around it. Empty when neither is shown.
RECT ImageWindow(HDC dc, int x, int y, int width, int height, int flags, const ImageShadow& shadow) {
    const RECT image{x, y, x + width, y + height};
    RECT need = Visible(dc, image);
    if ((flags & (GDrawEffects::kShadow | GDrawEffects::kGradientShadow)) && (shadow.offsetX || shadow.offsetY)) {
        const bool gradient = (flags & GDrawEffects::kGradientShadow) != 0;
        const int rx = gradient ? std::max(shadow.depthX, 0) / 2 : 0, ry = gradient ? std::max(shadow.depthY, 0) / 2 : 0;
        RECT cast = image;
        OffsetRect(&cast, shadow.offsetX, shadow.offsetY);
        InflateRect(&cast, rx, ry);
        RECT from = Visible(dc, cast);
        if (!IsRectEmpty(&from)) {
            OffsetRect(&from, -shadow.offsetX, -shadow.offsetY);
            InflateRect(&from, rx, ry);
            RECT part{};
            if (IntersectRect(&part, &from, &image)) UnionRect(&need, &need, &part);
        }
    }
    return need;
}

}  // namespace

// ---- Background effects ---------------------------------------------------------

RECT GDrawEffects::ClipBox(HDC dc) {
    RECT clip{};
    if (GetClipBox(dc, &clip) == ERROR) clip = RECT{0, 0, kUnknownClip, kUnknownClip};
    return clip;
}

void GDrawEffects::FillSolid(HDC dc, const RECT& rect, COLORREF color) {
    const RECT shown = Visible(dc, rect);
    if (IsRectEmpty(&shown)) return;
    OwnedGdiObject brush(CreateSolidBrush(color));
    if (brush) FillRect(dc, &shown, static_cast<HBRUSH>(brush.get()));
}

void GDrawEffects::FillGradient(HDC dc, const RECT& whole, COLORREF from, COLORREF to, bool horizontal) {
    const RECT rect = ClampRect(whole);
    const int n = horizontal ? rect.right - rect.left : rect.bottom - rect.top;
    if (n <= 0 || rect.right <= rect.left || rect.bottom <= rect.top) return;
    // Bands are worked out over the whole rectangle but only for the pixels
    // shown: a gradient far wider than the DC costs what the DC shows.
    const RECT shown = Visible(dc, rect);
    if (IsRectEmpty(&shown)) return;
    const int origin = horizontal ? rect.left : rect.top;
    const int first = (horizontal ? shown.left : shown.top) - origin;
    const int last = (horizontal ? shown.right : shown.bottom) - origin;
    // One band per pixel, neighbours of the same colour filled together.
    int start = first;
    COLORREF current = LerpColor(from, to, first, n);
    for (int i = first + 1; i <= last; ++i) {
        COLORREF next = current;
        if (i < last) {
            next = LerpColor(from, to, i, n);
            if (next == current) continue;
        }
        RECT band = shown;
        if (horizontal) {
            band.left = origin + start;
            band.right = origin + i;
        } else {
            band.top = origin + start;
            band.bottom = origin + i;
        }
        FillSolid(dc, band, current);
        start = i;
        current = next;
    }
}

void GDrawEffects::FillEffect(HDC dc, int effect, const RECT& whole, COLORREF color1, COLORREF color2, COLORREF color3,
                              BYTE granularity, int coloring) {
    const RECT rect = ClampRect(whole);
    if (!dc || effect == kTransparent || rect.right <= rect.left || rect.bottom <= rect.top) return;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    RECT first = rect, second = rect;
    switch (effect) {
    case kHGradient:
    case kVGradient:
        FillGradient(dc, rect, color1, color2, effect == kHGradient);
        return;
    case kHCGradient:
    case k3HGradient:
        first.right = second.left = rect.left + width / 2;
        FillGradient(dc, first, color1, color2, true);
        FillGradient(dc, second, color2, effect == kHCGradient ? color1 : color3, true);
        return;
    case kVCGradient:
    case k3VGradient:
        first.bottom = second.top = rect.top + height / 2;
        FillGradient(dc, first, color1, color2, false);
        FillGradient(dc, second, color2, effect == kVCGradient ? color1 : color3, false);
        return;
    default:
        if (effect >= kNoise && effect <= kMetal) {
            // Only the part shown is rendered, as that part of the whole
            // texture; the block is given back at once.
            const RECT shown = Visible(dc, rect);
            if (IsRectEmpty(&shown)) return;
            const RECT window{shown.left - rect.left, shown.top - rect.top, shown.right - rect.left,
                              shown.bottom - rect.top};
            if (MakeEffectBitmap(dib_, effect, width, height, window, granularity, color1, color2, color3, coloring))
                dib_.Draw(dc, shown.left, shown.top);
            dib_.Clear();
            return;
        }
        FillSolid(dc, rect, color1);
    }
}

bool GDrawEffects::MakeEffectBitmap(GDib& dib, int effect, int width, int height, BYTE granularity, COLORREF color1,
                                    COLORREF color2, COLORREF color3, int coloring) {
    return MakeEffectBitmap(dib, effect, width, height, RECT{0, 0, width, height}, granularity, color1, color2, color3,
                            coloring);
}

bool GDrawEffects::MakeEffectBitmap(GDib& dib, int effect, int width, int height, const RECT& window,
                                    BYTE granularity, COLORREF color1, COLORREF color2, COLORREF color3,
                                    int coloring) {
    const int x0 = std::max<int>(window.left, 0), y0 = std::max<int>(window.top, 0);
    const int x1 = std::min<int>(window.right, width), y1 = std::min<int>(window.bottom, height);
    if (x1 <= x0 || y1 <= y0 || int64_t{x1 - x0} * (y1 - y0) > kMaxArea) {
        dib.Clear();
        return false;
    }
    if (!dib.Create(x1 - x0, y1 - y0, 8)) return false;
    for (int i = 0; i < 256; ++i) {
        COLORREF c;
        if (!coloring)
            c = LerpColor(color1, color2, i, 256);
        else
            c = i <= 128 ? LerpColor(color1, color2, i, 129) : LerpColor(color2, color3, i - 128, 128);
        dib.SetPaletteEntry(i, GetRValue(c), GetGValue(c), GetBValue(c));
    }

    // The generator runs as over the whole texture, row by row; the texels
    // outside the window are stepped over without being worked out.
    Random random(seed_);
    const int g = granularity;
    const uint64_t perTexel = g > 0 ? 1 : 0;
    const Random::Step lead = Random::Steps(perTexel * x0), trail = Random::Steps(perTexel * (width - x1));
    const Random::Step row = Random::Steps(perTexel * width);
    BYTE* bits = dib.GetBits();
    int streak = 128;
    // Only metal draws per row (its streak drifts from the row above, so its
    // rows above the window are run through); the others start at the window.
    if (effect != kMetal) random.Skip(perTexel * width * static_cast<uint64_t>(y0));
    for (int y = effect == kMetal ? 0 : y0; y < y1; ++y) {
        if (effect == kMetal) {
            // Streaks: each row drifts from the one above.
            streak = std::clamp((streak * 3 + 64 + random.Next() % 128) / 4, 32, 224);
            if (y < y0) {
                random.Skip(row);
                continue;
            }
        }
        BYTE* line = bits + static_cast<size_t>(y1 - 1 - y) * dib.GetRowLength();
        random.Skip(lead);
        for (int x = x0; x < x1; ++x) {
            int v;
            switch (effect) {
            case kDiagShade: v = 128 + Cubic((Span(x, width) + Span(y, height)) / 2); break;
            case kHShade: v = 128 + Cubic(Span(x, width)); break;
            case kVShade: v = 128 + Cubic(Span(y, height)); break;
            case kHBump: v = 128 + Cubic(Centered(x, width)); break;
            case kVBump: v = 128 + Cubic(Centered(y, height)); break;
            case kSoftBump: v = 128 + (Cubic(Cell(x)) + Cubic(Cell(y))) / 2; break;
            case kHardBump: v = 128 + Cubic(Cell(x)) + Cubic(Cell(y)); break;
            case kMetal: v = streak; break;
            default: v = 128; break;
            }
            line[x - x0] = static_cast<BYTE>(Clamp255(v + random.Noise(g)));
        }
        random.Skip(trail);
    }
    return true;
}

// ---- Blending and image effects ---------------------------------------------------

bool GDrawEffects::AlphaBlendImage(HDC dst, const RECT& dstRect, HDC src, int srcX, int srcY, int percent) {
    const int width = dstRect.right - dstRect.left, height = dstRect.bottom - dstRect.top;
    Surface source, target;
    if (!dst || !src || !source.Make(width, height) || !target.Make(width, height)) return false;
    const int p = std::clamp(percent, 0, 100);
    BitBlt(source.Dc(), 0, 0, width, height, src, srcX, srcY, SRCCOPY);
    BitBlt(target.Dc(), 0, 0, width, height, dst, dstRect.left, dstRect.top, SRCCOPY);
    const DWORD* s = source.Bits();
    DWORD* d = target.Bits();
    for (int k = 0; k < source.Count(); ++k) {
        DWORD out = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const int sc = (s[k] >> shift) & 0xFF, dc = (d[k] >> shift) & 0xFF;
            out |= static_cast<DWORD>((sc * p + dc * (100 - p)) / 100) << shift;
        }
        d[k] = out;
    }
    BitBlt(dst, dstRect.left, dstRect.top, width, height, target.Dc(), 0, 0, SRCCOPY);
    return true;
}

HBITMAP GDrawEffects::ApplyImageEffect(HBITMAP bitmap, int width, int height, int flags, bool useTransparent,
                                       COLORREF transparent, COLORREF replacement) {
    if (!bitmap) return nullptr;
    Surface out;
    if (!out.Make(width, height)) return nullptr;
    {
        SelectedBitmap in(bitmap);
        if (!in.Dc()) return nullptr;
        BitBlt(out.Dc(), 0, 0, width, height, in.Dc(), 0, 0, SRCCOPY);
    }
    const DWORD key = ToPixel(transparent), color = ToPixel(replacement);
    DWORD* p = out.Bits();
    for (int k = 0; k < out.Count(); ++k) {
        p[k] = useTransparent && p[k] == key ? 0 : EffectPixel(p[k], flags, color);
        if (flags & kInverted) p[k] = ~p[k] & 0x00FFFFFF;
    }
    return out.Release();
}

void GDrawEffects::DrawTransparentImage(HDC dc, int x, int y, int width, int height, HBITMAP bitmap,
                                        bool useTransparent, COLORREF transparent, int flags, const Shadow& shadow) {
    const SIZE size = GetBitmapSize(bitmap);
    if (!dc || size.cx <= 0 || size.cy <= 0 || width <= 0 || height <= 0) return;
    // Only the window of the image that is shown, or casts a shown shadow,
    // is worked on: the image is drawn into it at its offset.
    const RECT need = ImageWindow(dc, x, y, width, height, flags, shadow);
    if (IsRectEmpty(&need)) return;
    const int nw = need.right - need.left, nh = need.bottom - need.top;
    Surface image;
    if (!image.Make(nw, nh)) return;
    {
        SelectedBitmap in(bitmap);
        if (!in.Dc()) return;
        if (size.cx == width && size.cy == height) {
            BitBlt(image.Dc(), 0, 0, nw, nh, in.Dc(), need.left - x, need.top - y, SRCCOPY);
        } else {
            // Whole pixels only, so the transparent colour survives stretching.
            SetStretchBltMode(image.Dc(), COLORONCOLOR);
            StretchBlt(image.Dc(), x - need.left, y - need.top, width, height, in.Dc(), 0, 0, size.cx, size.cy, SRCCOPY);
        }
    }
    const DWORD key = ToPixel(transparent);
    DWORD* p = image.Bits();
    std::vector<int> opaque(static_cast<size_t>(image.Count()));
    for (int k = 0; k < image.Count(); ++k) {
        opaque[k] = useTransparent && p[k] == key ? 0 : 255;
        p[k] = EffectPixel(p[k], flags, 0);
        if (flags & kInverted) p[k] = ~p[k] & 0x00FFFFFF;
    }
    if ((flags & (kShadow | kGradientShadow)) && (shadow.offsetX || shadow.offsetY))
        ShadeByCoverage(dc, need.left + shadow.offsetX, need.top + shadow.offsetY, nw, nh, opaque,
                        (flags & kGradientShadow) != 0, shadow.depthX, shadow.depthY, shadow.color);

    const RECT shown = Visible(dc, RECT{x, y, x + width, y + height});
    const int sw = shown.right - shown.left, sh = shown.bottom - shown.top;
    Surface back;
    if (!back.Make(sw, sh)) return;
    BitBlt(back.Dc(), 0, 0, sw, sh, dc, shown.left, shown.top, SRCCOPY);
    DWORD* b = back.Bits();
    for (int j = 0; j < sh; ++j)
        for (int i = 0; i < sw; ++i) {
            const size_t k = static_cast<size_t>(shown.top - need.top + j) * nw + (shown.left - need.left + i);
            if (opaque[k]) b[static_cast<size_t>(j) * sw + i] = p[k];
        }
    BitBlt(dc, shown.left, shown.top, sw, sh, back.Dc(), 0, 0, SRCCOPY);
}

void GDrawEffects::BlitClipped(HDC dst, const RECT& dstRect, HDC src, const RECT& srcRect) {
    const int width = std::min(dstRect.right - dstRect.left, srcRect.right - srcRect.left);
    const int height = std::min(dstRect.bottom - dstRect.top, srcRect.bottom - srcRect.top);
    if (!dst || !src || width <= 0 || height <= 0) return;
    BitBlt(dst, dstRect.left, dstRect.top, width, height, src, srcRect.left, srcRect.top, SRCCOPY);
}

void GDrawEffects::DrawShadow(HDC dc, int x, int y, int width, int height, HBITMAP mask, bool gradient, int depthX,
                              int depthY, COLORREF color) {
    const SIZE size = GetBitmapSize(mask);
    if (!dc || size.cx <= 0 || size.cy <= 0 || width <= 0 || height <= 0) return;
    Surface m;
    if (!m.Make(width, height)) return;
    {
        SelectedBitmap in(mask);
        if (!in.Dc()) return;
        SetStretchBltMode(m.Dc(), COLORONCOLOR);
        StretchBlt(m.Dc(), 0, 0, width, height, in.Dc(), 0, 0, size.cx, size.cy, SRCCOPY);
    }
    const DWORD* p = m.Bits();
    std::vector<int> coverage(static_cast<size_t>(m.Count()));
    for (int k = 0; k < m.Count(); ++k) coverage[k] = p[k] ? 255 : 0;
    ShadeByCoverage(dc, x, y, width, height, coverage, gradient, depthX, depthY, color);
}

// ---- Lines and frames -----------------------------------------------------------

void GDrawEffects::DrawLine(HDC dc, POINT from, POINT to, COLORREF color, int style, int width) {
    if (!dc || style < kSolidLine || style > kDouble || width <= 0) return;
    width = std::min(width, kMaxLineWidth);
    from = POINT{ClampCoord(from.x), ClampCoord(from.y)};
    to = POINT{ClampCoord(to.x), ClampCoord(to.y)};
    const int dx = to.x - from.x, dy = to.y - from.y;
    const int length = std::max(std::abs(dx), std::abs(dy));
    if (length == 0) return;

    // Only the pixels near the DC's clip box are walked: along the major
    // axis pixel i lies exactly i away from `from`, so the box gives the
    // range of i directly (with room for the width and a double line).
    const RECT clip = ClipBox(dc);
    const int margin = 3 * width + 2;
    RECT reach{std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x) + 1, std::max(from.y, to.y) + 1};
    InflateRect(&reach, margin, margin);
    RECT meets{};
    if (!IntersectRect(&meets, &reach, &clip)) return;
    const bool alongX = std::abs(dx) >= std::abs(dy);
    const int start = alongX ? from.x : from.y, sign = (alongX ? dx : dy) < 0 ? -1 : 1;
    const int low = (alongX ? clip.left : clip.top) - margin, high = (alongX ? clip.right : clip.bottom) + margin;
    // start + sign * i in [low, high)
    int lo = sign > 0 ? low - start : start - high + 1, hi = sign > 0 ? high - start : start - low + 1;
    lo = std::max(lo, 0);
    hi = std::min(hi, length);
    if (lo >= hi) return;

    // Lengths of on and off pieces in units of the width, starting with on.
    static const int dashed[] = {3, 2}, dotted[] = {1, 1}, dashDot[] = {3, 1, 1, 1}, dashDotDot[] = {3, 1, 1, 1, 1, 1};
    const int* pattern = nullptr;
    int pieces = 0;
    switch (style) {
    case kDashed: pattern = dashed; pieces = 2; break;
    case kDotted: pattern = dotted; pieces = 2; break;
    case kDashDot: pattern = dashDot; pieces = 4; break;
    case kDashDotDot: pattern = dashDotDot; pieces = 6; break;
    default: break;
    }
    auto at = [&](int i) {
        return POINT{from.x + static_cast<LONG>(int64_t{dx} * i / length), from.y + static_cast<LONG>(int64_t{dy} * i / length)};
    };
    OwnedGdiObject pen;  // made on the first diagonal piece
    OwnedGdiObject brush(CreateSolidBrush(color));
    if (!brush) return;

    // Pixels [i0, i1) of the line, moved by (ox, oy).
    auto segment = [&](int i0, int i1, int ox, int oy) {
        const POINT a = at(i0), b = at(i1 - 1);
        if (dx == 0 || dy == 0) {
            // Axis-parallel: a band of exact pixels, width thick.
            RECT band;
            const int lead = (width - 1) / 2;
            if (dy == 0) {
                band = {std::min(a.x, b.x), a.y - lead, std::max(a.x, b.x) + 1, a.y - lead + width};
            } else {
                band = {a.x - lead, std::min(a.y, b.y), a.x - lead + width, std::max(a.y, b.y) + 1};
            }
            OffsetRect(&band, ox, oy);
            FillRect(dc, &band, static_cast<HBRUSH>(brush.get()));
            return;
        }
        if (!pen) {
            LOGBRUSH logBrush{BS_SOLID, color, 0};
            pen.reset(width == 1 ? CreatePen(PS_SOLID, 1, color)
                                 : ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER,
                                                static_cast<DWORD>(width), &logBrush, 0, nullptr));
            if (!pen) return;
        }
        HGDIOBJ old = SelectObject(dc, pen.get());
        POINT previous;
        const POINT end = at(i1);
        MoveToEx(dc, a.x + ox, a.y + oy, &previous);
        LineTo(dc, end.x + ox, end.y + oy);
        MoveToEx(dc, previous.x, previous.y, nullptr);
        SelectObject(dc, old);
    };

    if (!pattern) {
        segment(lo, hi, 0, 0);
        if (style == kDouble) {
            // Right of the direction of travel (y grows downwards).
            const double norm = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
            const int ox = static_cast<int>(std::lround(-dy * 2.0 * width / norm));
            const int oy = static_cast<int>(std::lround(dx * 2.0 * width / norm));
            segment(lo, hi, ox, oy);
        }
    } else {
        // The pattern's phase at lo, as if walked from 0.
        int period = 0;
        for (int k = 0; k < pieces; ++k) period += pattern[k] * width;
        int phase = lo % period, piece = 0;
        while (phase >= pattern[piece] * width) phase -= pattern[piece++] * width;
        int left = pattern[piece] * width - phase, runStart = lo;
        for (int i = lo; i < hi; ++i) {
            if (left == 0) {
                if (piece % 2 == 0) segment(runStart, i, 0, 0);
                piece = (piece + 1) % pieces;
                left = pattern[piece] * width;
                runStart = i;
            }
            --left;
        }
        if (piece % 2 == 0) segment(runStart, hi, 0, 0);
    }
}

void GDrawEffects::DrawRectangle(HDC dc, const RECT& rect, COLORREF color1, COLORREF color2, int style, int width) {
    if (!dc || style < kSolidLine || style > kDouble || width <= 0) return;
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    // A line's band runs from its position - (width - 1) / 2 for width pixels:
    // these positions keep every band inside the rectangle.
    const int lead = (width - 1) / 2, trail = width / 2;
    const LONG l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    DrawLine(dc, {l, t + lead}, {r, t + lead}, color1, style, width);
    DrawLine(dc, {r - 1 - trail, t}, {r - 1 - trail, b}, color2, style, width);
    DrawLine(dc, {r - 1, b - 1 - trail}, {l - 1, b - 1 - trail}, color2, style, width);
    DrawLine(dc, {l + lead, b - 1}, {l + lead, t - 1}, color1, style, width);
}

// ---- Icons and sizes --------------------------------------------------------------

void GDrawEffects::DrawIconEffect(HDC dc, int x, int y, int width, int height, HICON icon, int flags,
                                  const Shadow& shadow) {
    if (!dc || !icon || width <= 0 || height <= 0) return;
    // Only the window that is shown, or casts a shown shadow, is worked on.
    const RECT need = ImageWindow(dc, x, y, width, height, flags, shadow);
    if (IsRectEmpty(&need)) return;
    const int nw = need.right - need.left, nh = need.bottom - need.top;
    // Drawn once on black and once on white: where the two differ the icon
    // lets the background through, which gives each pixel's alpha.
    Surface onBlack, onWhite;
    if (!onBlack.Make(nw, nh) || !onWhite.Make(nw, nh)) return;
    onBlack.FillWith(0);
    onWhite.FillWith(0x00FFFFFF);
    DrawIconEx(onBlack.Dc(), x - need.left, y - need.top, icon, width, height, 0, nullptr, DI_NORMAL);
    DrawIconEx(onWhite.Dc(), x - need.left, y - need.top, icon, width, height, 0, nullptr, DI_NORMAL);
    DWORD* black = onBlack.Bits();
    const DWORD* white = onWhite.Bits();
    std::vector<int> alpha(static_cast<size_t>(onBlack.Count()));
    for (int k = 0; k < onBlack.Count(); ++k) {
        int through = 0;
        for (int shift = 0; shift <= 16; shift += 8)
            through = std::max(through, static_cast<int>((white[k] >> shift) & 0xFF) - static_cast<int>((black[k] >> shift) & 0xFF));
        const int a = Clamp255(255 - through);
        alpha[k] = a;
        DWORD color = 0;
        if (a) {
            for (int shift = 0; shift <= 16; shift += 8)
                color |= static_cast<DWORD>(Clamp255(((black[k] >> shift) & 0xFF) * 255 / a)) << shift;
            color = EffectPixel(color, flags, 0);
            if (flags & kInverted) color = ~color & 0x00FFFFFF;
        }
        black[k] = color;
    }
    if ((flags & (kShadow | kGradientShadow)) && (shadow.offsetX || shadow.offsetY))
        ShadeByCoverage(dc, need.left + shadow.offsetX, need.top + shadow.offsetY, nw, nh, alpha,
                        (flags & kGradientShadow) != 0, shadow.depthX, shadow.depthY, shadow.color);

    const RECT shown = Visible(dc, RECT{x, y, x + width, y + height});
    const int sw = shown.right - shown.left, sh = shown.bottom - shown.top;
    Surface back;
    if (!back.Make(sw, sh)) return;
    BitBlt(back.Dc(), 0, 0, sw, sh, dc, shown.left, shown.top, SRCCOPY);
    DWORD* b = back.Bits();
    for (int j = 0; j < sh; ++j)
        for (int i = 0; i < sw; ++i) {
            const size_t k = static_cast<size_t>(shown.top - need.top + j) * nw + (shown.left - need.left + i);
            if (!alpha[k]) continue;
            DWORD& target = b[static_cast<size_t>(j) * sw + i];
            DWORD out = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                const int d = (target >> shift) & 0xFF, s = (black[k] >> shift) & 0xFF;
                out |= static_cast<DWORD>(d + (s - d) * alpha[k] / 255) << shift;
            }
            target = out;
        }
    BitBlt(dc, shown.left, shown.top, sw, sh, back.Dc(), 0, 0, SRCCOPY);
}

HICON GDrawEffects::ScaleIcon(HICON icon, int width, int height) {
    if (!icon || width <= 0 || height <= 0) return nullptr;
    return static_cast<HICON>(CopyImage(icon, IMAGE_ICON, width, height, 0));
}

SIZE GDrawEffects::GetBitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || GetObjectA(bitmap, sizeof info, &info) != sizeof info) return SIZE{0, 0};
    return SIZE{info.bmWidth, std::abs(info.bmHeight)};
}

SIZE GDrawEffects::GetIconSize(HICON icon) {
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return SIZE{0, 0};
    SIZE size{0, 0};
    if (info.hbmColor) {
        size = GetBitmapSize(info.hbmColor);
    } else {
        // A monochrome icon: the mask holds the AND and the XOR halves.
        size = GetBitmapSize(info.hbmMask);
        size.cy /= 2;
    }
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return size;
}

// ---- Colour arithmetic ------------------------------------------------------------

COLORREF GDrawEffects::GreyColor(COLORREF color) {
    const int v = (299 * GetRValue(color) + 587 * GetGValue(color) + 114 * GetBValue(color)) / 1000;
    return RGB(v, v, v);
}

COLORREF GDrawEffects::InvertedColor(COLORREF color) { return ~color & 0x00FFFFFF; }

COLORREF GDrawEffects::DarkenColor(COLORREF color, double factor) {
    if (!(factor >= 0.0 && factor < 1.0)) return color;
    return RGB(static_cast<int>(GetRValue(color) * factor), static_cast<int>(GetGValue(color) * factor),
               static_cast<int>(GetBValue(color) * factor));
}

COLORREF GDrawEffects::LightenColor(COLORREF color, double factor) {
    if (!(factor > 0.0 && factor <= 1.0)) return color;
    const double f = 1.0 + factor;
    return RGB(std::min(255, static_cast<int>(GetRValue(color) * f)), std::min(255, static_cast<int>(GetGValue(color) * f)),
               std::min(255, static_cast<int>(GetBValue(color) * f)));
}

COLORREF GDrawEffects::MixColors(COLORREF a, COLORREF b, double factorA, double factorB) {
    auto mix = [&](int ca, int cb) { return Clamp255(static_cast<long long>(ca * factorA + cb * factorB)); };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}
