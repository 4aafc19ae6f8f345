// The device-independent bitmap of the drawing effects.
#include "controls/tooltip/GDib.h"

#include <cstring>
#include <new>

#include "system/Owned.h"

GDib::~GDib() { Clear(); }

// The order matters: GDI does not delete a bitmap that is still selected into a device context, so
// the old bitmap goes back in first. The fields are nulled so that a second call does nothing and
// the next Draw builds a new section.
void GDib::ReleaseSection() {
    if (memDc_) {
        if (oldBitmap_) SelectObject(memDc_, oldBitmap_);
        DeleteDC(memDc_);
    }
    if (section_) DeleteObject(section_);
    memDc_ = nullptr;
    section_ = nullptr;
    oldBitmap_ = nullptr;
    sectionBits_ = nullptr;
}

void GDib::Clear() {
    ReleaseSection();
    block_.reset();
    width_ = height_ = bitCount_ = paletteEntries_ = rowLength_ = 0;
    imageSize_ = 0;
}

bool GDib::Create(int width, int height, int bitCount) {
    Clear();
    if (width <= 0 || height <= 0 || bitCount <= 0 || bitCount > 32) return false;
    // Sizes are kept in 32-bit fields: refuse what would not fit.
    const long long row = ((static_cast<long long>(width) * bitCount + 31) / 32) * 4;
    const long long image = row * height;
    // The 2048 bytes left free cover the two headers and a 256-colour palette, 14 + 40 + 1024 =
    // 1078, so the file size that SaveBmp computes fits as well.
    if (image > 0x7FFFFFFFLL - 2048) return false;

    const int entries = PaletteEntries(bitCount);
    const size_t total = sizeof(BITMAPINFOHEADER) + static_cast<size_t>(entries) * 4 + static_cast<size_t>(image);
    block_.reset(new (std::nothrow) BYTE[total]);
    if (!block_) return false;
    memset(block_.get(), 0, total);

    width_ = width;
    height_ = height;
    bitCount_ = bitCount;
    paletteEntries_ = entries;
    rowLength_ = static_cast<int>(row);
    imageSize_ = static_cast<DWORD>(image);

    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(block_.get());
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = static_cast<WORD>(bitCount);
    header->biCompression = BI_RGB;
    header->biSizeImage = imageSize_;
    header->biClrUsed = 0;
    return true;
}

bool GDib::Clone(const GDib& other) {
    // Create starts by clearing this object, which here would destroy the source before it is
    // copied.
    if (&other == this) return block_ != nullptr;
    if (!other.block_) {
        Clear();
        return false;
    }
    if (!Create(other.width_, other.height_, other.bitCount_)) return false;
    // Equal width, height and depth give equal block sizes, so header, palette and pixels go over
    // in one copy. The section is not copied; Draw makes one when needed.
    memcpy(block_.get(), other.block_.get(), other.GetBlockSize());
    return true;
}

void GDib::Draw(HDC dc, int x, int y) {
    if (!block_ || !dc) return;
    if (!section_) {
        auto* info = reinterpret_cast<BITMAPINFO*>(block_.get());
        section_ = CreateDIBSection(dc, info, DIB_RGB_COLORS, &sectionBits_, nullptr, 0);
        if (!section_) {
            sectionBits_ = nullptr;
            return;
        }
        memDc_ = CreateCompatibleDC(dc);
        if (!memDc_) {
            ReleaseSection();
            return;
        }
        oldBitmap_ = SelectObject(memDc_, section_);
    }
    // GDI may still have batched drawing that uses the section, and it must finish before the bits
    // are written directly.
    GdiFlush();
    // The section has its own pixel memory. Copying on each call is what makes later changes by
    // Fill or SetPixelIndex show up.
    memcpy(sectionBits_, GetBits(), imageSize_);
    // The palette may have changed since the section was made.
    if (paletteEntries_) SetDIBColorTable(memDc_, 0, paletteEntries_, GetPalette());
    BitBlt(dc, x, y, width_, height_, memDc_, 0, 0, SRCCOPY);
}

void GDib::Fill(BYTE value) {
    if (block_) memset(GetBits(), value, imageSize_);
}

void GDib::SetGreyPalette() {
    RGBQUAD* palette = GetPalette();
    if (!palette) return;
    for (int i = 0; i < paletteEntries_; ++i) {
        // Spreads the entries evenly from 0 to 255: with 16 entries the step is 17, with 256 each
        // entry equals its index.
        const BYTE v = static_cast<BYTE>(i * 255 / (paletteEntries_ - 1));
        palette[i] = RGBQUAD{v, v, v, 0};
    }
}

void GDib::SetPaletteEntry(int index, BYTE red, BYTE green, BYTE blue) {
    RGBQUAD* palette = GetPalette();
    if (!palette || index < 0 || index >= paletteEntries_) return;
    palette[index] = RGBQUAD{blue, green, red, 0};
}

void GDib::SetPixelIndex(int x, int y, BYTE value) {
    if (!block_ || bitCount_ != 8 || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // The positive biHeight makes the rows run bottom-up, so with height 10 the top line, y = 0,
    // is stored as row 9. rowLength_ includes the padding to 4 bytes: 5 pixels take 8.
    GetBits()[static_cast<size_t>(height_ - 1 - y) * rowLength_ + x] = value;
}

void GDib::BlendPalette(COLORREF color, int percent) {
    RGBQUAD* palette = GetPalette();
    if (!palette) return;
    // With percent kept within 0 to 100 the two weights add up to 100, and each result fits a
    // byte: 200 at 25 percent over 100 gives (5000 + 7500) / 100 = 125.
    if (percent > 100) percent = 100;
    if (percent < 0) percent = 0;
    const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    for (int i = 0; i < paletteEntries_; ++i) {
        RGBQUAD& e = palette[i];
        // One division: a colour blended with itself stays that colour.
        e.rgbRed = static_cast<BYTE>((r * percent + e.rgbRed * (100 - percent)) / 100);
        e.rgbGreen = static_cast<BYTE>((g * percent + e.rgbGreen * (100 - percent)) / 100);
        e.rgbBlue = static_cast<BYTE>((b * percent + e.rgbBlue * (100 - percent)) / 100);
    }
}

int GDib::SaveBmp(const char* fileName) const {
    if (!fileName || !*fileName || !block_) return 0;
    OwnedFile file(CreateFileA(fileName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return 0;

    // The pixels follow the headers and the palette directly, so this sum is also their offset in
    // the file.
    const DWORD headers = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + PaletteBytes();
    BITMAPFILEHEADER fileHeader{};
    fileHeader.bfType = 0x4D42;  // "BM"
    fileHeader.bfSize = headers + imageSize_;
    fileHeader.bfOffBits = headers;
    static_assert(sizeof(BITMAPFILEHEADER) == 14);

    const DWORD blockSize = static_cast<DWORD>(GetBlockSize());
    DWORD written = 0;
    if (!WriteFile(file.get(), &fileHeader, sizeof fileHeader, &written, nullptr) || written != sizeof fileHeader) return 0;
    // The block already has the layout of the file after its first header, so one write is enough.
    // A short write counts as failure.
    if (!WriteFile(file.get(), block_.get(), blockSize, &written, nullptr) || written != blockSize) return 0;
    return file.close() ? 1 : 0;
}
