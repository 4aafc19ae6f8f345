// PNG files read back by a small decoder of our own: chunks and their CRCs
// checked with a bitwise CRC-32 (not Crypto++'s), the zlib stream inflated,
// and the pixels compared with what was given.
#include <gtest/gtest.h>

#include <cryptopp/filters.h>
#include <cryptopp/zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "host/PngFile.h"
#include "system/TempFolder.h"

namespace {

// ---- Decoder ---------------------------------------------------------------

uint32_t BitwiseCrc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    return ~crc;
}

uint32_t Big32(const std::string& bytes, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
           static_cast<unsigned char>(bytes[at + 3]);
}

struct Png {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
    std::vector<std::string> chunks;  // the types, in file order
};

// Empty when bytes are a PNG as WritePngFile writes them (8-bit RGB, filter
// type 0 on every row), else what is wrong.
std::string Decode(const std::string& bytes, Png& png) {
    static const std::string kSignature("\x89PNG\r\n\x1A\n", 8);
    if (bytes.compare(0, 8, kSignature) != 0) return "no PNG signature";
    std::string idat;
    size_t at = 8;
    while (at < bytes.size()) {
        if (bytes.size() - at < 12) return "a cut chunk at " + std::to_string(at);
        const uint32_t length = Big32(bytes, at);
        if (length > bytes.size() - at - 12) return "a chunk longer than the file at " + std::to_string(at);
        const std::string type = bytes.substr(at + 4, 4);
        const std::string data = bytes.substr(at + 8, length);
        if (Big32(bytes, at + 8 + length) != BitwiseCrc32(type + data)) return "a wrong CRC on " + type;
        if (png.chunks.empty() != (type == "IHDR")) return "IHDR is not the first chunk";
        if (!png.chunks.empty() && png.chunks.back() == "IEND") return "a chunk after IEND";
        if (type == "IHDR") {
            if (length != 13) return "IHDR of " + std::to_string(length) + " bytes";
            png.width = static_cast<int>(Big32(data, 0));
            png.height = static_cast<int>(Big32(data, 4));
            if (data.substr(8) != std::string("\x08\x02\x00\x00\x00", 5))
                return "IHDR is not 8-bit RGB, deflate, filter method 0, not interlaced";
        } else if (type == "IDAT") {
            if (png.chunks.back() != "IHDR" && png.chunks.back() != "IDAT") return "IDAT chunks apart";
            idat += data;
        } else if (type == "IEND") {
            if (length != 0) return "IEND with data";
        } else {
            return "an unexpected chunk " + type;
        }
        png.chunks.push_back(type);
        at += 12 + length;
    }
    if (png.chunks.empty() || png.chunks.back() != "IEND") return "no IEND at the end";
    if (png.width < 1 || png.height < 1) return "an empty picture";

    std::string raw;
    try {
        CryptoPP::StringSource(idat, true, new CryptoPP::ZlibDecompressor(new CryptoPP::StringSink(raw)));
    } catch (const CryptoPP::Exception& e) {
        return std::string("the zlib stream: ") + e.what();
    }
    const size_t rowBytes = 1 + static_cast<size_t>(png.width) * 3;
    if (raw.size() != rowBytes * png.height) return "inflated to " + std::to_string(raw.size()) + " bytes";
    for (int y = 0; y < png.height; ++y) {
        const unsigned char* row = reinterpret_cast<const unsigned char*>(raw.data()) + y * rowBytes;
        if (row[0] != 0) return "row " + std::to_string(y) + " has filter type " + std::to_string(row[0]);
        for (int x = 0; x < png.width; ++x) {
            const unsigned char* p = row + 1 + x * 3;
            png.pixels.push_back(static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2]);
        }
    }
    return "";
}

// ---- Pictures --------------------------------------------------------------

std::vector<uint32_t> Gradient(int width, int height) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(static_cast<uint32_t>(x * 255 / width) << 16 | (y * 255 / height) << 8 |
                             ((x + y) * 7 & 0xFF));
    return pixels;
}

// Noise compresses badly: enough of it needs more than one IDAT chunk.
std::vector<uint32_t> Noise(int width, int height) {
    std::vector<uint32_t> pixels;
    uint32_t state = 12345;
    for (int i = 0; i < width * height; ++i) {
        state = state * 1664525 + 1013904223;
        pixels.push_back(state >> 8);
    }
    return pixels;
}

struct PictureCase {
    const char* name;
    int width;
    int height;
    std::vector<uint32_t> pixels;
};

TEST(PngFile, WritesThePixelsGiven) {
    const PictureCase cases[] = {
        // ---- Small sizes
        {"one pixel", 1, 1, {0x123456}},
        {"one row", 4, 1, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}},
        {"one column", 1, 3, {0x000000, 0x808080, 0xFFFFFF}},
        {"odd width", 3, 2, {0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F, 0x101112}},
        // ---- The top byte is padding (GetDIBits may leave anything there)
        {"top byte set", 2, 1, {0xFF102030, 0x7F405060}},
        // ---- Larger
        {"gradient", 37, 23, Gradient(37, 23)},
    };
    TempFolder folder;
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Sub("picture.png");
        ASSERT_TRUE(WritePngFile(path, c.width, c.height, c.pixels.data()));
        Png png;
        ASSERT_EQ(Decode(TempFolder::Read(path), png), "");
        EXPECT_EQ(png.width, c.width);
        EXPECT_EQ(png.height, c.height);
        std::vector<uint32_t> expected = c.pixels;
        for (uint32_t& pixel : expected) pixel &= 0xFFFFFF;
        EXPECT_EQ(png.pixels, expected);
        EXPECT_EQ(GetFileAttributesA((path + ".new").c_str()), INVALID_FILE_ATTRIBUTES);
    }
}

TEST(PngFile, ChunkCrcsAreBigEndian) {
    // The CRC of "IEND" is known: the file must end with it in this order.
    ASSERT_EQ(BitwiseCrc32("IEND"), 0xAE426082u);
    TempFolder folder;
    const uint32_t pixel = 0;
    ASSERT_TRUE(WritePngFile(folder.Sub("a.png"), 1, 1, &pixel));
    const std::string bytes = TempFolder::Read(folder.Sub("a.png"));
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(bytes.substr(bytes.size() - 12), std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12));
}

TEST(PngFile, LargePictureSpansSeveralIdatChunks) {
    TempFolder folder;
    const std::vector<uint32_t> pixels = Noise(300, 200);
    ASSERT_TRUE(WritePngFile(folder.Sub("noise.png"), 300, 200, pixels.data()));
    Png png;
    ASSERT_EQ(Decode(TempFolder::Read(folder.Sub("noise.png")), png), "");
    EXPECT_GT(std::count(png.chunks.begin(), png.chunks.end(), "IDAT"), 1);
    EXPECT_EQ(png.pixels, pixels);
}

TEST(PngFile, ReplacesAnExistingFile) {
    TempFolder folder;
    const std::string path = folder.Write("picture.png", "old contents");
    const uint32_t pixel = 0xABCDEF;
    ASSERT_TRUE(WritePngFile(path, 1, 1, &pixel));
    Png png;
    ASSERT_EQ(Decode(TempFolder::Read(path), png), "");
    EXPECT_EQ(png.pixels, std::vector<uint32_t>{0xABCDEF});
    EXPECT_EQ(GetFileAttributesA((path + ".new").c_str()), INVALID_FILE_ATTRIBUTES);
}

// ---- Refusals --------------------------------------------------------------

enum class Target { kOldFile, kMissingFolder, kFolder, kNewIsFolder };

struct RefusalCase {
    const char* why;
    int width;
    int height;
    bool pixels;
    Target target;
};

TEST(PngFile, RefusesAndLeavesNothingBehind) {
    const RefusalCase cases[] = {
        // ---- Sizes a PNG cannot have, or larger than we take
        {"zero width", 0, 5, true, Target::kOldFile},
        {"zero height", 5, 0, true, Target::kOldFile},
        {"negative width", -1, 5, true, Target::kOldFile},
        {"width over the limit", kPngMaxSide + 1, 1, true, Target::kOldFile},
        {"height over the limit", 1, kPngMaxSide + 1, true, Target::kOldFile},
        // ---- No pixels
        {"null pixels", 2, 2, false, Target::kOldFile},
        // ---- Files that cannot be written
        {"the folder does not exist", 2, 2, true, Target::kMissingFolder},
        {"the path is a folder: the move fails", 2, 2, true, Target::kFolder},
        {"path.new is a folder: the file cannot be made", 2, 2, true, Target::kNewIsFolder},
    };
    const std::vector<uint32_t> pixels(4, 0x336699);
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.why);
        TempFolder folder;
        std::string path = folder.Sub("picture.png");
        switch (c.target) {
            case Target::kOldFile: folder.Write("picture.png", "old contents"); break;
            case Target::kMissingFolder: path = folder.Sub("missing\\picture.png"); break;
            case Target::kFolder: folder.MakeFolder("picture.png"); break;
            case Target::kNewIsFolder: folder.MakeFolder("picture.png.new"); break;
        }
        EXPECT_FALSE(WritePngFile(path, c.width, c.height, c.pixels ? pixels.data() : nullptr));
        const DWORD attributes = GetFileAttributesA(path.c_str());
        const DWORD newAttributes = GetFileAttributesA((path + ".new").c_str());
        switch (c.target) {
            case Target::kOldFile: EXPECT_EQ(TempFolder::Read(path), "old contents"); break;
            case Target::kMissingFolder: EXPECT_EQ(attributes, INVALID_FILE_ATTRIBUTES); break;
            case Target::kFolder: EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY); break;
            case Target::kNewIsFolder: EXPECT_EQ(attributes, INVALID_FILE_ATTRIBUTES); break;
        }
        if (c.target == Target::kNewIsFolder)
            EXPECT_NE(newAttributes, INVALID_FILE_ATTRIBUTES);  // someone else's folder stays
        else
            EXPECT_EQ(newAttributes, INVALID_FILE_ATTRIBUTES);
    }
}

// ---- Windows ---------------------------------------------------------------

constexpr COLORREF kBackground = RGB(0x20, 0x90, 0xD0);
constexpr COLORREF kCorner = RGB(0xF0, 0x10, 0x40);
constexpr int kCornerWidth = 7;
constexpr int kCornerHeight = 4;

// Painted in the background colour, with a block in the top left corner
// that shows which way up the rows are.
LRESULT CALLBACK ShotProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcA(wnd, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(wnd, &paint);
    RECT client;
    GetClientRect(wnd, &client);
    HBRUSH background = CreateSolidBrush(kBackground);
    HBRUSH corner = CreateSolidBrush(kCorner);
    FillRect(dc, &client, background);
    const RECT block{0, 0, kCornerWidth, kCornerHeight};
    FillRect(dc, &block, corner);
    DeleteObject(background);
    DeleteObject(corner);
    EndPaint(wnd, &paint);
    return 0;
}

class ShotWindow {
public:
    ShotWindow(int clientWidth, int clientHeight) {
        static const char* kClass = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = ShotProc;
            wc.hInstance = GetModuleHandleA(nullptr);
            wc.lpszClassName = "PngFileTestShot";
            RegisterClassA(&wc);
            return "PngFileTestShot";
        }();
        // A captioned window: its frame is not part of the picture.
        RECT r{0, 0, clientWidth, clientHeight};
        AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
        wnd_ = CreateWindowA(kClass, "PNG shot", WS_OVERLAPPEDWINDOW, 40, 60, r.right - r.left, r.bottom - r.top,
                             nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        if (wnd_ == nullptr) return;
        ShowWindow(wnd_, SW_SHOWNOACTIVATE);
        UpdateWindow(wnd_);
        MSG msg;
        for (int round = 0; round < 20; ++round) {
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
            Sleep(10);
        }
    }
    ~ShotWindow() {
        if (wnd_ != nullptr) DestroyWindow(wnd_);
    }
    HWND get() const { return wnd_; }

private:
    HWND wnd_ = nullptr;
};

uint32_t Rgb(COLORREF colour) {
    return static_cast<uint32_t>(GetRValue(colour)) << 16 | GetGValue(colour) << 8 | GetBValue(colour);
}

TEST(WriteWindowPng, WritesTheClientAreaAsShown) {
    // A captioned window has a least width of its own: the client area is
    // whatever it got.
    ShotWindow window(150, 41);
    ASSERT_NE(window.get(), nullptr);
    RECT client;
    GetClientRect(window.get(), &client);
    const int width = client.right, height = client.bottom;
    ASSERT_GT(width, kCornerWidth);
    ASSERT_GT(height, kCornerHeight);

    TempFolder folder;
    const std::string path = folder.Sub("window.png");
    ASSERT_TRUE(WriteWindowPng(window.get(), path));
    Png png;
    ASSERT_EQ(Decode(TempFolder::Read(path), png), "");
    ASSERT_EQ(png.width, width);
    ASSERT_EQ(png.height, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool corner = x < kCornerWidth && y < kCornerHeight;
            ASSERT_EQ(png.pixels[y * width + x], Rgb(corner ? kCorner : kBackground)) << "at " << x << ", " << y;
        }
}

TEST(WriteWindowPng, RefusesWhatIsNoWindow) {
    TempFolder folder;
    const std::string path = folder.Sub("window.png");
    HWND gone;
    {
        ShotWindow window(10, 10);
        gone = window.get();
        ASSERT_NE(gone, nullptr);
    }
    EXPECT_FALSE(WriteWindowPng(nullptr, path));
    EXPECT_FALSE(WriteWindowPng(gone, path));
    EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
