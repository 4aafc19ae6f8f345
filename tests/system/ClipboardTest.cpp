#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "system/Clipboard.h"
#include "system/TempFolder.h"

namespace {

// The clipboard's CF_TEXT, or "<none>".
std::string ClipboardText() {
    std::string text = "<none>";
    if (!OpenClipboard(nullptr)) return "<not opened>";
    HANDLE data = GetClipboardData(CF_TEXT);
    if (data != nullptr) {
        const char* bytes = static_cast<const char*>(GlobalLock(data));
        if (bytes != nullptr) text = bytes;
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

// One test: the clipboard is one for all tests running at once.
TEST(Clipboard, TextAndFileRoundTrips) {
    ASSERT_TRUE(CopyTextToClipboard("Line one\r\nline two"));
    EXPECT_EQ(ClipboardText(), "Line one\r\nline two");
    ASSERT_TRUE(CopyTextToClipboard(nullptr));
    EXPECT_EQ(ClipboardText(), "");

    TempFolder temp;
    std::string big;
    for (int i = 0; i < 3000; ++i) big += "N" + std::to_string(i) + " G01 X1.5\r\n";
    struct Case {
        const char* note;
        std::string bytes;
        std::string expected;
    };
    const Case cases[] = {
        {"carriage returns dropped", "G01 X1\r\nG02 Y2\r\n", "G01 X1\nG02 Y2\n"},
        {"a last line without a line feed", "A\r\nB", "A\nB"},
        {"a lone carriage return", "A\rB\n", "AB\n"},
        {"an empty file", "", ""},
        {"longer than a piece and than the first block", big, [&] {
             std::string lf;
             for (char c : big)
                 if (c != '\r') lf += c;
             return lf;
         }()},
        {"a line longer than 8192 bytes", std::string(20000, 'x') + "\n", std::string(20000, 'x') + "\n"},
    };
    for (const Case& c : cases) {
        const std::string path = temp.Write("clip.nc", c.bytes);
        ASSERT_TRUE(CopyFileToClipboard(path.c_str())) << c.note;
        EXPECT_EQ(ClipboardText(), c.expected) << c.note;
    }
    EXPECT_FALSE(CopyFileToClipboard(temp.Sub("missing.nc").c_str()));
    EXPECT_FALSE(CopyFileToClipboard(nullptr));
}

}  // namespace
