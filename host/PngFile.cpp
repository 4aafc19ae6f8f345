// PNG files written from 32-bit pixels, with Crypto++'s zlib and CRC-32.
#include "host/PngFile.h"

#include <cryptopp/crc.h>
#include <cryptopp/zlib.h>

#include <cstring>
#include <vector>

#include "system/Owned.h"

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The zlib stream goes out in IDAT chunks of about this size, so a large
// picture never sits compressed in memory as a whole.
constexpr size_t kIdatBytes = 1 << 16;

void PutBig32(uint8_t* out, uint32_t value) {
    out[0] = static_cast<uint8_t>(value >> 24);
    out[1] = static_cast<uint8_t>(value >> 16);
    out[2] = static_cast<uint8_t>(value >> 8);
    out[3] = static_cast<uint8_t>(value);
}

// One chunk: length, type, data, then the CRC of type and data, all numbers
// most significant byte first.
bool WriteChunk(FILE* file, const char* type, const uint8_t* data, size_t size) {
    uint8_t head[8];
    PutBig32(head, static_cast<uint32_t>(size));
    std::memcpy(head + 4, type, 4);
    CryptoPP::CRC32 crc;
    crc.Update(head + 4, 4);
    crc.Update(data, size);
    // Crypto++'s digest is its CRC register as it lies in memory (low byte
    // first here), not the big-endian form PNG stores.
    uint8_t digest[CryptoPP::CRC32::DIGESTSIZE];
    crc.Final(digest);
    uint32_t value;
    std::memcpy(&value, digest, sizeof value);
    uint8_t tail[4];
    PutBig32(tail, value);
    return fwrite(head, sizeof head, 1, file) == 1 && (size == 0 || fwrite(data, size, 1, file) == 1) &&
           fwrite(tail, sizeof tail, 1, file) == 1;
}

// Moves what the compressor has produced so far to the end of out.
void TakeOutput(CryptoPP::ZlibCompressor& zlib, std::vector<uint8_t>& out) {
    const size_t old = out.size();
    out.resize(old + static_cast<size_t>(zlib.MaxRetrievable()));
    zlib.Get(out.data() + old, out.size() - old);
}

// The whole file after the caller's checks; Crypto++ may throw.
bool WriteStream(FILE* file, int width, int height, const uint32_t* pixels) {
    uint8_t header[13];
    PutBig32(header, static_cast<uint32_t>(width));
    PutBig32(header + 4, static_cast<uint32_t>(height));
    header[8] = 8;    // bits per sample
    header[9] = 2;    // colour type: RGB
    header[10] = 0;   // compression: deflate
    header[11] = 0;   // filter method 0
    header[12] = 0;   // not interlaced
    if (fwrite(kSignature, sizeof kSignature, 1, file) != 1 || !WriteChunk(file, "IHDR", header, sizeof header))
        return false;

    // Each row: filter type 0 (none), then R, G, B per pixel.
    CryptoPP::ZlibCompressor zlib;  // no attachment: output waits in it until taken
    std::vector<uint8_t> row(1 + static_cast<size_t>(width) * 3);
    std::vector<uint8_t> compressed;
    for (int y = 0; y < height; ++y) {
        const uint32_t* in = pixels + static_cast<size_t>(y) * width;
        uint8_t* out = row.data() + 1;
        for (int x = 0; x < width; ++x) {
            *out++ = static_cast<uint8_t>(in[x] >> 16);
            *out++ = static_cast<uint8_t>(in[x] >> 8);
            *out++ = static_cast<uint8_t>(in[x]);
        }
        zlib.Put(row.data(), row.size());
        TakeOutput(zlib, compressed);
        if (compressed.size() >= kIdatBytes) {
            if (!WriteChunk(file, "IDAT", compressed.data(), compressed.size())) return false;
            compressed.clear();
        }
    }
    zlib.MessageEnd();
    TakeOutput(zlib, compressed);
    return WriteChunk(file, "IDAT", compressed.data(), compressed.size()) && WriteChunk(file, "IEND", nullptr, 0);
}

struct MemoryDcTraits {
    using Handle = HDC;
    static Handle None() noexcept { return nullptr; }
    static bool Close(Handle h) noexcept { return ::DeleteDC(h) != FALSE; }
};

// GetDC's DC, given back to its window.
class WindowDc {
public:
    explicit WindowDc(HWND wnd) : wnd_(wnd), dc_(GetDC(wnd)) {}
    ~WindowDc() {
        if (dc_ != nullptr) ReleaseDC(wnd_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC get() const { return dc_; }

private:
    HWND wnd_;
    HDC dc_;
};

}  // namespace

bool WritePngFile(const std::string& path, int width, int height, const uint32_t* pixels) {
    if (width < 1 || width > kPngMaxSide || height < 1 || height > kPngMaxSide || pixels == nullptr) return false;
    const std::string temp = path + ".new";
    OwnedCFile file(fopen(temp.c_str(), "wb"));
    if (!file) return false;
    bool written;
    try {
        written = WriteStream(file.get(), width, height, pixels);
    } catch (...) {
        written = false;
    }
    // fclose writes what is still buffered: only then is the file whole.
    written = file.close() && written;
    if (written && MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileA(temp.c_str());
    return false;
}

bool WriteWindowPng(HWND wnd, const std::string& path) {
    RECT client{};
    if (!IsWindow(wnd) || !GetClientRect(wnd, &client)) return false;
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    if (width < 1 || width > kPngMaxSide || height < 1 || height > kPngMaxSide) return false;

    WindowDc source(wnd);
    if (source.get() == nullptr) return false;
    Owned<MemoryDcTraits> memory(CreateCompatibleDC(source.get()));
    if (!memory) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // negative: top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    OwnedGdiObject bitmap(CreateDIBSection(source.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || bits == nullptr) return false;
    HGDIOBJ old = SelectObject(memory.get(), bitmap.get());
    if (old == nullptr) return false;
    const bool copied = BitBlt(memory.get(), 0, 0, width, height, source.get(), 0, 0, SRCCOPY) != FALSE;
    GdiFlush();  // the DIB's memory is read directly next
    SelectObject(memory.get(), old);
    return copied && WritePngFile(path, width, height, static_cast<const uint32_t*>(bits));
}
