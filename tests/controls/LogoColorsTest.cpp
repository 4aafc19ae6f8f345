/*
 * Checks the colour arithmetic behind the logo tint on plain numbers and byte buffers, without a
 * window or bitmap. Two byte orders meet here: RgbToHsl and the tint take red in the low byte,
 * while a logo pixel has blue there. Pixels packs values into a buffer, RecolorLogoPixels changes
 * it in place, and Pixel reads a value back.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "controls/LogoColors.h"

namespace {

struct HslRow {
    const char* note;
    uint32_t colour;  // 0x00BBGGRR
    uint32_t hsl;     // saturation, lightness, hue bytes
};

// Hue is scaled from 360 degrees to 255: green at 120 gives 85 (0x55), blue at 240 gives 170
// (0xAA). Red counts as 360, not 0, and so gives 0xFF. Lightness is the mean of the largest and
// smallest channel, cut to a whole number: 255 / 2 becomes 0x7F.
TEST(LogoColors, RgbToHsl) {
    const HslRow rows[] = {
        {"black", 0x000000, 0x000000},
        {"white", 0xFFFFFF, 0x00FF00},
        {"dialog grey", 0xC6C6C6, 0x00C600},
        {"red is hue 360", 0x0000FF, 0xFF7FFF},
        {"green", 0x00FF00, 0xFF7F55},
        {"blue", 0xFF0000, 0xFF7FAA},
        {"light red, saturation over 510 - sum", 0x8080FF, 0xFFBFFF},
        {"dark teal, blue tested last", 0x404000, 0xFF207F},
        {"top byte is no channel", 0xAA0000FF, 0xFF7FFF},
    };
    for (const HslRow& row : rows) EXPECT_EQ(RgbToHsl(row.colour), row.hsl) << row.note;
}

// The result is the fraction times 255, truncated. Angle 30 is halfway up the first 60 degree
// ramp, so 0.5 * 255 gives 127, and 0.25 * 255 gives 63.
TEST(LogoColors, HueToRgb) {
    struct Row {
        double p, q, angle;
        int expected;
    } rows[] = {
        {0, 1, 30, 127},   {0, 1, 120, 255},  {0, 1, 210, 127}, {0, 1, 300, 0},
        {0, 1, -330, 127},  // wrapped once up
        {0, 1, 390, 127},   // wrapped once down
        {0.25, 0.75, 0, 63}, {0.25, 0.75, 60, 191},
    };
    for (const Row& row : rows)
        EXPECT_EQ(HueToRgb(row.p, row.q, row.angle), row.expected) << row.p << " " << row.q << " " << row.angle;
}

// The index counts pixels, not bytes; memcpy avoids any demand on the buffer's alignment.
uint32_t Pixel(const std::vector<uint8_t>& bytes, size_t index) {
    uint32_t value;
    memcpy(&value, bytes.data() + index * 4, 4);
    return value;
}

std::vector<uint8_t> Pixels(std::initializer_list<uint32_t> values) {
    std::vector<uint8_t> bytes(values.size() * 4);
    size_t at = 0;
    for (uint32_t value : values) {
        memcpy(bytes.data() + at, &value, 4);
        at += 4;
    }
    return bytes;
}

TEST(LogoColors, BlackAndPureRedPixelsKeepTheirValue) {
    // 0x00FF0000 in a 32-bit pixel is red; both stand out of the logo.
    std::vector<uint8_t> bytes = Pixels({0x000000, 0xFF0000});
    RecolorLogoPixels(bytes.data(), bytes.size(), RGB(200, 100, 50));
    EXPECT_EQ(Pixel(bytes, 0), 0x000000u);
    EXPECT_EQ(Pixel(bytes, 1), 0xFF0000u);
}

TEST(LogoColors, GreyTintScalesGreysByItsLightness) {
    std::vector<uint8_t> bytes = Pixels({0xC6C6C6, 0x636363, 0xFFFFFF});
    RecolorLogoPixels(bytes.data(), bytes.size(), RGB(128, 128, 128));
    EXPECT_EQ(Pixel(bytes, 0), 0x808080u);  // the dialog grey becomes the tint
    EXPECT_EQ(Pixel(bytes, 1), 0x404040u);  // 99 * 128 / 198
    // 164.8 is truncated to 164, which is 0xA4.
    EXPECT_EQ(Pixel(bytes, 2), 0xA4A4A4u);  // 255 * 128 / 198
}

TEST(LogoColors, DialogGreyTakesTheTintInPixelOrder) {
    // A pixel as light as the dialog grey comes out as the tint itself, with
    // blue in the pixel's low byte.
    const COLORREF tint = RGB(200, 100, 50);
    std::vector<uint8_t> bytes = Pixels({0xC6C6C6});
    RecolorLogoPixels(bytes.data(), bytes.size(), tint);
    uint32_t pixel = Pixel(bytes, 0);
    // The margin of 2 leaves room for rounding on the way through hue, saturation and lightness.
    EXPECT_NEAR(static_cast<int>(pixel & 0xFF), GetBValue(tint), 2);
    EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), GetGValue(tint), 2);
    EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), GetRValue(tint), 2);
}

TEST(LogoColors, DarkerPixelsStayDarkerInTheTintsHue) {
    std::vector<uint8_t> bytes = Pixels({0xC6C6C6, 0x636363});
    RecolorLogoPixels(bytes.data(), bytes.size(), RGB(40, 90, 200));
    uint32_t light = Pixel(bytes, 0), dark = Pixel(bytes, 1);
    // The added 1 turns the strict comparison into "not lighter than", so equal channels pass.
    for (int shift : {0, 8, 16}) EXPECT_LT((dark >> shift) & 0xFF, ((light >> shift) & 0xFF) + 1u) << shift;
    // Blue dominates in both (low byte of the pixel).
    EXPECT_GT(dark & 0xFF, (dark >> 16) & 0xFF);
    // 0x285AC8 is the tint written in pixel order, red on top. Both arguments are swapped alike
    // for RgbToHsl, so their hues can be compared.
    EXPECT_NEAR(static_cast<int>(RgbToHsl(light) & 0xFF), static_cast<int>(RgbToHsl(0x285AC8) & 0xFF), 1);
}

TEST(LogoColors, OnlyWholePixelsOfTheBytesGivenChange) {
    std::vector<uint8_t> bytes = Pixels({0xC6C6C6, 0xC6C6C6});
    std::vector<uint8_t> before = bytes;
    // Six bytes hold one whole pixel and half of the next; the half must stay untouched.
    RecolorLogoPixels(bytes.data(), 6, RGB(128, 128, 128));
    EXPECT_EQ(Pixel(bytes, 0), 0x808080u);
    EXPECT_EQ(Pixel(bytes, 1), Pixel(before, 1));
    RecolorLogoPixels(nullptr, 8, RGB(1, 2, 3));  // nothing to do, no crash
}

TEST(LogoColors, TopByteOfAPixelStays) {
    std::vector<uint8_t> bytes = Pixels({0x7FC6C6C6});
    RecolorLogoPixels(bytes.data(), bytes.size(), RGB(128, 128, 128));
    EXPECT_EQ(Pixel(bytes, 0), 0x7F808080u);
}

}  // namespace
