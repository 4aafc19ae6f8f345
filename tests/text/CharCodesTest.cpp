#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "text/CharCodes.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Parse(const char* text, bool keepBlanks, int max = 1000) {
    unsigned char out[20000];
    int n = ParseEscapes(out, text, max, keepBlanks);
    return Bytes(out, out + n);
}

std::string Escaped(const Bytes& bytes, bool spaceAsText, int max = 4096) {
    std::vector<char> text(static_cast<size_t>(max > 0 ? max : 1) + 8, 'x');
    BytesToEscapedText(text.data(), bytes.data(), static_cast<int>(bytes.size()), max, spaceAsText);
    return text.data();
}

// A fixed pseudo-random byte source, so a failure repeats.
struct Lcg {
    unsigned state;
    unsigned char Next() {
        state = state * 1103515245u + 12345u;
        return static_cast<unsigned char>(state >> 16);
    }
};

TEST(CharCodes, ControlCharNames) {
    EXPECT_STREQ(ControlCharNames[0], "NUL");
    EXPECT_STREQ(ControlCharNames[13], "CR");
    EXPECT_STREQ(ControlCharNames[17], "DC1");
    EXPECT_STREQ(ControlCharNames[31], "US");
    EXPECT_STREQ(ControlCharNames[32], "SPC");
    EXPECT_EQ(sizeof ControlCharNames, 33u * 5u);
}

TEST(CharCodes, ParseEscapes) {
    struct {
        const char* text;
        bool keepBlanks;
        Bytes expected;
    } cases[] = {
        // Names, letters and numbers.
        {"\\CR\\LF", false, {13, 10}},
        {"\\cr\\lf", false, {13, 10}},
        {"\\n", false, {10}},
        {"\\R\\t", false, {13, 9}},
        {"\\x", false, {'x'}},
        {"\\DC1", false, {17}},
        {"\\dc4", false, {20}},
        {"\\DC0", false, {'D', 'C', '0'}},
        {"\\NULL", false, {'N', 'U', 'L', 'L'}},
        {"\\DEL", false, {127}},
        {"\\SPC", false, {32}},
        {"\\CRLF", false, {'C', 'R', 'L', 'F'}},
        {"\\ABCDE", false, {'A', 'B', 'C', 'D', 'E'}},
        {"\\65", false, {65}},
        {"\\0065", false, {65}},
        {"\\2551", false, {255, '1'}},
        {"\\300", false, {30, '0'}},
        {"\\99999999999999", false, {99, '9', '9', '9', '9', '9', '9', '9', '9', '9', '9', '9', '9'}},
        // A backslash before anything else stands for itself.
        {"\\,", false, {'\\', ','}},
        {"abc\\", false, {'a', 'b', 'c', '\\'}},
        {"\\\\CR", false, {'\\', '\\', 'C', 'R'}},
        // Blanks.
        {"A B", true, {'A', 32, 'B'}},
        {"A B", false, {'A', 'B'}},
        {"\\CR B", true, {13, 'B'}},
        {"\\CR  B", true, {13, 32, 'B'}},
        {"\\200 5", false, {200, '5'}},
        {"", false, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Parse(c.text, c.keepBlanks), c.expected) << c.text;
}

TEST(CharCodes, ParseEscapesLimits) {
    std::string many(400, 'a');
    EXPECT_EQ(Parse(many.c_str(), false, 20000).size(), 256u);
    EXPECT_EQ(Parse(many.c_str(), false, 16383).size(), 400u);
    EXPECT_EQ(Parse("\\CR\\LF\\CR", false, 2), (Bytes{13, 10}));
    // "\," needs two bytes; only the backslash fits.
    EXPECT_EQ(Parse("\\,", false, 1), (Bytes{'\\'}));
    // Former bug: a max of 0 wrote 256 bytes into a buffer said to be empty.
    unsigned char out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(ParseEscapes(out, "abc", 0, false), 0);
    EXPECT_EQ(ParseEscapes(out, "abc", -1, false), 0);
    EXPECT_EQ(out[0], 0xEE);
    EXPECT_EQ(ParseEscapes(out, nullptr, 4, false), 0);
}

TEST(CharCodes, BytesToEscapedText) {
    struct {
        Bytes bytes;
        bool spaceAsText;
        const char* expected;
    } cases[] = {
        {{13, 'A'}, false, "\\CR A"},
        {{13, '5'}, false, "\\CR5"},
        {{200, '5'}, false, "\\200 5"},
        {{200, 'A'}, false, "\\200A"},
        {{32}, false, "\\SPC"},
        {{32}, true, " "},
        {{'\\'}, false, "\\"},
        {{'\\', ','}, false, "\\,"},
        {{127, 'x', '!'}, false, "\\DEL x!"},
        {{0, 31}, false, "\\NUL\\US"},
        {{'1', '2'}, false, "12"},
        {{}, false, ""},
        // Former bugs: a lone backslash or blank that read back as other bytes.
        {{'\\', 'n'}, false, "\\92n"},
        {{'\\', '6', '5'}, false, "\\92 65"},
        {{'\\', 13}, false, "\\92\\CR"},
        {{'\\', '\\', 'A'}, false, "\\92\\92A"},
        {{'\\', ' '}, true, "\\ "},
        {{13, 32}, true, "\\CR\\32"},
        {{200, 32, '1'}, true, "\\200\\32 1"},
    };
    for (const auto& c : cases) {
        std::string text = Escaped(c.bytes, c.spaceAsText);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(Parse(text.c_str(), c.spaceAsText), c.bytes) << text;
    }
}

TEST(CharCodes, EscapedTextStaysBelowItsSize) {
    Bytes bytes(100, 200);
    for (int max : {1, 6, 7, 10, 11, 50}) {
        std::vector<char> text(static_cast<size_t>(max) + 16, 'x');
        BytesToEscapedText(text.data(), bytes.data(), static_cast<int>(bytes.size()), max, false);
        EXPECT_LT(strlen(text.data()), static_cast<size_t>(max)) << max;
        EXPECT_EQ(text[static_cast<size_t>(max)], 'x') << max;
    }
    // Former bug: a size of 0 or less was taken as 1018 bytes.
    char text[4] = {'q', 'q', 'q', '\0'};
    BytesToEscapedText(text, bytes.data(), 10, 0, false);
    BytesToEscapedText(text, bytes.data(), 10, -3, false);
    EXPECT_STREQ(text, "qqq");
}

TEST(CharCodes, EscapedTextReadsBackToTheSameBytes) {
    Lcg random{12345u};
    for (int round = 0; round < 400; ++round) {
        Bytes bytes(1 + round % 40);
        for (auto& b : bytes) {
            // Favour the bytes that need care: backslash, blank, digits, letters.
            static const unsigned char kTricky[] = {'\\', ' ', '5', 'A', 'c', 13, 200, 127, ','};
            unsigned char r = random.Next();
            b = (r & 1) ? kTricky[random.Next() % sizeof kTricky] : random.Next();
        }
        for (bool spaceAsText : {false, true}) {
            std::string text = Escaped(bytes, spaceAsText);
            EXPECT_EQ(Parse(text.c_str(), spaceAsText), bytes) << text;
            if (!spaceAsText) {
                EXPECT_EQ(Parse(text.c_str(), true), bytes) << text;
            }
        }
    }
}

TEST(CharCodes, CodeLists) {
    struct {
        Bytes bytes;
        int outMax;
        const char* expected;
        int length;
    } cases[] = {
        {{13, 10}, -1, "013,010", 7},
        {{13, 10}, 8, "013", 3},
        {{13, 10}, 9, "013,010", 7},
        {{13, 10}, 4, "", -1},
        {{255, 0}, -1, "255,000", 7},
        {{}, -1, "", -1},
    };
    for (const auto& c : cases) {
        char out[64];
        memset(out, 'x', sizeof out);
        EXPECT_EQ(BytesToCodeList(out, c.bytes.data(), static_cast<int>(c.bytes.size()), c.outMax), c.length);
        EXPECT_STREQ(out, c.expected) << c.outMax;
    }
    char out[4] = {'q', 'q', 'q', '\0'};
    unsigned char two[] = {1, 2};
    EXPECT_EQ(BytesToCodeList(out, two, 2, 0), -1);
    EXPECT_EQ(BytesToCodeList(out, two, 2, -2), -1);
    EXPECT_STREQ(out, "qqq");

    char list[64];
    EXPECT_STREQ(EscapesToCodeList(list, "\\CR\\LF", 0, -1, false), "013,010");
    EXPECT_STREQ(EscapesToCodeList(list, "A B", 2, -1, true), "065,032");
    EXPECT_STREQ(EscapesToCodeList(list, "ABC", 10, 8, false), "065");

    char text[64];
    EXPECT_STREQ(CodeListToEscapedText(text, "013,010,065", 0, 64, false), "\\CR\\LF A");
    EXPECT_STREQ(CodeListToEscapedText(text, "013,010,065", 2, 64, false), "\\CR\\LF");
    EXPECT_STREQ(CodeListToEscapedText(text, "032, 321", 0, 64, true), " \\255");  // held to 255, not 65
}

TEST(CharCodes, FormatSingleCodes) {
    struct {
        int code;
        const char* control;
        const char* display;
    } cases[] = {
        {0, "\\NUL", "\\0"},   {13, "\\CR", "\\13"},  {32, "\\SPC", "\\32"}, {33, "!", "! (\\33)"},
        {65, "A", "A (\\65)"}, {126, "~", "~ (\\126)"}, {127, "\\DEL", "\x7f (\\127)"}, {200, "\\200", "\\200"},
    };
    for (const auto& c : cases) {
        char out[16];
        EXPECT_STREQ(FormatControlChar(out, static_cast<unsigned char>(c.code)), c.control) << c.code;
        FormatCharCode(out, c.code);
        EXPECT_STREQ(out, c.display) << c.code;
    }
    char out[16];
    FormatCharCode(out, -5);
    EXPECT_STREQ(out, "\\-5");
}

TEST(CharCodes, CodesToText) {
    struct {
        const char* list;
        const char* text;
    } cases[] = {
        {"013,065,127", "\\13 A\x7f"},
        {"  065 , 066 ", "AB"},
        {"032", "\\32 "},
        {"", ""},
        // Former bug: a digit run was split into codes of three digits (1234
        // showed as 123 and 4), while the transfer sent one byte of it.
        {"1234", "\\255 "},
        {"4294967296,256,1000", "\\255 \\255 \\255 "},
        {"99999999999999999999", "\\255 "},
        {"-1,+65", "\\0 A"},  // a sign right before the digits counts
        // Former bug: a backslash before a digit read back as a number escape.
        {"092,053", "\\92 5"},
        {"092,065", "\\A"},
    };
    for (const auto& c : cases) {
        char list[64], text[1024];
        strcpy(list, c.list);
        EXPECT_EQ(CodesToText(list, text), 0);
        EXPECT_STREQ(text, c.text) << c.list;
    }
}

TEST(CharCodes, TextToCodeList) {
    struct {
        const char* text;
        const char* list;
    } cases[] = {
        {" \\13 A", "013,065"},
        {"\xe4", "228"},
        {"\\1234", "123,052"},
        {"\\ x", "092,120"},
        {"a\tb", "097,098"},
        {"\\92 5", "092,053"},
        {"", ""},
    };
    for (const auto& c : cases) {
        char text[64], list[1024];
        strcpy(text, c.text);
        EXPECT_EQ(TextToCodeList(list, text), 0);
        EXPECT_STREQ(list, c.list) << c.text;
    }
}

TEST(CharCodes, TextToCodeListNeverWritesPastItsBuffer) {
    // Former bug: 400 characters gave 1599 bytes of codes in a 1024-byte buffer.
    std::string text(400, 'A');
    std::vector<char> list(2048, 'x');
    TextToCodeList(list.data(), text.data());
    EXPECT_EQ(strlen(list.data()), 1023u);  // 256 codes
    EXPECT_EQ(list[1024], 'x');
    EXPECT_EQ(std::string(list.data()).substr(1016), "065,065");
}

TEST(CharCodes, DisplayTextRoundTrip) {
    Lcg random{777u};
    for (int round = 0; round < 200; ++round) {
        std::string list;
        for (int i = 0; i < 1 + round % 30; ++i) {
            static const int kTricky[] = {92, 48, 57, 32, 13, 65, 127, 200, 0};
            unsigned char r = random.Next();
            int code = (r & 1) ? kTricky[random.Next() % 9] : random.Next();
            char item[8];
            snprintf(item, sizeof item, i ? ",%03d" : "%03d", code);
            list += item;
        }
        std::string original = list;
        char text[1024], back[1024];
        CodesToText(list.data(), text);
        TextToCodeList(back, text);
        EXPECT_EQ(std::string(back), original) << text;
    }
}

TEST(CharCodes, ParseCharCode) {
    struct {
        const char* text;
        int code;
    } cases[] = {
        {"\\65", 65}, {"\\ 65", 65}, {"\\+65", 65}, {"\\\t7", 7}, {"!", 33}, {"A", 65},
        {"\x7f", 127}, {"\xe9", -1}, {" ", -1}, {"\x01", -1}, {"", -1}, {"\\", 92}, {"\\-5", 92},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseCharCode(c.text), c.code) << c.text;
    EXPECT_EQ(ParseCharCode(nullptr), -1);
}

TEST(CharCodes, HexToUInt) {
    struct {
        const char* digits;
        int count;
        bool swapped;
        unsigned value;
    } cases[] = {
        {"1234", 4, false, 0x1234},
        {"3412", 4, true, 0x1234},
        {"78563412", 8, true, 0x12345678},
        {"FFFFFFFF", 8, false, 0xFFFFFFFF},
        {"1a2B", 4, false, 0x102B},  // lower case counts as 0
        {"12345678AB", 10, true, 0x78563412},
        {"12", 1, false, 0x1},
        {"12", 4, false, 0x12},  // reading stops at the end of the text
        {"12", 0, false, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(HexToUInt(c.digits, c.count, c.swapped), c.value) << c.digits;
}

}  // namespace
