// A small device-independent bitmap: header, palette and pixel rows in one
// block, drawn into device contexts and saved as ".bmp" files. The drawing
// effects render their textures into one.
#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>

// Layout of the block: a 40-byte BITMAPINFOHEADER, the palette (4 bytes an
// entry: blue, green, red, 0), then the image, rows bottom-up, each row
// ((width * bit count + 31) / 32) * 4 bytes long. 1, 4 and 8 bits have 2, 16
// and 256 palette entries; any other bit count has no palette.
//
// Not copyable: the block, the DIB section and the memory DC belong to the
// object; Clone copies the image.
class GDib {
public:
    GDib() = default;
    virtual ~GDib();
    GDib(const GDib&) = delete;
    GDib& operator=(const GDib&) = delete;

    // Releases everything held (block, DIB section, memory DC) and makes a
    // zeroed block of the size; the palette is all black. False, leaving the
    // DIB empty, when a size is not positive or memory fails.
    bool Create(int width, int height, int bitCount);
    // Creates the same size and bit count as other and copies its block;
    // false (and empty) when other is empty or memory fails.
    bool Clone(const GDib& other);
    // Copies palette and image into a DIB section (made with a memory DC on
    // first use) and BitBlts it (SRCCOPY) to x, y. Nothing without an image.
    void Draw(HDC dc, int x, int y);
    // Releases the block, the DIB section and the memory DC.
    void Clear();

    // Sets every image byte to value.
    void Fill(BYTE value);
    // Entry i of n = (v, v, v) with v = i * 255 / (n - 1): black to white.
    void SetGreyPalette();
    // Ignored for an index outside the palette.
    void SetPaletteEntry(int index, BYTE red, BYTE green, BYTE blue);
    // 8-bit images only; y counts from the top; ignored outside the image.
    void SetPixelIndex(int x, int y, BYTE value);
    // Every entry becomes (color * p + entry * (100 - p)) / 100 per channel;
    // a percent above 100 counts as 100, below 0 as 0.
    void BlendPalette(COLORREF color, int percent);

    // Null when empty. Rows are bottom-up.
    BYTE* GetBits() const { return block_ ? block_.get() + sizeof(BITMAPINFOHEADER) + PaletteBytes() : nullptr; }
    RGBQUAD* GetPalette() const {
        return block_ && paletteEntries_ ? reinterpret_cast<RGBQUAD*>(block_.get() + sizeof(BITMAPINFOHEADER)) : nullptr;
    }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    int GetBitCount() const { return bitCount_; }
    int GetRowLength() const { return rowLength_; }
    int GetPaletteSize() const { return paletteEntries_; }
    int GetPaletteBytes() const { return PaletteBytes(); }
    DWORD GetImageSize() const { return imageSize_; }
    // Header, palette and image; 0 when empty.
    size_t GetBlockSize() const { return block_ ? sizeof(BITMAPINFOHEADER) + PaletteBytes() + imageSize_ : 0; }

    // Writes a ".bmp" file (replacing one that exists): a 14-byte file header
    // and the block. 1 on success; 0 for an empty or null name, an empty DIB,
    // or a file that cannot be created or written.
    int SaveBmp(const char* fileName) const;

    // Row length in bytes of a row of width pixels at bitCount bits.
    static int RowLength(int width, int bitCount) { return ((width * bitCount + 31) / 32) * 4; }
    static int PaletteEntries(int bitCount) { return bitCount == 1 ? 2 : bitCount == 4 ? 16 : bitCount == 8 ? 256 : 0; }

private:
    int PaletteBytes() const { return paletteEntries_ * 4; }
    void ReleaseSection();

    std::unique_ptr<BYTE[]> block_;
    int width_ = 0;
    int height_ = 0;
    int bitCount_ = 0;
    int paletteEntries_ = 0;
    int rowLength_ = 0;
    DWORD imageSize_ = 0;

    // Made by the first Draw after Create; released with the block, so a
    // later image never lands in a section of an older size.
    HDC memDc_ = nullptr;
    HBITMAP section_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    void* sectionBits_ = nullptr;
};
