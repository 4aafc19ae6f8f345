#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "text/StrBasics.h"

namespace {

struct InPlaceCase {
    const char* name;
    const char* input;
    const char* expected;
};

std::string Applied(char* (*fn)(char*), const char* input) {
    char buf[256];
    strcpy(buf, input);
    return fn(buf);
}

TEST(StrBasics, TrimCases) {
    const InPlaceCase cases[] = {
        {"empty", "", ""},
        {"blanks", "   ", ""},
        {"tab and lf", "\t\n", ""},
        {"both ends", "  ab c \r\n", "ab c"},
        // The trailing test is isspace, the leading one a fixed set with \b and \a.
        {"backspace kept at the end", " \bA\b", "A\b"},
        {"bell stripped at the start", "\aX", "X"},
    };
    for (const auto& c : cases) EXPECT_EQ(Applied(StrTrim, c.input), c.expected) << c.name;
    EXPECT_EQ(StrTrim(nullptr), nullptr);
}

TEST(StrBasics, TrimDoesNotTouchMemoryBeforeTheBuffer) {
    char buf[8] = {'#', ' ', ' ', '\0'};
    StrTrim(buf + 1);
    EXPECT_EQ(buf[0], '#');
    EXPECT_STREQ(buf + 1, "");
}

TEST(StrBasics, CopyNNeverWritesMoreThanItsSize) {
    struct Case {
        const char* src;
        int size;
        const char* expected;
    } cases[] = {
        {"abcdef", 4, "abc"}, {"abcdef", 1, ""}, {"abc", 10, "abc"}, {nullptr, 5, ""},
    };
    for (const auto& c : cases) {
        char buf[16];
        memset(buf, 'x', sizeof buf);
        EXPECT_STREQ(StrCopyN(buf, c.src, c.size), c.expected) << c.size;
        EXPECT_EQ(buf[c.size], 'x') << "wrote past size " << c.size;
    }
    char untouched[4] = {'q', 'q', 'q', '\0'};
    StrCopyN(untouched, "abc", 0);
    StrCopyN(untouched, "abc", -3);
    EXPECT_STREQ(untouched, "qqq");
    EXPECT_EQ(StrCopyN(nullptr, "abc", 4), nullptr);
}

TEST(StrBasics, CopyMax) {
    char buf[8];
    memset(buf, 'x', sizeof buf);
    EXPECT_STREQ(StrCopyMax(buf, "abcdef", 3), "abc");
    EXPECT_EQ(buf[4], 'x');
    EXPECT_STREQ(StrCopyMax(buf, nullptr, 3), "");
    EXPECT_EQ(StrCopyMax(nullptr, "a", 3), nullptr);
}

TEST(StrBasics, DupNew) {
    char* copy = StrDupNew("abc");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "abc");
    delete[] copy;
    EXPECT_EQ(StrDupNew(nullptr), nullptr);
    EXPECT_EQ(StrLenSafe(nullptr), 0u);
    EXPECT_EQ(StrLenSafe("abcd"), 4u);
}

TEST(StrBasics, CleaningCases) {
    char buf[64];
    auto with = [&](const char* s) { return strcpy(buf, s); };
    EXPECT_STREQ(StrPadRight(with("ab"), '.', 5), "ab...");
    EXPECT_STREQ(StrPadRight(with("abcdef"), '.', 3), "abcdef");
    EXPECT_STREQ(StrRemoveChar(with("a,b,,c"), ','), "abc");
    EXPECT_STREQ(StrRemoveChars(with("a1b2c3"), "123"), "abc");
    EXPECT_STREQ(StrRemoveSpaces(with(" a \tb\nc ")), "abc");
    EXPECT_STREQ(StrBlanksTo(with("a b\tc"), '_'), "a_b_c");
    EXPECT_STREQ(StrReplaceChar(with("a.b.c"), '.', '/'), "a/b/c");
    EXPECT_STREQ(StrRemoveQuotes(with("'a' \"b\"")), "a b");
    char dst[64];
    EXPECT_STREQ(StrCopyLetters(dst, "G01 X10.5 Y-3"), "GXY");
    EXPECT_STREQ(StrCopyTrim(dst, "  x  "), "x");
}

TEST(StrBasics, RemoveAllCases) {
    char buf[64];
    // Removing can join a new occurrence, which goes too.
    EXPECT_STREQ(StrRemoveAll(strcpy(buf, "aabb"), "ab"), "");
    EXPECT_STREQ(StrRemoveAll(strcpy(buf, "xaby"), "ab"), "xy");
    EXPECT_STREQ(StrRemoveAll(strcpy(buf, "abc"), ""), "abc");
    EXPECT_STREQ(StrRemoveAllNoCase(strcpy(buf, "aAbB"), "ab"), "");
    EXPECT_STREQ(StrRemoveAllNoCase(strcpy(buf, "abc"), ""), "abc");
}

TEST(StrBasics, ReplaceAllCases) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
        bool noCase;
    } cases[] = {
        // Inserted text is not scanned again.
        {"aaa", "a", "bb", "bbbbbb", false},
        {"abcabc", "bc", "", "aa", false},
        {"xAx", "a", "b", "xAx", false},
        {"xAx", "a", "b", "xbx", true},
        {"G1G1", "g1", "G01", "G01G01", true},
        {"abc", "", "z", "abc", false},
    };
    for (const auto& c : cases) {
        char buf[64];
        strcpy(buf, c.text);
        if (c.noCase) StrReplaceAllNoCase(buf, c.from, c.to);
        else StrReplaceAll(buf, c.from, c.to);
        EXPECT_STREQ(buf, c.expected) << c.text << " " << c.from << "->" << c.to;
    }
}

TEST(StrBasics, ExpandTabsCases) {
    struct Case {
        const char* src;
        int size;
        int width;
        const char* expected;
    } cases[] = {
        {"\tX", 32, 4, "    X"},
        {"ab\tX", 32, 4, "ab  X"},
        {"abcd\tX", 32, 4, "abcd    X"},
        {"\tX", 32, 0, "        X"},     // out of range: 8
        {"\tX", 32, 1001, "        X"},
        {"\tXYZ", 4, 4, "   "},          // cut to size-1
    };
    for (const auto& c : cases) {
        char buf[64];
        memset(buf, 'x', sizeof buf);
        EXPECT_STREQ(ExpandTabs(buf, c.size, c.src, c.width), c.expected) << c.src << " " << c.width;
        EXPECT_EQ(buf[c.size], 'x');
    }
}

TEST(StrBasics, CaseCases) {
    char buf[64];
    char dst[64];
    EXPECT_STREQ(StrLower(strcpy(buf, "AbC1")), "abc1");
    EXPECT_STREQ(StrUpper(strcpy(buf, "aBc1")), "ABC1");
    EXPECT_STREQ(StrLowerCopy(dst, "XY"), "xy");
    EXPECT_STREQ(StrUpperCopy(dst, "xy"), "XY");
    EXPECT_STREQ(CopyCapitalizeFirst(dst, "hELLO"), "HELLO");
    EXPECT_STREQ(LowerAfterFirst(strcpy(buf, "HELLO")), "Hello");
    EXPECT_STREQ(LowerAfterFirst(strcpy(buf, "hELLO")), "hELLO");
    EXPECT_EQ(LowerAfterFirst(nullptr), nullptr);
    EXPECT_STREQ(CopyLowerAfterFirst(dst, "WORLD"), "World");
}

TEST(StrBasics, EqualNoCaseCases) {
    struct Case {
        std::string_view a, b;
        bool equal;
    };
    using namespace std::string_view_literals;
    const Case cases[] = {
        {"AUTO", "auto", true},
        {"en-US", "EN-us", true},
        {"", "", true},
        {"Ascii0", "ASCII0TO31", false},  // a prefix is not equal
        {"ASCII0TO31", "Ascii0", false},
        {"a1-_", "A1-_", true},           // only letters fold
        {"a\0b"sv, "A\0B"sv, true},       // embedded NULs compare as bytes
        {"a\0b"sv, "A\0C"sv, false},
        {"[", "{", false},                // no folding between punctuation
    };
    for (const Case& c : cases) EXPECT_EQ(EqualNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST(StrBasics, SearchCases) {
    char text[] = "HEADER MIN min";
    EXPECT_EQ(StrStrNoCase(text, "min"), text + 7);
    EXPECT_EQ(StrStrNoCase(text, ""), nullptr);
    EXPECT_EQ(StrStrNoCase(text, "minx"), nullptr);
    EXPECT_STREQ(StrStrNoCase2("abc", "BC"), "bc");
    EXPECT_EQ(StrRStrNoCase(text, "MIN"), text + 11);
    EXPECT_EQ(StrRStrNoCase(text, "zz"), nullptr);
    EXPECT_EQ(StrRStrNoCase(text, ""), nullptr);
    char empty[] = "";
    EXPECT_EQ(StrRStrNoCase(empty, "a"), nullptr);
    char abc[] = "abcabc";
    EXPECT_EQ(StrChrN(abc, 'c', 2), nullptr);
    EXPECT_EQ(StrChrN(abc, 'c', 3), abc + 2);
    EXPECT_EQ(StrChrN(abc, 'z', 100), nullptr);
    EXPECT_EQ(IndexOfChar("abc", 'a'), 0);
    EXPECT_EQ(IndexOfChar("abc", 'x'), 0);
    EXPECT_EQ(IndexOfChar("abc", 'c'), 2);
    EXPECT_EQ(CountChar("a,b,c", ','), 2);
    EXPECT_EQ(CountChar(nullptr, ','), 0);
}

TEST(StrBasics, AppendFormats) {
    char buf[64] = "";
    EXPECT_EQ(StrAppendListF(buf, "%d", 13), 2);
    EXPECT_EQ(StrAppendListF(buf, "%d", 10), 2);
    EXPECT_STREQ(buf, "13,10");
    buf[0] = '\0';
    StrAppendCommaF(buf, "%s", "a");
    StrAppendCommaF(buf, "%s", "b");
    EXPECT_STREQ(buf, "a, b");
    EXPECT_EQ(StrAppendF(buf, "%03d", 7), 3);
    EXPECT_STREQ(buf, "a, b007");
}

TEST(StrBasics, ByteArrays) {
    unsigned char bytes[] = {3, 1, 3, 2, 1};
    EXPECT_EQ(RemoveDuplicateBytes(bytes, 5), 3);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[1], 1);
    EXPECT_EQ(bytes[2], 2);
    EXPECT_EQ(RemoveDuplicateBytes(bytes, 0), 0);
    EXPECT_EQ(RemoveDuplicateBytes(bytes, -1), 0);

    unsigned char src[] = {9, 9, 8};
    unsigned char dst[3] = {};
    EXPECT_EQ(UniqueBytesCopy(dst, src, 3), 2);
    EXPECT_EQ(dst[1], 8);

    int table[256];
    for (int i = 0; i < 256; ++i) table[i] = i;
    table['a'] = -1;       // dropped
    table['b'] = 0x142;    // low 8 bits
    unsigned char buf[] = {'a', 'b', 'c', 'a'};
    EXPECT_EQ(MapBytes(buf, 4, table), 2);
    EXPECT_EQ(buf[0], 0x42);
    EXPECT_EQ(buf[1], 'c');
}

TEST(StrBasics, WideRoundTripAndSort) {
    wchar_t wide[16];
    char narrow[16];
    EXPECT_STREQ(ToWide(wide, "G01 X1"), L"G01 X1");
    EXPECT_STREQ(ToNarrow(narrow, wide), "G01 X1");

    char a[] = "beta", b[] = "Alpha", c[] = "gamma";
    char* items[] = {a, b, c};
    SortStrings(items, 3, false);
    EXPECT_STREQ(items[0], "Alpha");
    EXPECT_STREQ(items[2], "gamma");
    SortStrings(items, 3, true);
    EXPECT_STREQ(items[0], "gamma");

    EXPECT_EQ(Clamp(-5, 0, 10), 0);
    EXPECT_EQ(Clamp(50, 0, 10), 10);
    EXPECT_EQ(Clamp(5, 0, 10), 5);
    EXPECT_EQ(ReturnZero(), 0);
    EXPECT_EQ(ReturnArgument(a), a);
    EXPECT_EQ(StrSpan("aab", "a"), 2u);
}

}  // namespace
