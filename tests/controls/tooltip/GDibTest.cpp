/*
 * Runs a bottom-up, optionally palettized bitmap class through creation, pixel and palette writes,
 * cloning, drawing and saving. Expected values are worked out by hand from the DIB layout: a
 * 40-byte header, 4-byte palette entries, then rows padded to 4 bytes with the bottom row first.
 * Each test makes its own GDib objects, so no state passes from one test to the next. The drawing
 * tests go through Draw into a Canvas and read the pixels back, while the saving tests read the
 * written bytes or look for files left in a temporary folder.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "controls/tooltip/GDib.h"
#include "system/TempFolder.h"
#include "controls/tooltip/Canvas.h"

namespace {

TEST(GDib, RowLengthsAndPaletteSizes) {
    struct Case {
        int width, height, bits;
        int row, palette;
    } cases[] = {
        {33, 2, 1, 8, 2},  // 33 bits round up to two 32-bit words
        {32, 2, 1, 4, 2},
        {1, 1, 1, 4, 2},
        {7, 3, 4, 4, 16},
        {9, 3, 4, 8, 16},
        {3, 5, 8, 4, 256},  // 3 bytes padded to 4
        {4, 5, 8, 4, 256},
        {5, 5, 8, 8, 256},
        {10, 2, 16, 20, 0},
        {3, 2, 24, 12, 0},  // 9 bytes padded to 12
        {5, 2, 32, 20, 0},
    };
    // A row takes the bits rounded up to 32-bit words: 9 pixels of 4 bits are 36 bits, so two
    // words or 8 bytes. Up to 8 bits the palette has 2^bits entries, above that none.
    for (const auto& c : cases) {
        GDib dib;
        // ASSERT ends the test on failure, which matters here because the loop below reads through
        // GetBits.
        ASSERT_TRUE(dib.Create(c.width, c.height, c.bits)) << c.width << "x" << c.bits;
        EXPECT_EQ(dib.GetRowLength(), c.row) << c.width << "x" << c.bits;
        EXPECT_EQ(dib.GetPaletteSize(), c.palette) << c.width << "x" << c.bits;
        EXPECT_EQ(dib.GetPaletteBytes(), c.palette * 4);
        EXPECT_EQ(dib.GetImageSize(), static_cast<DWORD>(c.row * c.height));
        // For the 9 x 3 case at 4 bits this is 40 + 64 + 24 = 128 bytes.
        EXPECT_EQ(dib.GetBlockSize(), 40u + c.palette * 4 + c.row * c.height);
        EXPECT_EQ(dib.GetWidth(), c.width);
        EXPECT_EQ(dib.GetHeight(), c.height);
        EXPECT_EQ(dib.GetBitCount(), c.bits);
        // A new block is all zero.
        for (DWORD i = 0; i < dib.GetImageSize(); ++i) ASSERT_EQ(dib.GetBits()[i], 0);
    }
}

TEST(GDib, BadSizesLeaveItEmpty) {
    struct Case {
        int width, height, bits;
        const char* why;
    } cases[] = {
        {0, 4, 8, "no width"},
        {4, 0, 8, "no height"},
        {-4, 4, 8, "negative width"},
        {4, 4, 0, "no bit count"},
        {100000, 100000, 32, "the image would not fit 32 bits"},
    };
    // In the last case a row is 400000 bytes, and 100000 rows make 40000000000 bytes, far above
    // the 4294967295 that a DWORD holds.
    for (const auto& c : cases) {
        GDib dib;
        // A valid image is made first, so that the refused Create has something to drop; on a new
        // object the checks for emptiness would prove nothing.
        ASSERT_TRUE(dib.Create(8, 8, 8));
        EXPECT_FALSE(dib.Create(c.width, c.height, c.bits)) << c.why;
        EXPECT_EQ(dib.GetBits(), nullptr) << c.why;
        EXPECT_EQ(dib.GetBlockSize(), 0u) << c.why;
        EXPECT_EQ(dib.GetWidth(), 0) << c.why;
    }
}

TEST(GDib, PixelsCountFromTheTopOfABottomUpImage) {
    GDib dib;
    ASSERT_TRUE(dib.Create(3, 4, 8));
    dib.SetPixelIndex(0, 0, 7);   // top row: the last stored row
    dib.SetPixelIndex(2, 3, 9);   // bottom row: the first stored row
    dib.SetPixelIndex(1, 1, 5);
    // Outside the image: ignored.
    dib.SetPixelIndex(3, 0, 1);
    dib.SetPixelIndex(0, 4, 1);
    dib.SetPixelIndex(-1, 0, 1);
    dib.SetPixelIndex(0, -1, 1);
    const BYTE* bits = dib.GetBits();
    const int row = dib.GetRowLength();
    EXPECT_EQ(bits[3 * row + 0], 7);
    EXPECT_EQ(bits[0 * row + 2], 9);
    EXPECT_EQ(bits[2 * row + 1], 5);
    // The count takes in the padding. Rows are 4 bytes for 3 pixels, so a write let through at (3,
    // 0) would land in byte 15, a padding byte, and raise the count to 4.
    int set = 0;
    for (DWORD i = 0; i < dib.GetImageSize(); ++i) set += bits[i] != 0;
    EXPECT_EQ(set, 3);

    // Only 8-bit images take pixel indexes.
    GDib four;
    ASSERT_TRUE(four.Create(4, 4, 4));
    four.SetPixelIndex(0, 0, 3);
    for (DWORD i = 0; i < four.GetImageSize(); ++i) EXPECT_EQ(four.GetBits()[i], 0);
}

TEST(GDib, GreyPalettesRunFromBlackToWhite) {
    struct Case {
        int bits;
        int index;
        BYTE value;
    } cases[] = {
        {1, 0, 0},   {1, 1, 255},
        {4, 0, 0},   {4, 1, 17},   {4, 8, 136},  {4, 15, 255},
        {8, 0, 0},   {8, 1, 1},    {8, 128, 128}, {8, 255, 255},
    };
    // Entry i is i * 255 / (entries - 1). With 4 bits the step is 17, so entry 8 is 136 and entry
    // 15 is 255.
    for (const auto& c : cases) {
        GDib dib;
        ASSERT_TRUE(dib.Create(4, 4, c.bits));
        dib.SetGreyPalette();
        const RGBQUAD e = dib.GetPalette()[c.index];
        EXPECT_EQ(e.rgbRed, c.value) << c.bits << " bits, entry " << c.index;
        EXPECT_EQ(e.rgbGreen, c.value);
        EXPECT_EQ(e.rgbBlue, c.value);
        EXPECT_EQ(e.rgbReserved, 0);
    }
    GDib none;
    ASSERT_TRUE(none.Create(4, 4, 24));
    none.SetGreyPalette();  // no palette: nothing to do, nothing written
    EXPECT_EQ(none.GetPalette(), nullptr);
}

TEST(GDib, PaletteEntriesAndBlending) {
    GDib dib;
    ASSERT_TRUE(dib.Create(2, 2, 4));
    dib.SetPaletteEntry(3, 10, 20, 30);
    dib.SetPaletteEntry(16, 1, 2, 3);   // outside: ignored
    dib.SetPaletteEntry(-1, 1, 2, 3);
    const BYTE* raw = reinterpret_cast<const BYTE*>(dib.GetPalette());
    // Stored blue, green, red, 0.
    EXPECT_EQ(raw[12], 30);
    EXPECT_EQ(raw[13], 20);
    EXPECT_EQ(raw[14], 10);
    EXPECT_EQ(raw[15], 0);
    // The 16 entries fill 64 bytes and entry 3 owns bytes 12 to 15, so the other 60 bytes must
    // still be zero.
    for (int i = 0; i < 64; ++i)
        if (i < 12 || i > 15) {
            EXPECT_EQ(raw[i], 0) << i;
        }

    struct Case {
        int percent;
        BYTE red, green, blue;  // entry (100, 50, 200) blended with RGB(200, 150, 0)
    } cases[] = {
        {0, 100, 50, 200},
        {50, 150, 100, 100},
        {100, 200, 150, 0},
        {150, 200, 150, 0},  // above 100 counts as 100
        {-20, 100, 50, 200},
    };
    for (const auto& c : cases) {
        // BlendPalette changes the palette in place, so the entry is set again for each case. At
        // 50 percent it gives (100 + 200) / 2 = 150, (50 + 150) / 2 = 100 and (200 + 0) / 2 = 100.
        dib.SetPaletteEntry(0, 100, 50, 200);
        dib.BlendPalette(RGB(200, 150, 0), c.percent);
        const RGBQUAD e = dib.GetPalette()[0];
        EXPECT_EQ(e.rgbRed, c.red) << c.percent;
        EXPECT_EQ(e.rgbGreen, c.green) << c.percent;
        EXPECT_EQ(e.rgbBlue, c.blue) << c.percent;
    }
    // Former bug: two truncated halves made 255 blended with 255 give 254.
    dib.SetPaletteEntry(0, 255, 1, 255);
    dib.BlendPalette(RGB(255, 1, 255), 50);
    EXPECT_EQ(dib.GetPalette()[0].rgbRed, 255);
    // Small values show the rounding best: halves of 1 cut off one by one would add up to 0.
    EXPECT_EQ(dib.GetPalette()[0].rgbGreen, 1);
}

TEST(GDib, FillAndClone) {
    GDib dib;
    ASSERT_TRUE(dib.Create(5, 3, 8));
    dib.Fill(0xAB);
    dib.SetPaletteEntry(0xAB, 1, 2, 3);
    GDib copy;
    ASSERT_TRUE(copy.Clone(dib));
    EXPECT_EQ(copy.GetWidth(), 5);
    EXPECT_EQ(copy.GetHeight(), 3);
    ASSERT_EQ(copy.GetBlockSize(), dib.GetBlockSize());
    // One comparison covers palette and pixels, because the pixels follow the palette directly:
    // 1024 + 3 rows of 8 bytes is the block without its 40-byte header.
    EXPECT_EQ(memcmp(copy.GetPalette(), dib.GetPalette(), dib.GetBlockSize() - 40), 0);
    for (DWORD i = 0; i < copy.GetImageSize(); ++i) ASSERT_EQ(copy.GetBits()[i], 0xAB);

    GDib empty;
    // Cloning an empty image fails and also empties the target, which held a 5 x 3 image until
    // here.
    EXPECT_FALSE(copy.Clone(empty));
    EXPECT_EQ(copy.GetBits(), nullptr);
    copy.Clear();
    copy.Clear();  // twice is fine
    EXPECT_EQ(copy.GetBlockSize(), 0u);
}

TEST(GDib, DrawsThroughItsPalette) {
    GDib dib;
    ASSERT_TRUE(dib.Create(3, 2, 8));
    dib.SetPaletteEntry(1, 255, 0, 0);
    dib.SetPaletteEntry(2, 0, 0, 255);
    dib.SetPixelIndex(0, 0, 1);
    dib.SetPixelIndex(2, 1, 2);
    Canvas canvas(6, 4, RGB(9, 9, 9));
    // The 3 x 2 image covers x 2 to 4 and y 1 to 2. Pixels not set have index 0, whose entry is
    // still zero, so they come out black and not as the canvas background.
    dib.Draw(canvas.dc(), 2, 1);
    EXPECT_EQ(Hex(canvas.At(2, 1)), Hex(RGB(255, 0, 0)));
    EXPECT_EQ(Hex(canvas.At(3, 1)), Hex(RGB(0, 0, 0)));
    EXPECT_EQ(Hex(canvas.At(4, 2)), Hex(RGB(0, 0, 255)));
    EXPECT_EQ(Hex(canvas.At(1, 1)), Hex(RGB(9, 9, 9)));  // outside the image
    EXPECT_EQ(Hex(canvas.At(5, 1)), Hex(RGB(9, 9, 9)));

    // A palette changed after the first draw is drawn too.
    dib.SetPaletteEntry(1, 0, 255, 0);
    dib.Draw(canvas.dc(), 2, 1);
    EXPECT_EQ(Hex(canvas.At(2, 1)), Hex(RGB(0, 255, 0)));
}

// Former bug: the DIB section made at the first draw stayed when the DIB was
// made again at a larger size, and the larger image was copied into it.
TEST(GDib, RecreatingAfterDrawingDrawsTheNewSize) {
    Canvas canvas(8, 8, RGB(9, 9, 9));
    GDib dib;
    ASSERT_TRUE(dib.Create(2, 2, 8));
    dib.SetGreyPalette();
    dib.Draw(canvas.dc(), 0, 0);
    ASSERT_TRUE(dib.Create(6, 5, 8));
    // Create starts a new block with a zero palette, so the greys have to be set again before
    // index 255 means white.
    dib.SetGreyPalette();
    dib.Fill(255);
    dib.Draw(canvas.dc(), 0, 0);
    for (int y = 0; y < 5; ++y) EXPECT_EQ(canvas.Row(y, RGB(255, 255, 255)), "######..") << y;

    GDib big;
    ASSERT_TRUE(big.Create(7, 7, 8));
    big.SetGreyPalette();
    big.Fill(128);
    // Clone brings the palette along, so index 128 draws as grey 128 without another
    // SetGreyPalette. It also replaces an image that was already drawn, as the second Create does
    // above.
    ASSERT_TRUE(dib.Clone(big));
    dib.Draw(canvas.dc(), 0, 0);
    for (int y = 0; y < 7; ++y) EXPECT_EQ(canvas.Row(y, RGB(128, 128, 128)), "#######.") << y;
}

TEST(GDib, SavesABmpFile) {
    TempFolder temp;
    GDib dib;
    ASSERT_TRUE(dib.Create(3, 2, 8));
    dib.SetGreyPalette();
    dib.SetPixelIndex(0, 0, 200);
    const std::string path = temp.Sub("out.bmp");
    TempFolder::WriteFile(path, std::string(5000, 'x'));  // replaced, not overwritten in place
    ASSERT_EQ(dib.SaveBmp(path.c_str()), 1);

    const std::string bytes = TempFolder::Read(path);
    // This is 1086 bytes: file header, info header, 256 palette entries and two padded rows. A
    // tail left from the 5000 old bytes would show in the size.
    const size_t total = 14 + 40 + 1024 + 8;
    ASSERT_EQ(bytes.size(), total);
    // Reads little-endian values byte by byte, as fields such as the one at offset 2 are not
    // aligned. The casts to BYTE stop a signed char from spreading its sign, and the unsigned top
    // byte keeps the shift by 24 out of the sign bit.
    auto u32 = [&](size_t at) {
        return static_cast<unsigned>(static_cast<BYTE>(bytes[at])) | static_cast<BYTE>(bytes[at + 1]) << 8 |
               static_cast<BYTE>(bytes[at + 2]) << 16 | static_cast<unsigned>(static_cast<BYTE>(bytes[at + 3])) << 24;
    };
    auto u16 = [&](size_t at) { return u32(at) & 0xFFFF; };
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(u32(2), total);
    EXPECT_EQ(u32(6), 0u);           // two reserved words
    EXPECT_EQ(u32(10), 14u + 40 + 1024);
    EXPECT_EQ(u32(14), 40u);         // the info header follows
    EXPECT_EQ(u32(18), 3u);
    EXPECT_EQ(u32(22), 2u);          // positive: bottom-up
    EXPECT_EQ(u16(26), 1u);          // planes
    EXPECT_EQ(u16(28), 8u);          // bit count
    EXPECT_EQ(u32(30), 0u);          // BI_RGB
    EXPECT_EQ(u32(34), 8u);          // image size
    EXPECT_EQ(u32(54 + 4 * 255), 0x00FFFFFFu);  // last palette entry white
    EXPECT_EQ(static_cast<BYTE>(bytes[54 + 1024 + 4]), 200);  // top row stored last
}

TEST(GDib, SaveBmpRefusals) {
    TempFolder temp;
    GDib dib;
    ASSERT_TRUE(dib.Create(2, 2, 24));
    EXPECT_EQ(dib.SaveBmp(""), 0);
    EXPECT_EQ(dib.SaveBmp(nullptr), 0);
    EXPECT_EQ(TempFolder::CountEntries(temp.path()), 0);
    EXPECT_EQ(dib.SaveBmp(temp.Sub("no-such-folder\\x.bmp").c_str()), 0);
    GDib empty;
    EXPECT_EQ(empty.SaveBmp(temp.Sub("empty.bmp").c_str()), 0);
    EXPECT_FALSE(TempFolder::Exists(temp.Sub("empty.bmp")));
}

TEST(GDib, NoGdiObjectsLeftBehind) {
    Canvas canvas(16, 16);
    // The canvas owns a bitmap and a DC of its own, so both counts are taken while it is alive.
    const int before = CountGdiObjects();
    for (int round = 0; round < 100; ++round) {
        GDib dib;
        ASSERT_TRUE(dib.Create(8 + round % 5, 8, 8));
        dib.Draw(canvas.dc(), 0, 0);
        ASSERT_TRUE(dib.Create(12, 9, 8));  // made again after a draw
        dib.Draw(canvas.dc(), 0, 0);
    }
    EXPECT_EQ(CountGdiObjects(), before);
}

}  // namespace
