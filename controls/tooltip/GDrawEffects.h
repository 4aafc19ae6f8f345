// Drawing routines shared by the tooltip and the mark-up drawer: background
// effects, alpha blending, image effects, transparent and stretched bitmaps
// and icons, shadows, styled lines and frames, and colour arithmetic.
//
// Colours are COLORREF values (0x00BBGGRR); percents are 0..100. Pixels in
// 32-bit DIB memory are 0x00RRGGBB: every colour given here is converted
// before it is compared with or weighed against such a pixel.
#pragma once

#include <windows.h>

#include <cstdint>

#include "controls/tooltip/GDib.h"

// Shadow parameters of the image drawing routines; the shadow is drawn with
// flag kShadow or kGradientShadow and a non-zero offset.
struct ImageShadow {
    int offsetX = 0;
    int offsetY = 0;
    int depthX = 7;  // blur of a gradient shadow
    int depthY = 7;
    COLORREF color = RGB(128, 128, 128);  // what the shadow multiplies the background by
};

class GDrawEffects {
public:
    // Background effect numbers.
    enum Effect {
        kTransparent = -1,
        kSolid = 0,
        kHGradient = 1,     // colour 1 to colour 2, left to right
        kVGradient = 2,     // top to bottom
        kHCGradient = 3,    // colour 1 to 2 and back, left to right
        kVCGradient = 4,
        k3HGradient = 5,    // colour 1 to 2 to 3, left to right
        k3VGradient = 6,
        kNoise = 7,         // 7..15: textures of MakeEffectBitmap
        kDiagShade = 8,
        kHShade = 9,
        kVShade = 10,
        kHBump = 11,
        kVBump = 12,
        kSoftBump = 13,
        kHardBump = 14,
        kMetal = 15,
    };
    // Image effect flags, applied in this order.
    enum ImageEffect {
        kGrey = 0x0001,
        kDarker = 0x0002,    // factor 0.75
        kLighter = 0x0004,   // factor 1.25, clamped
        kColored = 0x0008,   // every pixel the replacement colour
        kShadow = 0x0100,    // DrawTransparentImage / DrawIconEffect: a hard shadow
        kGradientShadow = 0x0200,  // a soft one
        kInverted = 0x8000,  // last: every pixel inverted
    };
    // Line styles.
    enum LineStyle { kNoLine = 0, kSolidLine = 1, kDashed = 2, kDotted = 3, kDashDot = 4, kDashDotDot = 5, kDouble = 6 };

    // Bounds of what is drawn: coordinates are taken into +-kMaxCoord, line
    // widths into kMaxLineWidth, and no work surface or texture is larger
    // than kMaxArea pixels. Every routine works only on the part of its
    // rectangle that the DC's clip box shows, so a rectangle far larger than
    // the DC costs what the DC shows.
    static constexpr int kMaxCoord = 1 << 22;
    static constexpr int kMaxLineWidth = 4096;
    static constexpr int64_t kMaxArea = int64_t{1} << 26;
    // What the DC shows: its clip box; a DC that reports none (under wine, a
    // metafile DC without a clip region) counts as showing 0, 0 to
    // kUnknownClip, kUnknownClip.
    static constexpr int kUnknownClip = 4096;
    static RECT ClipBox(HDC dc);

    GDrawEffects() = default;
    virtual ~GDrawEffects() = default;
    GDrawEffects(const GDrawEffects&) = delete;
    GDrawEffects& operator=(const GDrawEffects&) = delete;

    // ---- Background effects ---------------------------------------------------

    // Fills rect with the effect: -1 nothing; 1..6 gradients (one band a
    // pixel wide, each channel interpolated linearly, so the first band has
    // the start colour and the last the end colour); 7..15 the texture of
    // MakeEffectBitmap drawn at the rectangle's top-left corner; 0 and every
    // other value colour 1. granularity and coloring go to the texture.
    // Of a texture only the part that the DC shows is rendered (the same
    // pixels as there in the whole texture), and the working DIB is emptied
    // after it is drawn.
    void FillEffect(HDC dc, int effect, const RECT& rect, COLORREF color1, COLORREF color2, COLORREF color3,
                    BYTE granularity = 5, int coloring = 0);

    // Renders texture 7..15 of width x height as an 8-bit image into dib.
    // The palette runs from color1 (entry 0) to color2 (entry 255), or with
    // coloring not 0 from color1 through color2 (entry 128) to color3. The
    // shades (8 diagonal, 9 across, 10 down) and the bumps add a cubic
    // profile, t * t * t / 16384 of the position t in -128..128, to the
    // middle entry 128; a shade runs from entry 0 at its start to 255 at its
    // end. Noise of the granularity is then added to each texel (0: no
    // noise). Any other
    // effect gives the plain noise texture. The generator starts from the
    // seed at each call: the same arguments give the same picture.
    // False when the DIB cannot be made.
    bool MakeEffectBitmap(GDib& dib, int effect, int width, int height, BYTE granularity, COLORREF color1,
                          COLORREF color2, COLORREF color3, int coloring = 0);
    // Only window (in texture coordinates, taken into 0, 0, width, height) of
    // the width x height texture, into a DIB of the window's size. False,
    // with dib empty, for an empty window or one above kMaxArea.
    bool MakeEffectBitmap(GDib& dib, int effect, int width, int height, const RECT& window, BYTE granularity,
                          COLORREF color1, COLORREF color2, COLORREF color3, int coloring = 0);
    void SetSeed(uint32_t seed) { seed_ = seed; }
    uint32_t GetSeed() const { return seed_; }
    // The working DIB of the textures (empty between draws).
    GDib& GetDib() { return dib_; }

    // ---- Blending and image effects -------------------------------------------

    // Blends the source at srcX, srcY over dstRect: each channel becomes
    // (source * p + destination * (100 - p)) / 100. percent is taken into
    // 0..100. False when the work bitmaps cannot be made.
    bool AlphaBlendImage(HDC dst, const RECT& dstRect, HDC src, int srcX, int srcY, int percent);

    // A new 32-bit DIB section of width x height with bitmap's pixels and
    // the effects of flags: with useTransparent, a pixel of the transparent
    // colour becomes 0; every other pixel gets grey, darker, lighter and the
    // replacement colour as flagged, in that order; kInverted then inverts
    // every pixel. The caller owns (DeleteObject) the bitmap; null when
    // bitmap is null, the size is not positive or GDI fails.
    HBITMAP ApplyImageEffect(HBITMAP bitmap, int width, int height, int flags, bool useTransparent,
                             COLORREF transparent, COLORREF replacement = 0);

    using Shadow = ImageShadow;

    // Draws bitmap at x, y, stretched to width x height when its size
    // differs, without the pixels of the transparent colour (useTransparent),
    // with the image effects and shadow of flags.
    void DrawTransparentImage(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, bool useTransparent,
                              COLORREF transparent, int flags, const Shadow& shadow = Shadow());

    // Copies the part of srcRect that fits dstRect (the smaller width and
    // height, from both top-left corners).
    void BlitClipped(HDC dst, const RECT& dstRect, HDC src, const RECT& srcRect);

    // A shadow of mask at x, y: the mask's pixels that are not black cast it
    // (the mask is stretched to width x height). Each covered background
    // pixel is multiplied by color / 255; with gradient the coverage is
    // blurred over depthX x depthY pixels, so the edge fades out.
    void DrawShadow(HDC dc, int x, int y, int width, int height, HBITMAP mask, bool gradient, int depthX,
                    int depthY, COLORREF color = RGB(128, 128, 128));

    // ---- Lines and frames -----------------------------------------------------

    // A line from `from` up to (not including) `to`, as LineTo draws it,
    // width pixels thick. Dashes are in units of the width: dashed 3 on 2
    // off, dotted 1 on 1 off, dash-dot 3 1 1 1, dash-dot-dot 3 1 1 1 1 1;
    // double draws a second solid line 2 * width to the right of the
    // direction of travel. Style 0 (or unknown) or width <= 0: nothing.
    void DrawLine(HDC dc, POINT from, POINT to, COLORREF color, int style, int width = 1);
    // The four edges inside rect, width thick: top and left in color1,
    // bottom and right in color2, drawn clockwise so that a double line's
    // second line lies inside.
    void DrawRectangle(HDC dc, const RECT& rect, COLORREF color1, COLORREF color2, int style, int width = 1);

    // ---- Icons and sizes ------------------------------------------------------

    // Draws the icon at width x height with the image effects and shadow of
    // flags; its own transparency (mask and alpha) is kept.
    void DrawIconEffect(HDC dc, int x, int y, int width, int height, HICON icon, int flags,
                        const Shadow& shadow = Shadow());
    // A copy of the icon at another size; the caller owns it (DestroyIcon).
    // Null when icon is null or the size is not positive.
    HICON ScaleIcon(HICON icon, int width, int height);
    // Width and height; 0 x 0 for a null or bad handle.
    static SIZE GetBitmapSize(HBITMAP bitmap);
    static SIZE GetIconSize(HICON icon);

    // ---- Colour arithmetic ----------------------------------------------------

    // 0.299 R + 0.587 G + 0.114 B (truncated) in all three channels.
    static COLORREF GreyColor(COLORREF color);
    static COLORREF InvertedColor(COLORREF color);
    // Each channel times factor for 0 <= factor < 1; otherwise unchanged.
    static COLORREF DarkenColor(COLORREF color, double factor);
    // Each channel times 1 + factor, at most 255, for 0 < factor <= 1;
    // otherwise unchanged.
    static COLORREF LightenColor(COLORREF color, double factor);
    // Each channel a * factorA + b * factorB, taken into 0..255.
    static COLORREF MixColors(COLORREF a, COLORREF b, double factorA, double factorB);

private:
    void FillSolid(HDC dc, const RECT& rect, COLORREF color);
    void FillGradient(HDC dc, const RECT& rect, COLORREF from, COLORREF to, bool horizontal);

    GDib dib_;
    uint32_t seed_ = 1;
};
