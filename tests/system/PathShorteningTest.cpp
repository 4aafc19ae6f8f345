#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "system/PathShortening.h"

namespace {

TEST(ShortenPathToChars, Table) {
    struct Case {
        const char* path;
        int limit;
        const char* expected;
    };
    const char* const deep = "C:\\one\\two\\three\\file.txt";  // 25 characters, 26 with the blank
    const Case cases[] = {
        // Fits: the blank and the path are fewer characters than the limit
        {deep, 27, deep},
        {"abc", 5, "abc"},
        {"", 2, ""},
        // Folders give way behind the root, one by one
        {"C:\\folder\\two\\file.txt", 23, "C:\\...\\two\\file.txt"},
        {deep, 26, "C:\\...\\three\\file.txt"},
        {deep, 23, "C:\\...\\three\\file.txt"},
        {deep, 20, "C:\\...\\file.txt"},
        {"\\\\srv\\share\\dir\\file.txt", 20, "\\\\srv\\...\\file.txt"},
        {"\\dir\\sub\\file.txt", 17, "\\...\\file.txt"},
        // Without a drive or server the root is the first character
        {"one\\two\\file.txt", 15, "o...\\file.txt"},
        // Then only the file name, cut at its end
        {deep, 16, "file.txt"},
        {deep, 8, "file..."},
        {deep, 6, "fi..."},
        {deep, 5, ""},
        {"C:\\averyverylongname.txt", 12, "averyver..."},
        {"C:\\file.txt", 9, "file.txt"},
        {"abcdefgh", 8, "abcd..."},
    };
    for (const Case& c : cases) {
        char out[1024] = "junk";
        EXPECT_EQ(ShortenPathToChars(out, c.path, c.limit), out) << c.path << " " << c.limit;
        EXPECT_STREQ(out, c.expected) << c.path << " " << c.limit;
    }
}

TEST(ShortenPathToChars, RefusesMissingAndOverlongPaths) {
    char out[1024] = "junk";
    EXPECT_EQ(ShortenPathToChars(out, nullptr, 10), nullptr);
    EXPECT_STREQ(out, "");
    const std::string longest(16351, 'a');
    EXPECT_EQ(ShortenPathToChars(out, longest.c_str(), 100000), out);
    const std::string tooLong(16352, 'a');
    EXPECT_EQ(ShortenPathToChars(out, tooLong.c_str(), 100000), nullptr);
}

TEST(ShortenPathToChars, ResultStopsAt1023Characters) {
    char out[1100];
    memset(out, 'x', sizeof out);
    const std::string path = "C:\\" + std::string(2000, 'd');
    ShortenPathToChars(out, path.c_str(), 5000);
    EXPECT_EQ(strlen(out), 1023u);
    EXPECT_EQ(std::string(out, 1023), path.substr(0, 1023));
}

class MeasuringDc : public testing::Test {
protected:
    void SetUp() override {
        dc_ = CreateCompatibleDC(nullptr);
        ASSERT_NE(dc_, nullptr);
        font_ = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Tahoma");
        ASSERT_NE(font_, nullptr);
        old_ = SelectObject(dc_, font_);
    }
    void TearDown() override {
        SelectObject(dc_, old_);
        DeleteObject(font_);
        DeleteDC(dc_);
    }
    int Width(const char* text) const {
        SIZE size = {};
        GetTextExtentPoint32A(dc_, text, static_cast<int>(strlen(text)), &size);
        return size.cx;
    }
    HDC dc_ = nullptr;
    HFONT font_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

TEST_F(MeasuringDc, ShortenPathToWidthMeasuresTheBlankAndKeepsItOnRequest) {
    const char* path = "C:\\one\\two\\three\\file.txt";
    char out[1024];
    // Wide enough for everything: unchanged, with or without the blank.
    const int whole = Width(" C:\\one\\two\\three\\file.txt");
    EXPECT_STREQ(ShortenPathToWidth(out, path, whole + 1, dc_, font_, false), path);
    EXPECT_STREQ(ShortenPathToWidth(out, path, whole + 1, dc_, font_, true), " C:\\one\\two\\three\\file.txt");
    // Exactly as wide is not narrower: the folders go.
    EXPECT_STREQ(ShortenPathToWidth(out, path, whole, dc_, nullptr, false), "C:\\...\\two\\three\\file.txt");
    const int shortest = Width(" C:\\...\\file.txt");
    EXPECT_STREQ(ShortenPathToWidth(out, path, shortest + 1, dc_, font_, true), " C:\\...\\file.txt");
    EXPECT_STREQ(ShortenPathToWidth(out, path, shortest + 1, dc_, font_, false), "C:\\...\\file.txt");
    // Narrower still: the file name alone, then cut.
    EXPECT_STREQ(ShortenPathToWidth(out, path, Width("file.txt") + 1, dc_, font_, true), "file.txt");
    EXPECT_STREQ(ShortenPathToWidth(out, path, Width("file...") + 1, dc_, font_, false), "file...");
    EXPECT_STREQ(ShortenPathToWidth(out, path, 1, dc_, font_, false), "");
}

}  // namespace
