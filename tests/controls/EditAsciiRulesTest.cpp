// The code-and-trigger edit's rules without a window: modes from stored
// texts, bytes by mode, stored values, pictures and menu items.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "controls/EditAsciiRules.h"
#include "text/CharCodes.h"

namespace {

std::string Bytes(const char* text, int mode, bool keepRegexBlanks = false, int size = 255) {
    std::vector<unsigned char> out(static_cast<size_t>(size) + 1, 0xEE);
    int n = EditTextToBytes(text, mode, keepRegexBlanks, out.data(), size);
    EXPECT_EQ(out[static_cast<size_t>(n)], 0) << text;
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(n));
}

TEST(EditAsciiRules, ModeFromStoredText) {
    struct Row {
        int modeSet;
        bool withoutSet;
        const char* text;
        int mode;
        int prefix;
    } rows[] = {
        // Sets 0 and 1 take the text whole.
        {0, false, "1:abc", kAsciiModeSet, 0},
        {1, false, "2:abc", kAsciiModeSequence, 0},
        // Set 2: "1:" or higher gives the sequence, "0:" or none the set.
        {2, false, "0:ab", kAsciiModeSet, 2},
        {2, false, "1:ab", kAsciiModeSequence, 2},
        {2, false, "7:ab", kAsciiModeSequence, 2},
        {2, false, "ab", kAsciiModeSet, 0},
        // Set 3: always the expression, a prefix taken off.
        {3, false, "1:[a]", kAsciiModeRegex, 2},
        {3, false, "[a]", kAsciiModeRegex, 0},
        // Set 4: the digit, 3 to 9 as 2, the sequence without a prefix.
        {4, false, "0:ab", kAsciiModeSet, 2},
        {4, false, "1:ab", kAsciiModeSequence, 2},
        {4, false, "2:[0-9]+", kAsciiModeRegex, 2},
        {4, false, "9:x", kAsciiModeRegex, 2},
        {4, false, "ab", kAsciiModeSequence, 0},
        {4, true, "0:ab", kAsciiModeSequence, 2},
        // Set 5: plain text, whole.
        {5, false, "2:ab", kAsciiModePlain, 0},
        // Not a prefix: a letter, or a digit without ':'.
        {4, false, "a:b", kAsciiModeSequence, 0},
        {4, false, "2", kAsciiModeSequence, 0},
        {4, false, "", kAsciiModeSequence, 0},
    };
    for (const Row& row : rows) {
        StoredMode got = ModeFromStoredText(row.modeSet, row.withoutSet, row.text);
        EXPECT_EQ(got.mode, row.mode) << row.modeSet << " " << row.text;
        EXPECT_EQ(got.prefixLength, row.prefix) << row.modeSet << " " << row.text;
    }
    EXPECT_EQ(DefaultModeForSet(0, false), kAsciiModeSet);
    EXPECT_EQ(DefaultModeForSet(2, false), kAsciiModeSequence);
    EXPECT_EQ(DefaultModeForSet(3, false), kAsciiModeRegex);
    EXPECT_EQ(DefaultModeForSet(4, true), kAsciiModeSequence);
    // former bug: plain text chose mode 3 here, which only a stored text gives
    EXPECT_EQ(DefaultModeForSet(5, false), kAsciiModeSequence);
}

TEST(EditAsciiRules, PictureOfEachMode) {
    struct Row {
        int mode, modeSet, validity, bitmap;
    } rows[] = {
        {kAsciiModeSet, 4, -1, kBitmapCharSet},
        {kAsciiModeSet, 0, -1, kNoBitmap},  // the only mode needs no picture
        {kAsciiModeSequence, 2, -1, kBitmapSequence},
        {kAsciiModeSequence, 1, -1, kNoBitmap},
        {kAsciiModeRegex, 4, -1, kBitmapRegexValid},
        {kAsciiModeRegex, 3, 1, kBitmapRegexValid},
        {kAsciiModeRegex, 4, 0, kBitmapRegexInvalid},
        {kAsciiModePlain, 5, -1, kNoBitmap},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ModeBitmapId(row.mode, row.modeSet, row.validity), row.bitmap) << row.mode << " " << row.modeSet;
    }
}

TEST(EditAsciiRules, BytesByMode) {
    struct Row {
        const char* text;
        int mode;
        bool keepRegexBlanks;
        std::string bytes;
    } rows[] = {
        // A set: trimmed, blanks dropped, each byte once.
        {"  a b a\\CR\\13 ", kAsciiModeSet, false, "ab\r"},
        // A sequence keeps its blanks (but not the one after an escape).
        {"a b\\CR c", kAsciiModeSequence, false, "a b\rc"},
        {"\\13 \\10", kAsciiModeSequence, false, "\r\n"},
        // An expression keeps blanks only when asked.
        {"a b", kAsciiModeRegex, false, "ab"},
        {"a b", kAsciiModeRegex, true, "a b"},
        // Plain text keeps blanks.
        {"x y", kAsciiModePlain, false, "x y"},
    };
    for (const Row& row : rows) EXPECT_EQ(Bytes(row.text, row.mode, row.keepRegexBlanks), row.bytes) << row.text;
}

TEST(EditAsciiRules, BytesNeverPassTheSizeGiven) {
    // Former bug: the bytes and their terminator went past a buffer of
    // size bytes. Now at most size bytes and the 0, in a buffer of size + 1.
    for (int size : {0, 1, 3}) {
        std::vector<unsigned char> out(static_cast<size_t>(size) + 2, 0xEE);
        int n = EditTextToBytes("abcdef", kAsciiModeSequence, false, out.data(), size);
        EXPECT_EQ(n, size);
        EXPECT_EQ(out[static_cast<size_t>(size)], 0);
        EXPECT_EQ(out[static_cast<size_t>(size) + 1], 0xEE) << "nothing after the terminator";
    }
    unsigned char one[2] = {0xEE, 0xEE};
    EXPECT_EQ(EditTextToBytes("abc", kAsciiModeSequence, false, one, -5), 0);
    EXPECT_EQ(one[0], 0);
    EXPECT_EQ(one[1], 0xEE);
}

TEST(EditAsciiRules, StoredValue) {
    struct Row {
        std::string bytes;
        int mode, modeSet;
        bool codeList;
        const char* value;
    } rows[] = {
        {"\r\n", kAsciiModeSequence, 1, true, "013,010"},
        {"", kAsciiModeSequence, 1, true, ""},
        {"a b", kAsciiModeSequence, 1, false, "a b"},      // no prefix below set 2
        {"a b", kAsciiModeSet, 4, false, "0:a\\SPC b"},  // blanks as \SPC outside a sequence
        {"a b", kAsciiModeSequence, 4, false, "1:a b"},
        {"[0-9]+", kAsciiModeRegex, 3, false, "2:[0-9]+"},
        {"\rA", kAsciiModeRegex, 4, false, "2:\\CR A"},
        // Former bug: plain text got a "3:" prefix and lost its blanks, so
        // it did not read back as itself.
        {"plain text", kAsciiModePlain, 5, false, "plain text"},
    };
    for (const Row& row : rows) {
        std::string got = BytesToValueText(reinterpret_cast<const unsigned char*>(row.bytes.data()),
                                           static_cast<int>(row.bytes.size()), row.mode, row.modeSet, row.codeList);
        EXPECT_EQ(got, row.value) << row.value;
    }
}

TEST(EditAsciiRules, CodeListShownAsEditText) {
    struct Row {
        const char* codes;
        const char* text;
    } rows[] = {
        {"013,010", "\\13 \\10 "},
        {"065,066", "AB"},
        {" 032,127 ", "\\32 \x7f"},
        {"200", "\\200 "},
        // Former bug: a backslash was shown bare and read back as something
        // else; it shows as its code.
        {"092,065", "\\92 A"},
        {"", ""},
        // Former bug: digit runs were split into codes of three digits; a
        // number that is no code is held to 0..255, as the engine reads it.
        {"4294967296,256,1000", "\\255 \\255 \\255 "},
        {"1234", "\\255 "},
        {"-1", "\\0 "},
    };
    for (const Row& row : rows) EXPECT_EQ(CodeListToEditText(row.codes), row.text) << row.codes;
}

TEST(EditAsciiRules, CodeListsReadBackToTheSameCodes) {
    for (const char* codes : {"013,010", "092,013", "065,092,049", "032,065,032", "000,255,127"}) {
        std::string text = CodeListToEditText(codes);
        std::vector<unsigned char> bytes(256);
        int n = EditTextToBytes(text.c_str(), kAsciiModeSequence, false, bytes.data(), 255);
        EXPECT_EQ(BytesToValueText(bytes.data(), n, kAsciiModeSequence, 1, true), codes) << text;
    }
}

TEST(EditAsciiRules, ControlNameTable) {
    EXPECT_STREQ(kAsciiCellNames[0], "NUL");
    EXPECT_STREQ(kAsciiCellNames[13], "CR");
    EXPECT_STREQ(kAsciiCellNames[31], "US");
    EXPECT_STREQ(kAsciiCellNames[32], "SPC");
    EXPECT_STREQ(kAsciiCellNames[65], "A");
    EXPECT_STREQ(kAsciiCellNames[39], "\x91");
    EXPECT_STREQ(kAsciiCellNames[96], "\x91");
    EXPECT_STREQ(kAsciiCellNames[127], "DEL");
    for (int code = 0; code < 33; ++code) EXPECT_STREQ(kAsciiCellNames[code], ControlCharNames[code]) << code;
    for (int code = 33; code < 127; ++code) {
        if (code == 39 || code == 96) continue;
        EXPECT_EQ(kAsciiCellNames[code][0], static_cast<char>(code));
        EXPECT_EQ(kAsciiCellNames[code][1], '\0');
    }
}

TEST(EditAsciiRules, ModeMenus) {
    struct Row {
        int modeSet;
        bool withoutSet;
        int mode;
        std::vector<int> messages;
        int checked;  // index of the checked item
    } rows[] = {
        {4, false, kAsciiModeRegex, {7000, 7001, 7002}, 2},
        {4, true, kAsciiModeRegex, {7001, 7002}, 1},
        {4, false, kAsciiModeSet, {7000, 7001, 7002}, 0},
        {2, false, kAsciiModeSequence, {7000, 7001}, 1},
        {3, false, kAsciiModeRegex, {7002}, 0},
        {1, false, kAsciiModeSequence, {7001}, 0},
        {0, false, kAsciiModeSet, {7001}, 0},
    };
    for (const Row& row : rows) {
        auto items = ModeMenuItems(row.modeSet, row.withoutSet, row.mode);
        ASSERT_EQ(items.size(), row.messages.size()) << row.modeSet;
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].message, row.messages[i]) << row.modeSet;
            EXPECT_EQ(items[i].command, 100u + static_cast<unsigned>(row.messages[i] - 7000)) << row.modeSet;
            EXPECT_EQ(items[i].checked, static_cast<int>(i) == row.checked) << row.modeSet << " item " << i;
        }
    }
}

TEST(EditAsciiRules, ContextMenuAndInsertedCodes) {
    auto plain = ContextMenuItems(false);
    ASSERT_EQ(plain.size(), 8u);
    EXPECT_EQ(plain[0].message, 4306);
    EXPECT_EQ(plain[1].command, 0u);  // separator
    EXPECT_EQ(plain[7].message, 4331);
    auto full = ContextMenuItems(true);
    ASSERT_EQ(full.size(), 8u + 1u + 34u);
    EXPECT_EQ(full[8].command, 0u);
    EXPECT_EQ(full[9].text, "ASCII 0\tNUL / x00");
    EXPECT_EQ(full[9 + 13].text, "ASCII 13\tCR / x0D");
    EXPECT_EQ(full.back().text, "ASCII 127\tDEL / x7F");
    EXPECT_EQ(full.back().command, kContextCodeBase + 127);

    struct Row {
        int code;
        const char* inserted;
    } rows[] = {{0, "\\NUL"}, {9, "\\HT "}, {10, "\\LF "}, {27, "\\ESC"}, {32, "\\SPC"}, {127, "\\DEL"}};
    for (const Row& row : rows) EXPECT_EQ(AsciiInsertText(row.code), row.inserted) << row.code;
}

}  // namespace
