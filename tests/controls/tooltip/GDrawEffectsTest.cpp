/*
 * Draws backgrounds, textures, images, icons, shadows, lines and frames through GDrawEffects and
 * compares the outcome with values worked out by hand. Most tests paint into a Canvas and check
 * exact pixels, as Hex text or as rows of '#' and '.'. Texture tests read the 8-bit texels of a
 * GDib filled by MakeEffectBitmap, whose rows are stored bottom-up. Tests with huge coordinates
 * draw into a Recording and limit the number of records instead. Bitmaps and icons made by the
 * helpers or returned by the effects belong to the test, which has to delete them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "controls/tooltip/Canvas.h"
#include "controls/tooltip/GDrawEffects.h"
#include "support/GdiRecording.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// A bitmap that is selected nowhere (as callers hand them over), w x h
// pixels given left to right, top to bottom.
HBITMAP MakeBitmap(int width, int height, const std::vector<COLORREF>& pixels) {
    // The negative height makes the rows top-down, so element i of the vector is the pixel at x =
    // i % width, y = i / width without turning the rows round.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* p = static_cast<DWORD*>(bits);
    // A COLORREF keeps red in its low byte, a 32-bit DIB pixel keeps blue there, so the two change
    // places: kRed is 0x0000FF and is stored as 0xFF0000. The vector sets the loop's length, so it
    // must not hold more than width * height colours.
    for (size_t i = 0; i < pixels.size(); ++i)
        p[i] = static_cast<DWORD>(GetRValue(pixels[i])) << 16 | GetGValue(pixels[i]) << 8 | GetBValue(pixels[i]);
    return bitmap;
}

// The pixels of a 32-bit bitmap, top row first.
std::vector<COLORREF> ReadBitmap(HBITMAP bitmap, int width, int height) {
    std::vector<COLORREF> out;
    // A bitmap can be selected into only one DC at a time, so the one passed in must not be
    // selected elsewhere. GetPixel counts rows from the top whichever way the bitmap stores them,
    // so this also reads bitmaps that the effects made.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out.push_back(GetPixel(dc, x, y));
    // The bitmap has to leave the DC here, as the caller deletes it later and a selected bitmap
    // can't be deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    return out;
}

// ---- Background effects -----------------------------------------------------------

TEST(GDrawEffects, GradientEndAndMiddlePixels) {
    // The channels rise and fall at different rates, so swapped channels or colours show up in the
    // probes. The middle of c1 and c2 is (100, 50, 150).
    const COLORREF c1 = RGB(0, 100, 200), c2 = RGB(200, 0, 100), c3 = RGB(50, 250, 0);
    const COLORREF mid12 = RGB(100, 50, 150);
    struct Probe {
        int along;  // x for horizontal effects, y for vertical ones
        COLORREF color;
    };
    struct Case {
        int effect;
        std::vector<Probe> probes;
    } cases[] = {
        // 11 pixels: pixel i = c1 + (c2 - c1) * i / 10.
        {1, {{0, c1}, {5, mid12}, {10, c2}}},
        {2, {{0, c1}, {5, mid12}, {10, c2}}},
        // Halves of 5 and 6 pixels: c1..c2 on 0..4, c2..c1 on 5..10.
        {3, {{0, c1}, {2, mid12}, {4, c2}, {5, c2}, {10, c1}}},
        {4, {{0, c1}, {2, mid12}, {4, c2}, {5, c2}, {10, c1}}},
        // c2..c3 on 5..10: pixel 7 = c2 + (c3 - c2) * 2 / 5.
        {5, {{0, c1}, {2, mid12}, {4, c2}, {5, c2}, {7, RGB(140, 100, 60)}, {10, c3}}},
        {6, {{0, c1}, {2, mid12}, {4, c2}, {5, c2}, {7, RGB(140, 100, 60)}, {10, c3}}},
    };
    GDrawEffects effects;
    for (const auto& c : cases) {
        Canvas canvas(13, 13, RGB(1, 2, 3));
        // Right and bottom are exclusive: the rectangle covers pixels 1 to 11, which leaves a
        // border of one pixel on each side of the 13-pixel canvas to check for overdrawing.
        const RECT rect{1, 1, 12, 12};
        effects.FillEffect(canvas.dc(), c.effect, rect, c1, c2, c3);
        // Among effects 1 to 6 the odd ones run from left to right and the even ones from top to
        // bottom.
        const bool horizontal = c.effect % 2 == 1;
        for (const auto& p : c.probes) {
            // The first, middle and last pixel across the gradient must agree, which shows that
            // its bands span the full rectangle.
            for (int across : {1, 6, 11}) {
                const int x = horizontal ? 1 + p.along : across, y = horizontal ? across : 1 + p.along;
                EXPECT_EQ(Hex(canvas.At(x, y)), Hex(p.color)) << "effect " << c.effect << " at " << p.along;
            }
        }
        // Nothing outside the rectangle.
        for (int i = 0; i < 13; ++i) {
            EXPECT_EQ(canvas.At(0, i), RGB(1, 2, 3));
            EXPECT_EQ(canvas.At(12, i), RGB(1, 2, 3));
            EXPECT_EQ(canvas.At(i, 0), RGB(1, 2, 3));
            EXPECT_EQ(canvas.At(i, 12), RGB(1, 2, 3));
        }
    }
}

TEST(GDrawEffects, SolidTransparentAndOutOfRangeEffects) {
    struct Case {
        int effect;
        bool filled;
    } cases[] = {
        {0, true}, {99, true}, {16, true}, {-2, true}, {-100, true},
        {-1, false},  // transparent: nothing drawn
    };
    GDrawEffects effects;
    // A number that stands for no effect falls back to a solid fill with the first colour; -1
    // alone draws nothing. The other two colours are red and blue, so using the wrong one would
    // break the row strings.
    for (const auto& c : cases) {
        Canvas canvas(6, 6, RGB(1, 2, 3));
        effects.FillEffect(canvas.dc(), c.effect, RECT{1, 1, 5, 5}, RGB(10, 20, 30), kRed, kBlue);
        for (int y = 1; y < 5; ++y)
            EXPECT_EQ(canvas.Row(y, c.filled ? RGB(10, 20, 30) : RGB(1, 2, 3)), c.filled ? ".####." : "######")
                << c.effect;
        EXPECT_EQ(canvas.Row(0, RGB(1, 2, 3)), "######") << c.effect;
    }
}

TEST(GDrawEffects, TexturePalettesSpanTheirColours) {
    const COLORREF c1 = RGB(10, 20, 30), c2 = RGB(200, 100, 0), c3 = RGB(0, 250, 250);
    GDrawEffects effects;
    GDib dib;
    ASSERT_TRUE(effects.MakeEffectBitmap(dib, GDrawEffects::kHShade, 64, 4, 0, c1, c2, c3, 0));
    ASSERT_EQ(dib.GetBitCount(), 8);
    auto entry = [&](int i) {
        const RGBQUAD q = dib.GetPalette()[i];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    };
    EXPECT_EQ(Hex(entry(0)), Hex(c1));
    EXPECT_EQ(Hex(entry(255)), Hex(c2));
    // With a last argument of 1 the palette runs over three colours: c2 moves from entry 255 to
    // entry 128 and c3 takes the end. With 0, as above, c3 plays no part at the ends.
    ASSERT_TRUE(effects.MakeEffectBitmap(dib, GDrawEffects::kHShade, 64, 4, 0, c1, c2, c3, 1));
    EXPECT_EQ(Hex(entry(0)), Hex(c1));
    EXPECT_EQ(Hex(entry(128)), Hex(c2));
    EXPECT_EQ(Hex(entry(255)), Hex(c3));

    // Without noise the shade runs from entry 0 at the left to 255 at the right.
    const BYTE* top = dib.GetBits() + 3 * dib.GetRowLength();
    EXPECT_EQ(top[0], 0);
    EXPECT_EQ(top[63], 255);
    for (int x = 1; x < 64; ++x) EXPECT_GE(top[x], top[x - 1]);
}

// The shades add a cubic profile, t^3 / 16384 of the position t in
// -128..128, to the middle level: flat in the middle, steep at the ends.
TEST(GDrawEffects, ShadesFollowACubicProfile) {
    struct Row {
        int effect, width, height, x, y;
        int texel;  // without noise
    } rows[] = {
        // across: t = 4x - 128 on 65 pixels
        {GDrawEffects::kHShade, 65, 3, 0, 1, 0},
        {GDrawEffects::kHShade, 65, 3, 8, 1, 74},    // t = -96
        {GDrawEffects::kHShade, 65, 3, 16, 0, 112},  // t = -64 (a straight ramp gives 63)
        {GDrawEffects::kHShade, 65, 3, 32, 2, 128},
        {GDrawEffects::kHShade, 65, 3, 48, 1, 144},  // t = 64 (a straight ramp gives 191)
        {GDrawEffects::kHShade, 65, 3, 64, 1, 255},
        // down
        {GDrawEffects::kVShade, 3, 65, 1, 0, 0},
        {GDrawEffects::kVShade, 3, 65, 2, 16, 112},
        {GDrawEffects::kVShade, 3, 65, 0, 48, 144},
        {GDrawEffects::kVShade, 3, 65, 1, 64, 255},
        // diagonal: the profile of the mean of both positions
        {GDrawEffects::kDiagShade, 65, 65, 0, 0, 0},
        {GDrawEffects::kDiagShade, 65, 65, 16, 16, 112},
        {GDrawEffects::kDiagShade, 65, 65, 48, 32, 130},  // t = 32
        {GDrawEffects::kDiagShade, 65, 65, 16, 48, 128},
        {GDrawEffects::kDiagShade, 65, 65, 64, 64, 255},
    };
    // The 65 pixels make t move in whole steps of 4. At x = 8, t is -96 and t^3 / 16384 is -54, so
    // the texel is 128 - 54 = 74. At t = 128 the sum is 256 and is held at 255. On the diagonal,
    // (48, 32) has positions 64 and 0 with a mean of 32, which adds 2 and gives 130.
    for (const Row& r : rows) {
        GDrawEffects effects;
        GDib dib;
        // The first 0 after the height is the granularity, which switches the noise off; the next
        // one is the first colour, black.
        ASSERT_TRUE(effects.MakeEffectBitmap(dib, r.effect, r.width, r.height, 0, 0, kWhite, 0));
        // Rows are stored bottom-up.
        const BYTE texel = dib.GetBits()[(r.height - 1 - r.y) * dib.GetRowLength() + r.x];
        EXPECT_EQ(texel, r.texel) << "effect " << r.effect << " at " << r.x << ", " << r.y;
    }
}

TEST(GDrawEffects, TexturesAreTheSameForTheSameSeed) {
    for (int effect = GDrawEffects::kNoise; effect <= GDrawEffects::kMetal; ++effect) {
        GDrawEffects a, b;
        GDib first, second, third;
        ASSERT_TRUE(a.MakeEffectBitmap(first, effect, 40, 30, 20, 0, kWhite, kRed));
        ASSERT_TRUE(b.MakeEffectBitmap(second, effect, 40, 30, 20, 0, kWhite, kRed));
        // The third texture comes from an object that has already made one, so each call must
        // start its random sequence again and not go on from the last. The second comes from
        // another object, so both must begin with the same seed.
        ASSERT_TRUE(a.MakeEffectBitmap(third, effect, 40, 30, 20, 0, kWhite, kRed));
        EXPECT_EQ(memcmp(first.GetBits(), second.GetBits(), first.GetImageSize()), 0) << effect;
        EXPECT_EQ(memcmp(first.GetBits(), third.GetBits(), first.GetImageSize()), 0) << effect;
        // A new seed has to change every one of the textures. Rows of 40 bytes need no padding, so
        // the difference found by memcmp lies in the texels.
        b.SetSeed(12345);
        ASSERT_TRUE(b.MakeEffectBitmap(second, effect, 40, 30, 20, 0, kWhite, kRed));
        EXPECT_NE(memcmp(first.GetBits(), second.GetBits(), first.GetImageSize()), 0) << effect;
    }
}

TEST(GDrawEffects, NoiseStaysWithinItsGranularity) {
    struct Case {
        int granularity;
        int low, high;  // range of the texel values around the base 128
    } cases[] = {
        {0, 128, 128},  // former bug: a granularity of 0 divided by zero
        {1, 127, 130},
        {20, 108, 149},
        {255, 0, 255},
    };
    // For granularity g the limits are 128 - g and 128 + g + 1, held to 0..255: 20 gives 108 to
    // 149. They are bounds that the noise may not leave, not values that it must reach.
    for (const auto& c : cases) {
        GDrawEffects effects;
        GDib dib;
        ASSERT_TRUE(effects.MakeEffectBitmap(dib, GDrawEffects::kNoise, 50, 50, static_cast<BYTE>(c.granularity), 0,
                                             kWhite, 0));
        int low = 255, high = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x) {
                // Rows of 50 texels take 52 bytes, so the index goes by the row length and the two
                // padding bytes stay out of the range.
                const int v = dib.GetBits()[y * dib.GetRowLength() + x];
                low = std::min(low, v);
                high = std::max(high, v);
            }
        EXPECT_GE(low, c.low) << c.granularity;
        EXPECT_LE(high, c.high) << c.granularity;
        // A flat texture would pass both limits, so with noise asked for the texels must also
        // differ.
        if (c.granularity) {
            EXPECT_LT(low, high) << c.granularity;
        }
    }
}

// Former bug: the cubic profile overflowed 32 bits on wide textures.
TEST(GDrawEffects, BumpsOnWideTexturesStayInRange) {
    GDrawEffects effects;
    GDib dib;
    // Half of this width cubed is 2500^3 = 15625000000, more than 32 bits hold, so a profile
    // worked out from pixel distances needs wider arithmetic. With a height of 1, GetBits points
    // at the only row.
    ASSERT_TRUE(effects.MakeEffectBitmap(dib, GDrawEffects::kHBump, 5000, 1, 0, 0, kWhite, 0));
    const BYTE* row = dib.GetBits();
    EXPECT_EQ(row[0], 0);
    EXPECT_EQ(row[2500], 128);
    EXPECT_GE(row[4999], 250);
    // A wrapped product would make the texels fall somewhere along the row, which this check of a
    // steady rise catches even where the three probes above miss it.
    for (int x = 1; x < 5000; ++x) ASSERT_GE(row[x], row[x - 1]) << x;
}

TEST(GDrawEffects, TextureIsDrawnAtTheRectanglesCorner) {
    GDrawEffects effects;
    Canvas canvas(40, 10, RGB(1, 2, 3));
    effects.FillEffect(canvas.dc(), GDrawEffects::kHShade, RECT{3, 2, 35, 8}, RGB(0, 0, 0), kWhite, 0, 0);
    // The texture is 32 x 6 pixels, so (34, 7) is its last pixel. Seeing the first colour at (3,
    // 2) shows that the texture starts at the rectangle's corner and not at the origin of the DC.
    EXPECT_EQ(Hex(canvas.At(3, 2)), Hex(RGB(0, 0, 0)));
    EXPECT_EQ(Hex(canvas.At(34, 7)), Hex(kWhite));
    EXPECT_EQ(Hex(canvas.At(2, 2)), Hex(RGB(1, 2, 3)));
    EXPECT_EQ(Hex(canvas.At(35, 2)), Hex(RGB(1, 2, 3)));
    EXPECT_EQ(Hex(canvas.At(3, 8)), Hex(RGB(1, 2, 3)));
    // The texture's block is given back once it is drawn.
    EXPECT_EQ(effects.GetDib().GetBlockSize(), 0u);
}

// ---- Blending and image effects -----------------------------------------------------

TEST(GDrawEffects, AlphaBlendPercents) {
    const COLORREF source = RGB(200, 100, 0), target = RGB(0, 50, 255);
    struct Case {
        int percent;
        COLORREF expected;
    } cases[] = {
        {0, target},
        {50, RGB(100, 75, 127)},
        {100, source},
        {150, source},   // taken into 0..100
        {-10, target},
    };
    // At 50 percent the channels are (200 + 0) / 2 = 100, (100 + 50) / 2 = 75 and (0 + 255) / 2 =
    // 127, cut off and not rounded up.
    for (const auto& c : cases) {
        Canvas src(4, 4, source), dst(6, 6, target);
        GDrawEffects effects;
        // The target is 3 x 3 pixels and the source 4 x 4, so (4, 4) lies just outside and must
        // keep its colour.
        ASSERT_TRUE(effects.AlphaBlendImage(dst.dc(), RECT{1, 1, 4, 4}, src.dc(), 0, 0, c.percent));
        EXPECT_EQ(Hex(dst.At(1, 1)), Hex(c.expected)) << c.percent;
        EXPECT_EQ(Hex(dst.At(3, 3)), Hex(c.expected)) << c.percent;
        EXPECT_EQ(Hex(dst.At(4, 4)), Hex(target)) << c.percent;
        EXPECT_EQ(Hex(dst.At(0, 0)), Hex(target)) << c.percent;
    }
    // A colour blended with itself stays.
    Canvas same(2, 2, RGB(1, 255, 3)), onto(2, 2, RGB(1, 255, 3));
    GDrawEffects effects;
    // Halves cut off before they are added would turn 255 into 254 and 1 into 0.
    ASSERT_TRUE(effects.AlphaBlendImage(onto.dc(), RECT{0, 0, 2, 2}, same.dc(), 0, 0, 50));
    EXPECT_EQ(Hex(onto.At(0, 0)), Hex(RGB(1, 255, 3)));
}

TEST(GDrawEffects, ImageEffectFlagsPerPixel) {
    // Red (COLORREF 0x0000FF) and blue (0xFF0000) are each other's mirror:
    // a transparent colour compared without conversion would hit the wrong one.
    const std::vector<COLORREF> source = {kRed, RGB(100, 150, 200), kBlue, RGB(200, 40, 10)};
    struct Case {
        const char* name;
        int flags;
        bool useTransparent;
        COLORREF transparent;
        std::vector<COLORREF> expected;
    } cases[] = {
        {"nothing", 0, false, kRed, source},
        {"transparent red", 0, true, kRed, {0, RGB(100, 150, 200), kBlue, RGB(200, 40, 10)}},
        {"transparent blue", 0, true, kBlue, {kRed, RGB(100, 150, 200), 0, RGB(200, 40, 10)}},
        {"grey", 0x0001, false, 0, {RGB(76, 76, 76), RGB(140, 140, 140), RGB(29, 29, 29), RGB(84, 84, 84)}},
        {"darker", 0x0002, false, 0, {RGB(191, 0, 0), RGB(75, 112, 150), RGB(0, 0, 191), RGB(150, 30, 7)}},
        {"lighter", 0x0004, false, 0, {kRed, RGB(125, 187, 250), kBlue, RGB(250, 50, 12)}},
        {"replaced", 0x0008, true, kRed, {0, RGB(1, 2, 3), RGB(1, 2, 3), RGB(1, 2, 3)}},
        {"inverted", 0x8000, false, 0, {RGB(0, 255, 255), RGB(155, 105, 55), RGB(255, 255, 0), RGB(55, 215, 245)}},
        // Transparent pixels become 0 and are then inverted like the rest.
        {"inverted transparent", 0x8000, true, kRed, {kWhite, RGB(155, 105, 55), RGB(255, 255, 0), RGB(55, 215, 245)}},
        {"grey then darker", 0x0003, false, 0, {RGB(57, 57, 57), RGB(105, 105, 105), RGB(21, 21, 21), RGB(63, 63, 63)}},
        {"darker then lighter", 0x0006, false, 0, {RGB(238, 0, 0), RGB(93, 140, 187), RGB(0, 0, 238), RGB(187, 37, 8)}},
    };
    // Transparent pixels become 0 first, then the flags work on the result in turn. Darker keeps
    // three quarters and lighter adds a quarter, each cut to a whole number: 255 becomes 191, and
    // 191 made lighter becomes 238, so darker followed by lighter doesn't give the source back.
    // The greys agree with weights of 0.299, 0.587 and 0.114: (200, 40, 10) comes to 84.42, so 84.
    // The replace flag paints the pixels that are not transparent in the last colour passed, which
    // leaves a silhouette.
    GDrawEffects effects;
    for (const auto& c : cases) {
        HBITMAP in = MakeBitmap(4, 1, source);
        HBITMAP out = effects.ApplyImageEffect(in, 4, 1, c.flags, c.useTransparent, c.transparent, RGB(1, 2, 3));
        ASSERT_NE(out, nullptr) << c.name;
        // Even without flags the result is a new bitmap, so the caller has two to delete and may
        // go on using the source.
        ASSERT_NE(out, in) << c.name;
        BITMAP info{};
        ASSERT_EQ(GetObjectA(out, sizeof info, &info), static_cast<int>(sizeof info));
        EXPECT_EQ(info.bmBitsPixel, 32) << c.name;
        const auto pixels = ReadBitmap(out, 4, 1);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Hex(pixels[i]), Hex(c.expected[i])) << c.name << ", pixel " << i;
        // The source is left as it was.
        EXPECT_EQ(Hex(ReadBitmap(in, 4, 1)[1]), Hex(RGB(100, 150, 200))) << c.name;
        DeleteObject(out);
        DeleteObject(in);
    }
    // A null bitmap or a width of 0 gives null, so there is nothing to delete after these calls.
    EXPECT_EQ(effects.ApplyImageEffect(nullptr, 4, 1, 0, false, 0), nullptr);
    HBITMAP in = MakeBitmap(2, 2, {kRed, kRed, kRed, kRed});
    EXPECT_EQ(effects.ApplyImageEffect(in, 0, 2, 0, false, 0), nullptr);
    DeleteObject(in);
}

TEST(GDrawEffects, TransparentImageStretchedWithEffects) {
    GDrawEffects effects;
    // Red is the transparent colour (0x0000FF, not its mirror blue).
    HBITMAP bitmap = MakeBitmap(2, 2, {kRed, kBlue, RGB(100, 150, 200), kRed});
    Canvas canvas(8, 8, kWhite);
    effects.DrawTransparentImage(canvas.dc(), 1, 1, 4, 4, bitmap, true, kRed, 0);
    // Each source pixel became a 2 x 2 block.
    EXPECT_EQ(canvas.Row(1, kWhite), "###..###");
    EXPECT_EQ(canvas.Row(2, kBlue), "...##...");
    EXPECT_EQ(canvas.Row(3, RGB(100, 150, 200)), ".##.....");
    EXPECT_EQ(canvas.Row(4, kWhite), "#..#####");

    // Grey, at its own size, without transparency: every pixel drawn.
    canvas.Fill(kWhite);
    // The transparent colour is still passed but switched off, so the red pixel is drawn as its
    // grey, 76, and does not leave a hole.
    effects.DrawTransparentImage(canvas.dc(), 0, 0, 2, 2, bitmap, false, kRed, GDrawEffects::kGrey);
    EXPECT_EQ(Hex(canvas.At(0, 0)), Hex(RGB(76, 76, 76)));
    EXPECT_EQ(Hex(canvas.At(1, 0)), Hex(RGB(29, 29, 29)));
    EXPECT_EQ(Hex(canvas.At(2, 0)), Hex(kWhite));
    DeleteObject(bitmap);
}

TEST(GDrawEffects, ImageShadowFallsBehindAndBesideIt) {
    GDrawEffects effects;
    HBITMAP bitmap = MakeBitmap(2, 2, {kBlue, kBlue, kBlue, kBlue});
    GDrawEffects::Shadow shadow;
    shadow.offsetX = 1;
    shadow.offsetY = 1;
    shadow.color = RGB(128, 128, 128);
    Canvas canvas(6, 6, kWhite);
    // The image covers pixels 1 to 2 in both directions and its shadow 2 to 3. The image is drawn
    // over the shadow, so only an L shape of (3, 2), (2, 3) and (3, 3) stays visible, while (3, 1)
    // lies above the shadow.
    effects.DrawTransparentImage(canvas.dc(), 1, 1, 2, 2, bitmap, false, 0, GDrawEffects::kShadow, shadow);
    EXPECT_EQ(canvas.Row(1, kBlue), ".##...");
    EXPECT_EQ(canvas.Row(2, kBlue), ".##...");
    EXPECT_EQ(Hex(canvas.At(3, 2)), Hex(RGB(128, 128, 128)));
    EXPECT_EQ(Hex(canvas.At(3, 3)), Hex(RGB(128, 128, 128)));
    EXPECT_EQ(Hex(canvas.At(2, 3)), Hex(RGB(128, 128, 128)));
    EXPECT_EQ(Hex(canvas.At(4, 4)), Hex(kWhite));
    EXPECT_EQ(Hex(canvas.At(3, 1)), Hex(kWhite));

    // No offset: no shadow.
    canvas.Fill(kWhite);
    shadow.offsetX = shadow.offsetY = 0;
    effects.DrawTransparentImage(canvas.dc(), 1, 1, 2, 2, bitmap, false, 0, GDrawEffects::kShadow, shadow);
    EXPECT_EQ(Hex(canvas.At(3, 3)), Hex(kWhite));
    DeleteObject(bitmap);
}

TEST(GDrawEffects, ShadowsHardAndSoft) {
    GDrawEffects effects;
    // White in the mask casts the shadow and black doesn't. The white square covers 3 to 6 in a 10
    // x 10 mask, which leaves room around it for the blur.
    std::vector<COLORREF> pixels(100, 0);
    for (int y = 3; y < 7; ++y)
        for (int x = 3; x < 7; ++x) pixels[y * 10 + x] = kWhite;
    HBITMAP mask = MakeBitmap(10, 10, pixels);

    Canvas hard(20, 20, kWhite);
    // Drawn at 5, the mask's square falls on 8 to 11. With the soft argument false the depths of 7
    // have no effect and the edges stay sharp.
    effects.DrawShadow(hard.dc(), 5, 5, 10, 10, mask, false, 7, 7, RGB(64, 128, 192));
    EXPECT_EQ(hard.Row(9, RGB(64, 128, 192)), "........####........");
    EXPECT_EQ(hard.Column(9, RGB(64, 128, 192)), "........####........");
    EXPECT_EQ(hard.Row(7, kWhite), "####################");

    // Soft: darkest inside, fading out over the blur.
    Canvas soft(20, 20, kWhite);
    effects.DrawShadow(soft.dc(), 5, 5, 10, 10, mask, true, 7, 7, RGB(0, 0, 0));
    std::vector<int> row;
    // Takes x 4 to 13 on a row through the square, so row[4] is x = 8, the first column under the
    // mask. A 7-pixel box around x = 4 ends at x = 7, so row[0] stays white.
    for (int x = 0; x < 10; ++x) row.push_back(GetRValue(soft.At(x + 4, 10)));
    for (int x = 1; x < 5; ++x) EXPECT_LE(row[x], row[x - 1]) << x;
    EXPECT_LT(row[4], 255);
    // A 7 x 7 box has 49 pixels and the square fills 16 of them at most, so even the darkest spot
    // is well short of black.
    EXPECT_GT(row[4], 0);  // blurred: no pixel fully covered by a 4-pixel mask under a 7-pixel box
    EXPECT_EQ(row[0], 255);
    EXPECT_LT(GetRValue(soft.At(7, 10)), 255);  // beyond the mask's edge
    DeleteObject(mask);
}

TEST(GDrawEffects, BlitClippedCopiesWhatFits) {
    Canvas src(4, 4, kBlue), dst(6, 6, kWhite);
    GDrawEffects effects;
    // The target is 2 x 3 and the source 4 x 4: the copy takes the smaller size in each direction
    // and is not stretched.
    effects.BlitClipped(dst.dc(), RECT{1, 1, 3, 4}, src.dc(), RECT{0, 0, 4, 4});
    EXPECT_EQ(dst.Row(0, kBlue), "......");
    for (int y = 1; y < 4; ++y) EXPECT_EQ(dst.Row(y, kBlue), ".##...") << y;
    EXPECT_EQ(dst.Row(4, kBlue), "......");
    // The source is the smaller one.
    dst.Fill(kWhite);
    // Here the 2 x 1 source sets the size, and the rest of the 6 x 6 target keeps its white.
    effects.BlitClipped(dst.dc(), RECT{0, 0, 6, 6}, src.dc(), RECT{2, 1, 4, 2});
    EXPECT_EQ(dst.Row(0, kBlue), "##....");
    EXPECT_EQ(dst.Row(1, kBlue), "......");
}

// ---- Lines and frames -----------------------------------------------------------

TEST(GDrawEffects, LineStylesOverTenPixels) {
    struct Case {
        int style, width;
        const char* row2;  // pixels 1..10 of row 2
        const char* row4;
    } cases[] = {
        {0, 1, "..........", ".........."},
        {1, 1, "##########", ".........."},
        {2, 1, "###..###..", ".........."},
        {3, 1, "#.#.#.#.#.", ".........."},
        {4, 1, "###.#.###.", ".........."},
        {5, 1, "###.#.#.##", ".........."},
        {6, 1, "##########", "##########"},  // the second line 2 pixels below
        {1, 0, "..........", ".........."},
        {1, -3, "..........", ".........."},
        {7, 1, "..........", ".........."},
        {-1, 1, "..........", ".........."},
    };
    // Lengths count in line widths: a dash is 3 on and 2 off, a dot 1 on and 1 off. Style 4
    // repeats ###.#. and style 5 repeats ###.#.#. over the line. Styles outside 1 to 6 and widths
    // below 1 draw nothing.
    GDrawEffects effects;
    for (const auto& c : cases) {
        Canvas canvas(12, 6, kWhite);
        // The line starts at x = 1, so character i of the strings read from there is pixel i of
        // the line.
        effects.DrawLine(canvas.dc(), {1, 2}, {11, 2}, kRed, c.style, c.width);
        EXPECT_EQ(canvas.Row(2, kRed, 1, 10), c.row2) << "style " << c.style << " width " << c.width;
        EXPECT_EQ(canvas.Row(4, kRed, 1, 10), c.row4) << "style " << c.style << " width " << c.width;
        EXPECT_EQ(canvas.Row(3, kRed), "............") << "style " << c.style;
        EXPECT_EQ(canvas.Row(2, kRed).substr(11), ".") << "the end point is not drawn";
    }
}

TEST(GDrawEffects, LinesBackwardsVerticalAndWide) {
    GDrawEffects effects;
    Canvas canvas(13, 13, kWhite);
    effects.DrawLine(canvas.dc(), {11, 2}, {1, 2}, kRed, GDrawEffects::kDashed, 1);
    // The pattern starts at the first point, not at the left: x 11 to 9 are on, 8 and 7 off, 6 to
    // 4 on, 3 and 2 off. The end point x = 1 stays clear.
    EXPECT_EQ(canvas.Row(2, kRed, 0, 13), "....###..###.");
    // Upwards, double: right of the direction of travel is x + 2.
    effects.DrawLine(canvas.dc(), {4, 11}, {4, 4}, kBlue, GDrawEffects::kDouble, 1);
    EXPECT_EQ(canvas.Column(4, kBlue, 4, 8), ".#######");
    EXPECT_EQ(canvas.Column(6, kBlue, 4, 8), ".#######");
    EXPECT_EQ(canvas.Column(5, kBlue, 4, 8), "........");
    // Two pixels wide: dots of 2, rows 8 and 9.
    canvas.Fill(kWhite);
    // A wide line isn't centred on its coordinate: its band starts at y = 8 and grows to the right
    // of the travel, which is downwards here, so row 7 stays clear.
    effects.DrawLine(canvas.dc(), {0, 8}, {10, 8}, kRed, GDrawEffects::kDotted, 2);
    EXPECT_EQ(canvas.Row(8, kRed), "##..##..##...");
    EXPECT_EQ(canvas.Row(9, kRed), "##..##..##...");
    EXPECT_EQ(canvas.Row(7, kRed), ".............");
    EXPECT_EQ(canvas.Row(10, kRed), ".............");
    // A diagonal line is drawn too.
    canvas.Fill(kWhite);
    effects.DrawLine(canvas.dc(), {0, 0}, {10, 10}, kRed, GDrawEffects::kSolidLine, 1);
    EXPECT_EQ(canvas.At(0, 0), kRed);
    EXPECT_EQ(canvas.At(5, 5), kRed);
    EXPECT_EQ(canvas.At(9, 9), kRed);
    EXPECT_EQ(canvas.At(5, 0), kWhite);
}

TEST(GDrawEffects, FrameEdgesAndColours) {
    GDrawEffects effects;
    Canvas canvas(8, 7, kWhite);
    // Top and left take the first colour, bottom and right the second. The left edge keeps the
    // whole column down to the bottom corner and the right edge the whole column up to the top
    // corner, so the top is drawn over x 1 to 5 and the bottom over x 2 to 6.
    effects.DrawRectangle(canvas.dc(), RECT{1, 1, 7, 6}, kRed, kBlue, GDrawEffects::kSolidLine, 1);
    EXPECT_EQ(canvas.Row(1, kRed), ".#####..");
    EXPECT_EQ(canvas.Row(1, kBlue), "......#.");
    EXPECT_EQ(canvas.Row(5, kBlue), "..#####.");
    EXPECT_EQ(canvas.Column(1, kRed), ".#####.");
    EXPECT_EQ(canvas.Column(6, kBlue), ".#####.");
    EXPECT_EQ(canvas.Row(3, kWhite), "#.####.#");

    // Two pixels wide: bands inside the rectangle.
    Canvas wide(10, 10, kWhite);
    // The corners follow the same split with 2 x 2 blocks: the top is red over x 1 to 6, the
    // bottom blue over x 3 to 8.
    effects.DrawRectangle(wide.dc(), RECT{1, 1, 9, 9}, kRed, kBlue, GDrawEffects::kSolidLine, 2);
    EXPECT_EQ(wide.Row(0, kWhite), "##########");
    EXPECT_EQ(wide.Row(1, kRed), ".######...");
    EXPECT_EQ(wide.Row(2, kRed), ".######...");
    EXPECT_EQ(wide.Row(4, kRed), ".##.......");
    EXPECT_EQ(wide.Row(4, kBlue), ".......##.");
    EXPECT_EQ(wide.Row(8, kBlue), "...######.");
    EXPECT_EQ(wide.Row(9, kWhite), "##########");

    // Double: the second line inside on every edge.
    Canvas twice(10, 10, kWhite);
    effects.DrawRectangle(twice.dc(), RECT{0, 0, 10, 10}, kRed, kRed, GDrawEffects::kDouble, 1);
    EXPECT_EQ(twice.Row(5, kRed), "#.#....#.#");
    EXPECT_EQ(twice.Column(5, kRed), "#.#....#.#");

    Canvas none(4, 4, kWhite);
    effects.DrawRectangle(none.dc(), RECT{0, 0, 4, 4}, kRed, kBlue, GDrawEffects::kNoLine, 1);
    effects.DrawRectangle(none.dc(), RECT{0, 0, 4, 4}, kRed, kBlue, GDrawEffects::kSolidLine, 0);
    for (int y = 0; y < 4; ++y) EXPECT_EQ(none.Row(y, kWhite), "####");
}

// ---- Icons and sizes --------------------------------------------------------------

// A 4 x 4 icon: blue where the mask is 0, transparent in the right column.
HICON MakeIcon() {
    // Black under the transparent part, so that the XOR keeps the background.
    HBITMAP color = MakeBitmap(4, 4, {kBlue, kBlue, kBlue, 0, kBlue, kBlue, kBlue, 0, kBlue, kBlue, kBlue, 0,
                                      kBlue, kBlue, kBlue, 0});
    // CreateBitmap wants each row padded to 16 bits, hence two bytes per row. 0x10 is 00010000,
    // which sets column 3, and a set mask bit means transparent.
    const BYTE maskBits[] = {0x10, 0, 0x10, 0, 0x10, 0, 0x10, 0};  // rows of 16 bits, bit 3 from the left set
    HBITMAP mask = CreateBitmap(4, 4, 1, 1, maskBits);
    ICONINFO info{TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so the originals go here and the caller has only the
    // icon to destroy.
    DeleteObject(color);
    DeleteObject(mask);
    return icon;
}

TEST(GDrawEffects, IconsWithEffectsAndSizes) {
    GDrawEffects effects;
    HICON icon = MakeIcon();
    ASSERT_NE(icon, nullptr);
    const SIZE size = GDrawEffects::GetIconSize(icon);
    EXPECT_EQ(size.cx, 4);
    EXPECT_EQ(size.cy, 4);

    Canvas canvas(6, 6, kWhite);
    effects.DrawIconEffect(canvas.dc(), 1, 1, 4, 4, icon, 0);
    // The icon sits at x 1 to 4 and its last column is transparent, so x = 4 shows the white
    // canvas.
    for (int y = 1; y < 5; ++y) EXPECT_EQ(canvas.Row(y, kBlue), ".###..") << y;
    EXPECT_EQ(canvas.Row(0, kWhite), "######");
    canvas.Fill(kWhite);
    effects.DrawIconEffect(canvas.dc(), 1, 1, 4, 4, icon, GDrawEffects::kGrey);
    EXPECT_EQ(canvas.Row(2, RGB(29, 29, 29)), ".###..");

    // ScaleIcon hands back a separate icon, so both have to be destroyed; for a width of 0 it
    // returns null.
    HICON bigger = effects.ScaleIcon(icon, 8, 8);
    ASSERT_NE(bigger, nullptr);
    const SIZE big = GDrawEffects::GetIconSize(bigger);
    EXPECT_EQ(big.cx, 8);
    EXPECT_EQ(big.cy, 8);
    DestroyIcon(bigger);
    EXPECT_EQ(effects.ScaleIcon(icon, 0, 8), nullptr);
    DestroyIcon(icon);

    // Only the dimensions matter here, so the list of pixels is left empty.
    HBITMAP bitmap = MakeBitmap(7, 3, {});
    const SIZE b = GDrawEffects::GetBitmapSize(bitmap);
    EXPECT_EQ(b.cx, 7);
    EXPECT_EQ(b.cy, 3);
    DeleteObject(bitmap);
    EXPECT_EQ(GDrawEffects::GetBitmapSize(nullptr).cx, 0);
    EXPECT_EQ(GDrawEffects::GetIconSize(nullptr).cx, 0);
}

// ---- Colour arithmetic ------------------------------------------------------------

TEST(GDrawEffects, ColourArithmeticEdges) {
    struct Case {
        const char* name;
        COLORREF got, expected;
    } cases[] = {
        {"grey of white", GDrawEffects::GreyColor(kWhite), kWhite},
        {"grey of black", GDrawEffects::GreyColor(0), 0},
        {"grey of red", GDrawEffects::GreyColor(kRed), RGB(76, 76, 76)},
        {"grey of green", GDrawEffects::GreyColor(RGB(0, 255, 0)), RGB(149, 149, 149)},
        {"grey of blue", GDrawEffects::GreyColor(kBlue), RGB(29, 29, 29)},
        {"inverted", GDrawEffects::InvertedColor(RGB(1, 2, 3)), RGB(254, 253, 252)},
        {"inverted drops the top byte", GDrawEffects::InvertedColor(0xFF000000), kWhite},
        {"darker 0 is black", GDrawEffects::DarkenColor(RGB(10, 20, 30), 0.0), 0},
        {"darker 0.5", GDrawEffects::DarkenColor(RGB(10, 21, 255), 0.5), RGB(5, 10, 127)},
        {"darker 1 unchanged", GDrawEffects::DarkenColor(RGB(10, 20, 30), 1.0), RGB(10, 20, 30)},
        {"darker below 0 unchanged", GDrawEffects::DarkenColor(RGB(10, 20, 30), -0.1), RGB(10, 20, 30)},
        {"lighter 0 unchanged", GDrawEffects::LightenColor(RGB(10, 20, 30), 0.0), RGB(10, 20, 30)},
        {"lighter above 1 unchanged", GDrawEffects::LightenColor(RGB(10, 20, 30), 1.5), RGB(10, 20, 30)},
        {"lighter 1 doubles, clamped", GDrawEffects::LightenColor(RGB(10, 100, 200), 1.0), RGB(20, 200, 255)},
        {"lighter 0.25", GDrawEffects::LightenColor(RGB(200, 100, 0), 0.25), RGB(250, 125, 0)},
        {"mix halves", GDrawEffects::MixColors(RGB(100, 200, 50), RGB(100, 100, 255), 0.5, 0.5), RGB(100, 150, 152)},
        {"mix clamps high", GDrawEffects::MixColors(RGB(200, 0, 0), RGB(200, 0, 0), 1.0, 1.0), RGB(255, 0, 0)},
        {"mix clamps low", GDrawEffects::MixColors(RGB(200, 0, 0), 0, -1.0, 0.0), 0},
    };
    // Darken multiplies each channel by its factor and Lighten by 1 + factor, cut off and held at
    // 255: 21 * 0.5 gives 10, 200 * 1.25 gives 250. Factors outside 0 to 1 leave the colour as it
    // is. Mix adds the weighted channels before cutting: 25 + 127.5 gives 152.
    for (const auto& c : cases) EXPECT_EQ(Hex(c.got), Hex(c.expected)) << c.name;
}

// ---- Work bounded by what the DC shows --------------------------------------------

// Former bugs: a gradient 2*10^9 pixels wide took 20 s (a band per pixel), a
// dotted border 10^8 long 17 s (a fill per dot), a noise texture of 40000
// pixels 3.1 GB.
TEST(GDrawEffects, HugeRectanglesCostWhatIsShown) {
    // Each coordinate fits an int, but the width from -big to big is 4000000000 and doesn't, so
    // these cases also need sizes worked out in 64 bits.
    const int big = 2000000000, shownW = 64, shownH = 16;
    struct Case {
        const char* what;
        std::function<void(GDrawEffects&, HDC)> draw;
    } cases[] = {
        {"horizontal gradient", [&](GDrawEffects& e, HDC dc) { e.FillEffect(dc, 1, RECT{-big, 0, big, big}, kRed, kBlue, 0); }},
        {"vertical gradient", [&](GDrawEffects& e, HDC dc) { e.FillEffect(dc, 2, RECT{0, -big, big, big}, kRed, kBlue, 0); }},
        {"three-colour gradient", [&](GDrawEffects& e, HDC dc) { e.FillEffect(dc, 5, RECT{-big, 0, big, 9}, kRed, kBlue, kWhite); }},
        {"solid", [&](GDrawEffects& e, HDC dc) { e.FillEffect(dc, 0, RECT{-big, -big, big, big}, kRed, 0, 0); }},
        {"noise", [&](GDrawEffects& e, HDC dc) { e.FillEffect(dc, 7, RECT{-big, -big, big, big}, kRed, kBlue, 0, 20); }},
        {"metal", [&](GDrawEffects& e, HDC dc) { e.FillEffect(dc, 15, RECT{0, -big, 40000, big}, kRed, kBlue, 0, 20); }},
        {"dotted line", [&](GDrawEffects& e, HDC dc) { e.DrawLine(dc, {-big, 3}, {big, 3}, kRed, GDrawEffects::kDotted, 1); }},
        {"dotted diagonal", [&](GDrawEffects& e, HDC dc) { e.DrawLine(dc, {-big, -big}, {big, big}, kRed, GDrawEffects::kDotted, 1); }},
        {"wide dashed line", [&](GDrawEffects& e, HDC dc) { e.DrawLine(dc, {3, -big}, {3, big}, kRed, GDrawEffects::kDashed, big); }},
        {"dotted frame", [&](GDrawEffects& e, HDC dc) {
             e.DrawRectangle(dc, RECT{-100000000, -100000000, 100000000, 100000000}, kRed, kBlue, GDrawEffects::kDotted, 1);
         }},
    };
    // Each case gets its own object and recording, so the records counted belong to one drawing
    // alone.
    for (const auto& c : cases) {
        GDrawEffects effects;
        Recording recording(shownW, shownH);
        c.draw(effects, recording.dc());
        // A few records per column or row shown at most; the rectangles
        // asked for are billions of pixels (a gradient of red to blue alone
        // has 256 bands).
        EXPECT_LT(recording.Records(), 4 * (shownW + shownH)) << c.what;
        EXPECT_EQ(effects.GetDib().GetBlockSize(), 0u) << c.what;
    }
}

TEST(GDrawEffects, ShownPartOfAGradientIsThatOfTheWhole) {
    // Pixel i of n has channel from + (to - from) * i / (n - 1).
    Canvas canvas(16, 2, kWhite);
    GDrawEffects effects;
    const COLORREF to = RGB(200, 100, 50);
    // There are 2000001 pixels, and x = 0 on the canvas is number 1000000, exactly halfway: the
    // colour is (100, 50, 25). A gradient that started afresh at the edge of the DC would be black
    // there.
    effects.FillEffect(canvas.dc(), GDrawEffects::kHGradient, RECT{-1000000, 0, 1000001, 2}, 0, to, 0);
    for (int x = 0; x < 16; ++x) {
        const long long i = x + 1000000, n = 2000001;
        const COLORREF expected = RGB(200 * i / (n - 1), 100 * i / (n - 1), 50 * i / (n - 1));
        EXPECT_EQ(Hex(canvas.At(x, 1)), Hex(expected)) << x;
    }
}

TEST(GDrawEffects, ShownPartOfADashedLineKeepsItsPhase) {
    // From a start far to the left (taken in to -kMaxCoord): pixel x is pixel
    // x + kMaxCoord of the line, on while (i / width) % 2 is 0 for dotted.
    for (int width : {1, 3}) {
        Canvas canvas(24, 8, kWhite);
        GDrawEffects effects;
        effects.DrawLine(canvas.dc(), {-100000000, 4}, {100000000, 4}, kRed, GDrawEffects::kDotted, width);
        std::string expected;
        // The pattern is counted from the clamped start, in 64 bits. With width 3, pixels 0 to 2
        // of the line are on, 3 to 5 off and 6 is on again, so the first character depends on how
        // far away the start lies.
        for (int x = 0; x < 24; ++x) expected += (static_cast<long long>(x) + GDrawEffects::kMaxCoord) / width % 2 == 0 ? '#' : '.';
        EXPECT_EQ(canvas.Row(4, kRed), expected) << width;
    }
}

TEST(GDrawEffects, WindowOfATextureIsThatPartOfTheWhole) {
    const RECT window{10, 5, 50, 30};
    for (int effect = GDrawEffects::kNoise; effect <= GDrawEffects::kMetal; ++effect) {
        GDrawEffects effects;
        GDib whole, part;
        ASSERT_TRUE(effects.MakeEffectBitmap(whole, effect, 60, 40, 20, 0, kWhite, kRed));
        // This overload makes only the window's texels, but for a texture that is still 60 x 40 as
        // a whole. Shades must follow the position in the whole, and the noise of a texel must not
        // change because others before it were left out.
        ASSERT_TRUE(effects.MakeEffectBitmap(part, effect, 60, 40, window, 20, 0, kWhite, kRed));
        ASSERT_EQ(part.GetWidth(), 40);
        ASSERT_EQ(part.GetHeight(), 25);
        // Rows are bottom-up in both.
        for (int y = 0; y < 25; ++y)
            ASSERT_EQ(memcmp(part.GetBits() + static_cast<size_t>(24 - y) * part.GetRowLength(),
                             whole.GetBits() + static_cast<size_t>(39 - (y + 5)) * whole.GetRowLength() + 10, 40),
                      0)
                << "effect " << effect << " row " << y;
    }
    GDrawEffects effects;
    GDib dib;
    // The window begins at x = 60, just past the last column, so nothing is left to make: the call
    // fails and the DIB stays empty.
    EXPECT_FALSE(effects.MakeEffectBitmap(dib, GDrawEffects::kNoise, 60, 40, RECT{60, 0, 70, 10}, 20, 0, kWhite, kRed));
    EXPECT_EQ(dib.GetBlockSize(), 0u);
}

// Drawn partly outside the DC, a texture, an image with its shadow and an
// icon show the same pixels as where the DC holds all of them.
TEST(GDrawEffects, PartlyShownDrawingsMatchWholeOnes) {
    HBITMAP bitmap = MakeBitmap(3, 2, {kBlue, kRed, kBlue, kRed, kBlue, kRed});
    HICON icon = MakeIcon();
    GDrawEffects::Shadow shadow;
    shadow.offsetX = 3;
    shadow.offsetY = 2;
    shadow.depthX = shadow.depthY = 5;
    // The small canvas stands for x 20 to 49 and y 12 to 35 of the large one. The 60 x 40 texture
    // goes past it on all four sides, and the images are cut at their left and top.
    const int dx = 20, dy = 12;  // where the small canvas lies in the large one
    struct Case {
        const char* what;
        std::function<void(GDrawEffects&, HDC, int, int)> draw;  // at an offset
    } cases[] = {
        {"texture", [&](GDrawEffects& e, HDC dc, int ox, int oy) {
             e.FillEffect(dc, GDrawEffects::kMetal, RECT{ox, oy, ox + 60, oy + 40}, kRed, kBlue, 0, 20);
         }},
        {"stretched image with a soft shadow", [&](GDrawEffects& e, HDC dc, int ox, int oy) {
             e.DrawTransparentImage(dc, ox + 5, oy + 4, 33, 22, bitmap, true, kRed, GDrawEffects::kGradientShadow, shadow);
         }},
        {"icon with a hard shadow", [&](GDrawEffects& e, HDC dc, int ox, int oy) {
             e.DrawIconEffect(dc, ox + 5, oy + 4, 30, 30, icon, GDrawEffects::kShadow | GDrawEffects::kGrey, shadow);
         }},
    };
    for (const auto& c : cases) {
        Canvas whole(80, 60, kWhite), part(30, 24, kWhite);
        // Two new objects start with the same seed, so the noise in the texture can be compared
        // between them.
        GDrawEffects a, b;
        c.draw(a, whole.dc(), 0, 0);
        c.draw(b, part.dc(), -dx, -dy);
        // Counting the differences gives one message per drawing and not up to 720, one for each
        // pixel of the small canvas.
        int differ = 0;
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x) differ += part.At(x, y) != whole.At(x + dx, y + dy);
        EXPECT_EQ(differ, 0) << c.what;
    }
    DestroyIcon(icon);
    DeleteObject(bitmap);
}

TEST(GDrawEffects, NoGdiObjectsLeftBehind) {
    GDrawEffects effects;
    Canvas canvas(40, 40, kWhite);
    HBITMAP bitmap = MakeBitmap(4, 4, std::vector<COLORREF>(16, kBlue));
    HICON icon = MakeIcon();
    GDrawEffects::Shadow shadow;
    shadow.offsetX = shadow.offsetY = 2;
    // One fill runs before the count, so that an object made at the first use and kept by effects
    // would not be taken for one left behind.
    effects.FillEffect(canvas.dc(), GDrawEffects::kMetal, RECT{0, 0, 5, 5}, kRed, kBlue, kWhite);
    const int before = CountGdiObjects();
    for (int round = 0; round < 100; ++round) {
        // Runs through effects -1 to 15, from transparent to the last texture.
        const int effect = round % 17 - 1;
        effects.FillEffect(canvas.dc(), effect, RECT{0, 0, 20 + round % 7, 20}, kRed, kBlue, kWhite);
        // Source and target are the same DC and overlap, from (5, 5) onto (0, 0).
        effects.AlphaBlendImage(canvas.dc(), RECT{0, 0, 10, 10}, canvas.dc(), 5, 5, 40);
        // The returned bitmap belongs to the caller; without this DeleteObject the test itself
        // would leave one behind in each round.
        DeleteObject(effects.ApplyImageEffect(bitmap, 4, 4, 0x8001, true, kBlue));
        effects.DrawTransparentImage(canvas.dc(), 3, 3, 8, 8, bitmap, true, kRed, GDrawEffects::kGradientShadow, shadow);
        effects.DrawShadow(canvas.dc(), 1, 1, 8, 8, bitmap, true, 5, 5);
        effects.DrawIconEffect(canvas.dc(), 2, 2, 8, 8, icon, GDrawEffects::kShadow, shadow);
        DestroyIcon(effects.ScaleIcon(icon, 6, 6));
        // The remainders by 7 and by 3 meet in all 21 pairs within 21 rounds, so each style is
        // drawn at widths 1, 2 and 3.
        effects.DrawLine(canvas.dc(), {0, 0}, {30, 17}, kRed, round % 7, 1 + round % 3);
        effects.DrawRectangle(canvas.dc(), RECT{2, 2, 30, 30}, kRed, kBlue, round % 7, 1 + round % 3);
        // The result is not used. GetIconInfo gives its caller copies of the icon's bitmaps to
        // delete, so even a query for the size can leave objects behind.
        GDrawEffects::GetIconSize(icon);
    }
    EXPECT_EQ(CountGdiObjects(), before);
    DestroyIcon(icon);
    DeleteObject(bitmap);
}

}  // namespace
