#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "system/Owned.h"
#include "text/NumberText.h"

namespace {

TEST(NumberText, StrToDoubleAndParseDecimal) {
    struct {
        const char* text;
        double strToDouble;
        double parseDecimal;
    } cases[] = {
        {"  -1,25x", -1.25, -1.25},
        {"abc", 0.0, 0.0},
        {".5", 0.5, 0.5},
        {"-.5", -0.5, -0.5},
        {".", 0.0, 0.0},
        {"1.5", 1.5, 1.5},
        {"+7", 7.0, 7.0},
        {"2.5e3", 2.5, 2.5},  // no exponent form
        {"1.2.3", 1.2, 1.2},
        {"\t12,000", 12.0, 12.0},
        {"", 0.0, 0.0},
        {"- 5", 0.0, 0.0},
        {"0.1234567890123", 0.1234567890123, 0.1234567890123},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(StrToDouble(c.text), c.strToDouble) << c.text;
        EXPECT_DOUBLE_EQ(ParseDecimal(c.text), c.parseDecimal) << c.text;
    }
    EXPECT_EQ(StrToDouble(nullptr), 0.0);
    EXPECT_EQ(ParseDecimal(nullptr), 0.0);
    // The copy stops after 254 characters.
    std::string digits(300, '1');
    EXPECT_NEAR(StrToDouble(digits.c_str()) / 1.1111111111111111e253, 1.0, 1e-12);
}

// Runs a probe program that sits beside the test executable; its exit code.
DWORD RunProgram(const char* name) {
    char command[MAX_PATH + 64];
    DWORD n = GetModuleFileNameA(nullptr, command, MAX_PATH);
    while (n > 0 && command[n - 1] != '\\') --n;
    snprintf(command + n, sizeof command - n, "%s", name);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 0xFFFFFFFF;
    OwnedHandle child(process.hProcess), thread(process.hThread);
    WaitForSingleObject(child.get(), 30000);
    DWORD code = 0xFFFFFFFF;
    GetExitCodeProcess(child.get(), &code);
    return code;
}

TEST(NumberText, StrToDoubleReadsBothSeparatorsInACommaLocale) {
    DWORD code = RunProgram("LocaleNumberProbe.exe");
    ASSERT_NE(code, 0xFFFFFFFFu) << "LocaleNumberProbe.exe did not run";
    if (code == 2) GTEST_SKIP() << "no locale with a decimal comma on this system";
    EXPECT_EQ(code, 0u) << "failed checks (bits): " << code;
}

TEST(NumberText, StrToLongChecked) {
    struct {
        const char* text;
        int base;
        int code;
        int value;
    } cases[] = {
        {"12", 10, 0, 12},
        {"-12", 10, 0, -12},
        {"ff", 16, 0, 255},
        {"2147483647", 10, 0, 2147483647},
        {"12a", 10, 3, 99},
        {"", 10, 3, 99},
        {"   ", 10, 3, 99},
        {"12 ", 10, 3, 99},
        {"99999999999", 10, 1, 99},
        {"-99999999999", 10, 2, 99},
    };
    for (const auto& c : cases) {
        int value = 99;
        EXPECT_EQ(StrToLongChecked(&value, c.text, c.base), c.code) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    EXPECT_EQ(StrToLongChecked(nullptr, nullptr, 10), 3);
}

TEST(NumberText, ParseNumberList) {
    unsigned char bytes[8];
    memset(bytes, 0xEE, sizeof bytes);
    ASSERT_EQ(ParseNumberList(bytes, "13, 10;x65", -1), 3);
    EXPECT_EQ(bytes[0], 13);
    EXPECT_EQ(bytes[1], 10);
    EXPECT_EQ(bytes[2], 65);
    EXPECT_EQ(bytes[3], 0);

    // Former bug: a number above 255 kept its low 8 bits (256 was 0). It is
    // held to 255. A full buffer gets no terminator.
    memset(bytes, 0xEE, sizeof bytes);
    ASSERT_EQ(ParseNumberList(bytes, "256,4294967296,300", 2), 2);
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[1], 255);
    EXPECT_EQ(bytes[2], 0xEE);

    memset(bytes, 0xEE, sizeof bytes);
    EXPECT_EQ(ParseNumberList(bytes, "1,2", 5), 2);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(ParseNumberList(bytes, "no digits", -1), 0);
    EXPECT_EQ(bytes[0], 0);

    // Max 0 (or below -1) writes nothing.
    memset(bytes, 0xEE, sizeof bytes);
    EXPECT_EQ(ParseNumberList(bytes, "1,2", 0), 0);
    EXPECT_EQ(ParseNumberList(bytes, "1,2", -7), 0);
    EXPECT_EQ(bytes[0], 0xEE);
}

TEST(NumberText, ParseIntList) {
    int values[4] = {7, 7, 7, 7};
    ASSERT_EQ(ParseIntList(" 1, x ,,-5, 12 ", values, 4), 4);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 0);
    EXPECT_EQ(values[2], -5);
    EXPECT_EQ(values[3], 12);
    int two[3] = {7, 7, 7};
    EXPECT_EQ(ParseIntList("1,2,3", two, 2), 2);
    EXPECT_EQ(two[2], 7);
    EXPECT_EQ(ParseIntList("1,2", two, 0), 0);
    EXPECT_EQ(ParseIntList("", two, 3), 0);
}

TEST(NumberText, ParsePrefixedNumber) {
    struct {
        const char* text;
        const char* prefix;
        int expected;
    } cases[] = {
        {"  COM007", "COM", 7},
        {"COM12", "COM", 12},
        {"COM", "COM", -1},
        {"COM0", "COM", 0},
        {"COM00", "COM", 0},
        {"LPT1", "COM", -1},
        {"com1", "COM", -1},
        {"\t42", "", 42},
        {"42", nullptr, 42},
        {"COM2147483647", "COM", 2147483647},
        {"COM0000000000012", "COM", 12},
        // Former bug: values beyond the int range came back wrapped.
        {"COM2147483648", "COM", -1},
        {"COM9999999999", "COM", -1},
        {"COM12345678901", "COM", -1},
        {"COM012345678901", "COM", -1},
        {"x", "", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(ParsePrefixedNumber(c.text, c.prefix), c.expected) << c.text;
    EXPECT_EQ(ParsePrefixedNumber(nullptr, "COM"), -1);
}

TEST(NumberText, TakeBracketIndex) {
    struct {
        const char* text;
        const char* name;
        int expected;
        const char* rest;
    } cases[] = {
        {"Value[-3] x", "value", -3, "Value x"},
        {"a[1] Value[12]", "VALUE", 12, "a[1] Value"},
        {"Value[] x", "value", 0, "Value[] x"},
        {"Value[3 x", "value", 0, "Value[3 x"},
        {"Value [3]", "value", 0, "Value [3]"},
        {"Value[x] Value[4]", "value", 4, "Value[x] Value"},
        {"none", "value", 0, "none"},
    };
    for (const auto& c : cases) {
        char text[64];
        strcpy(text, c.text);
        EXPECT_EQ(TakeBracketIndex(text, c.name), c.expected) << c.text;
        EXPECT_STREQ(text, c.rest) << c.text;
    }
}

TEST(NumberText, SmallParsers) {
    EXPECT_EQ(LastNumberInText("P12_v3.nc"), 3);
    EXPECT_EQ(LastNumberInText("P12"), 12);
    EXPECT_EQ(LastNumberInText("none"), 0);
    EXPECT_EQ(LastNumberInText("a-5"), 5);
    EXPECT_TRUE(IsAllDigits(""));
    EXPECT_TRUE(IsAllDigits("0123"));
    EXPECT_FALSE(IsAllDigits("12 "));
    EXPECT_FALSE(IsAllDigits(nullptr));

    struct {
        const char* text;
        bool skipBlanks;
        int number;
        int integer;
    } lengths[] = {
        {"12.5mm", false, 4, 2},
        {"  -3,25 ", true, 7, 4},
        {"  -3,25 ", false, 0, 0},
        {"-.5", false, 3, 0},
        {".", false, 1, 0},
        {"+x", false, 0, 0},
        {"7", false, 1, 1},
        {"1.2.3", false, 3, 1},
    };
    for (const auto& c : lengths) {
        EXPECT_EQ(NumberTextLength(c.text, c.skipBlanks), c.number) << c.text;
        EXPECT_EQ(IntegerTextLength(c.text, c.skipBlanks), c.integer) << c.text;
    }

    EXPECT_DOUBLE_EQ(ParseFractionText("1/8"), 0.125);
    EXPECT_DOUBLE_EQ(ParseFractionText("3\\4"), 0.75);
    EXPECT_DOUBLE_EQ(ParseFractionText("1,5/0"), 1.5);
    EXPECT_DOUBLE_EQ(ParseFractionText("2.5"), 2.5);
    EXPECT_TRUE(IsNearlyEqual(100.0, 100.5, 0.01));
    EXPECT_FALSE(IsNearlyEqual(100.0, 102.0, 0.01));
    EXPECT_TRUE(IsNearlyEqual(0.0, 0.0, 0.0));
}

TEST(NumberText, NumberBackwards) {
    struct {
        const char* text;
        int start, end;
        double value;
        bool found;
        int trimmedStart, trimmedEnd;
    } cases[] = {
        {"X12.5Y", 0, 5, 12.5, true, 1, 4},
        {"abc-7", 0, 4, -7.0, true, 3, 4},
        {"1.2.3", 0, 4, 2.3, true, 0, 4},
        {"v 42", 0, 3, 42.0, true, 2, 3},
        {"abc", 0, 2, 0.0, false, 2, 2},
        {"5", 0, 9, 5.0, true, 0, 0},  // the end is kept inside the text
    };
    for (const auto& c : cases) {
        bool found = !c.found;
        EXPECT_DOUBLE_EQ(ParseNumberBackwards(c.start, c.end, c.text, &found), c.value) << c.text;
        EXPECT_EQ(found, c.found) << c.text;
        int start = c.start, end = c.end;
        TrimToNumberRange(&start, &end, c.text);
        EXPECT_EQ(start, c.trimmedStart) << c.text;
        EXPECT_EQ(end, c.trimmedEnd) << c.text;
    }
    bool found = true;
    EXPECT_EQ(ParseNumberBackwards(0, 0, "", &found), 0.0);
    EXPECT_FALSE(found);
}

TEST(NumberText, TidyAndClean) {
    struct {
        const char* text;
        bool dropZero;
        const char* expected;
    } cases[] = {
        {"2.500000", false, "2.5"},
        {"3.000000", false, "3.0"},
        {"3.000000", true, "3"},
        {"  +1a2.50 mm ", false, "+12.5"},
        {"100", true, "100"},
        {"10.0", true, "10"},
        {"1,250", false, "1,25"},
        {"1/20", false, "1/20"},
        {"-0.0", true, "-0"},
        {"", true, ""},
    };
    for (const auto& c : cases) {
        char text[64];
        strcpy(text, c.text);
        EXPECT_STREQ(TidyNumberText(text, c.dropZero), c.expected) << c.text;
    }
    char dst[32];
    EXPECT_STREQ(CopyNumberTextClean(dst, "'1,5\"", true), "1.5");
    EXPECT_STREQ(CopyNumberTextClean(dst, "'1,5\"", false), "1,5");
}

TEST(NumberText, Grouping) {
    struct {
        unsigned value;
        const char* expected;
    } cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1.000"}, {1234567, "1.234.567"}, {1000000000u, "1.000.000.000"},
        {4294967295u, "4.294.967.295"},
    };
    for (const auto& c : cases) {
        char buf[32];
        EXPECT_STREQ(FormatGrouped(buf, c.value), c.expected) << c.value;
        EXPECT_EQ(std::string(FormatGroupedUInt(buf, c.value, true)), std::string(c.expected) + " ");
    }
    char buf[32];
    EXPECT_STREQ(FormatGroupedUInt(buf, 5, false), "5");
    EXPECT_STREQ(FormatGroupedInt(buf, -5, false, false), "");
    EXPECT_STREQ(FormatGroupedInt(buf, -5, true, false), " ");
    EXPECT_STREQ(FormatGroupedInt(buf, -1234, false, true), "-1.234");
    EXPECT_STREQ(FormatGroupedInt(buf, -2147483647 - 1, true, true), "-2.147.483.648 ");
    EXPECT_STREQ(FormatGroupedInt(buf, 1234, true, false), "1.234 ");
}

TEST(NumberText, Fractions) {
    struct {
        double value;
        int denominator;
        const char* expected;
    } cases[] = {
        {1.25, 8, "5/4"},
        {3.0, 8, "3"},
        {1.0 / 3.0, 8, "1/3"},
        {2.0 / 3.0, 8, "2/3"},
        {0.1, 8, "0.1"},
        {0.5, 8, "1/2"},
        {0.375, 8, "3/8"},
        {-1.25, 8, "-5/4"},
        {1.0 / 24.0, 8, "1/24"},
        {0.5, 6, "3/6"},
        {0.2, 10, "1/5"},
        // Former bug: halving stopped only at the remainder, so 4/10 came out "1/2".
        {0.4, 10, "2/5"},
        // Former bug: a denominator of 0 divided by zero; it now gives the decimal.
        {1.25, 0, "1.25"},
        {2.0, -4, "2"},
        {1e40, 8, "1e+40"},
    };
    for (const auto& c : cases) {
        char buf[32];
        EXPECT_STREQ(FormatFraction(buf, c.value, c.denominator), c.expected) << c.value << " / " << c.denominator;
    }
}

TEST(NumberText, KbSizes) {
    struct {
        unsigned kb;
        const char* expected;
    } cases[] = {
        {0, "0KB"},
        {1024, "1024KB"},
        {1025, "1.0MB"},
        {1536, "1.5MB"},
        {1048576, "1024.0MB"},
        {1048577, "1.0GB"},
        {1073741825u, "1.0TB"},
        // Former bug: a tenths digit of ten was written as "1.10MB".
        {2047, "2.0MB"},
        {2097151, "2.0GB"},
        {2147483647u, "2.0TB"},
        {4294967295u, "4.0TB"},
    };
    for (const auto& c : cases) {
        char buf[32];
        EXPECT_STREQ(FormatKbSize(buf, c.kb), c.expected) << c.kb;
    }
}

TEST(NumberText, SizeTexts) {
    struct {
        unsigned low, high;
        const char* expected;
    } cases[] = {
        {512, 0, "512"},
        {1024, 0, "1024"},
        {1025, 0, "1KB"},
        {1024000, 0, "1000KB"},
        {1024001, 0, "1.000KB"},
        {1536000, 0, "1.500KB"},
        {1024000001u, 0, "1.000MB"},
        {2048000000u, 0, "2.000MB"},
        {0, 1, "4GB"},
        {2048000000u, 2, "10GB"},
        {0, 4294967295u, "17179869180GB"},
    };
    for (const auto& c : cases) {
        char buf[32];
        EXPECT_STREQ(FormatSizeText(buf, c.low, c.high), c.expected) << c.low << " " << c.high;
    }
}

TEST(NumberText, ByteSizes) {
    struct {
        int64_t bytes;
        const char* expected;
    } cases[] = {
        {0, "0 B"},
        {10239, "10239 B"},
        {10240, "10.00 KB"},
        {10752, "10.50 KB"},
        {1048575, "1024.00 KB"},
        {1048576, "1.00 MB"},
        {5368709120LL, "5120.00 MB"},
    };
    for (const auto& c : cases) {
        std::string result = "old";
        FormatByteSize(result, c.bytes);
        EXPECT_EQ(result, c.expected) << c.bytes;
    }
}

TEST(NumberText, Durations) {
    struct {
        int64_t seconds;
        bool forceHours, trailingBlank;
        const char* expected;
    } cases[] = {
        {59, false, false, "00:59"},
        {3600, false, false, "1:00:00"},
        {-1, false, true, ""},
        {0, false, false, "00:00"},
        {3599, false, true, "59:59 "},
        {61, true, false, "0:01:01"},
        {360000, false, false, "100:00:00"},
        {10000000000LL, false, false, "2777777:46:40"},
    };
    for (const auto& c : cases) {
        char out[32];
        EXPECT_STREQ(FormatDuration(out, c.seconds, c.forceHours, c.trailingBlank), c.expected) << c.seconds;
    }
}

}  // namespace
