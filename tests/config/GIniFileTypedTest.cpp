// The store's typed accessors: defaults, clamping and what they write back,
// the writers' texts, the current section and the section operations.
#include <gtest/gtest.h>

#include <windows.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "IniTestFiles.h"
#include "config/GIniFile.h"

using namespace initest;

namespace {

const char* const kMissing = nullptr;  // a row whose key is not in the file

class IniTyped : public testing::Test {
public:
    // A file with section "s" holding key "A" = value (or no key for null).
    void Prepare(const char* value) {
        std::string text = "\r\n[s]\r\nother = 1\r\n";
        if (value != nullptr) {
            std::string v = value;
            bool blankAtAnEnd = !v.empty() && (v.front() == ' ' || v.back() == ' ');
            text += "A = " + (blankAtAnEnd ? "\"" + v + "\"" : v) + "\r\n";
        }
        WriteRaw(path, text);
    }
    // The stored text of s/A, "<missing>" when absent; creates nothing.
    std::string Stored(const char* section = "s", const char* key = "A") {
        GIniFile ini(path.c_str());
        GIniFile::KeyMap keys = ini.GetSection(section);
        auto found = keys.find(key);
        return found == keys.end() ? "<missing>" : found->second;
    }

    TempFolder dir;
    std::string path = dir.File("typed.ini");
};

// One row of a number reader: the file's text (null: missing), the reader's
// result as text and the text stored afterwards.
struct NumberCase {
    const char* value;
    const char* result;
    const char* stored;
};

void RunNumberCases(IniTyped& t, const char* what, const std::vector<NumberCase>& cases,
                    const std::function<std::string(GIniFile&)>& read) {
    for (const auto& c : cases) {
        t.Prepare(c.value);
        std::string before = ReadRaw(t.path);
        std::string result;
        {
            GIniFile ini(t.path.c_str());
            result = read(ini);
        }
        std::string row = std::string(what) + " on " + (c.value ? c.value : "<missing>");
        EXPECT_EQ(result, c.result) << row;
        EXPECT_EQ(t.Stored(), c.stored) << row;
        if (c.value != nullptr && std::string(c.value) == c.stored) {
            EXPECT_EQ(ReadRaw(t.path), before) << row << ": a usable value is never rewritten";
        }
    }
}

// ---- Numbers ------------------------------------------------------------------

TEST_F(IniTyped, GetIntInRange) {
    RunNumberCases(*this, "int 5 in 1..10",
                   {
                       // Missing or unusable: the default, written back
                       {kMissing, "5", "5"},
                       {"", "5", "5"},
                       {"x", "5", "5"},
                       {"   ", "5", "5"},
                       // Out of range: the bound, written back
                       {"0", "1", "1"},
                       {"-7", "1", "1"},
                       {"99", "10", "10"},
                       // Usable: read as atoi reads it, left alone
                       {"7abc", "7", "7abc"},
                       {"  3", "3", "  3"},
                       {"+4", "4", "+4"},
                       // Only the first 63 characters count
                       {(std::string(62, '0') + "12").c_str(), "1", (std::string(62, '0') + "12").c_str()},
                   },
                   [](GIniFile& ini) { return std::to_string(ini.GetIntInRange("s", "A", 5, 1, 10)); });
    RunNumberCases(*this, "int 0 in 0..5 (0 allowed)",
                   {
                       {"x0", "0", "x0"},  // holds a '0', so it is a number
                       {"0", "0", "0"},
                   },
                   [](GIniFile& ini) { return std::to_string(ini.GetIntInRange("s", "A", 3, 0, 5)); });
    RunNumberCases(*this, "a default below the range is raised too",
                   {{kMissing, "1", "1"}},
                   [](GIniFile& ini) { return std::to_string(ini.GetIntInRange("s", "A", 0, 1, 10)); });
}

TEST_F(IniTyped, GetUIntInRange) {
    RunNumberCases(*this, "unsigned 5 in 1..4294967295",
                   {
                       {kMissing, "5", "5"},
                       {"-1", "4294967295", "-1"},  // strtoul wraps, as it always did
                       {"0", "1", "1"},
                       {"4000000000", "4000000000", "4000000000"},
                   },
                   [](GIniFile& ini) {
                       return std::to_string(ini.GetUIntInRange("s", "A", 5, 1, 4294967295u));
                   });
    RunNumberCases(*this, "unsigned in 0..100",
                   {{"-1", "100", "100"}, {"abc", "7", "7"}},
                   [](GIniFile& ini) { return std::to_string(ini.GetUIntInRange("s", "A", 7, 0, 100)); });
}

TEST_F(IniTyped, GetUShortInRange) {
    RunNumberCases(*this, "ushort default 70000 in 0..100000",
                   {
                       {kMissing, "65535", "65535"},  // the default is limited first
                       {"70000", "65535", "65535"},
                       {"65535", "65535", "65535"},
                       {"12", "12", "12"},
                   },
                   [](GIniFile& ini) {
                       return std::to_string(ini.GetUShortInRange("s", "A", 70000, 0, 100000));
                   });
    RunNumberCases(*this, "ushort min above 65535",
                   {{kMissing, "65535", "65535"}, {"3", "65535", "65535"}},
                   [](GIniFile& ini) {
                       return std::to_string(ini.GetUShortInRange("s", "A", 1, 70000, 80000));
                   });
}

TEST_F(IniTyped, GetInt64InRange) {
    RunNumberCases(*this, "int64 in 1..10",
                   {{"300", "10", "10"}, {kMissing, "4", "4"}, {"-3", "1", "1"}},
                   [](GIniFile& ini) { return std::to_string(ini.GetInt64InRange("s", "A", 4, 1, 10)); });
    RunNumberCases(*this, "int64 wide",
                   {
                       {kMissing, "12345678901", "12345678901"},
                       {"9223372036854775807", "9223372036854775807", "9223372036854775807"},
                       {"-9000000000", "-9000000000", "-9000000000"},
                   },
                   [](GIniFile& ini) {
                       return std::to_string(ini.GetInt64InRange("s", "A", 12345678901LL, INT64_MIN, INT64_MAX));
                   });
    RunNumberCases(*this, "int64 with min above max: the upper bound is tested first",
                   {{"5", "1", "1"}, {"0", "10", "10"}},
                   [](GIniFile& ini) { return std::to_string(ini.GetInt64InRange("s", "A", 7, 10, 1)); });
}

TEST_F(IniTyped, GetDouble) {
    auto text = [](double v) {
        char buf[64];
        snprintf(buf, sizeof buf, "%g", v);
        return std::string(buf);
    };
    RunNumberCases(*this, "double 2.5 in 0..10",
                   {
                       {kMissing, "2.5", "2.500000"},
                       {"abc", "2.5", "2.500000"},
                       {"1,5", "1.5", "1,5"},  // either decimal point
                       {"1.5", "1.5", "1.5"},
                       {"0.0", "0", "0.0"},
                       {"-1", "0", "0.000000"},
                       {"20", "10", "10.000000"},
                       {"2.5e3", "2.5", "2.5e3"},
                   },
                   [&](GIniFile& ini) { return text(ini.GetDouble("s", "A", 2.5, 0, 10)); });
}

// ---- Booleans and codes ----------------------------------------------------------

TEST_F(IniTyped, GetBool) {
    struct Case {
        const char* value;
        bool defaultValue;
        bool expected;
        const char* stored;
    } cases[] = {
        // True: "yes" in any case in the first three characters, or exactly "1"
        {"yes", false, true, "yes"},
        {"YES", false, true, "YES"},
        {"Yesterday", false, true, "Yesterday"},
        {"1", false, true, "1"},
        // False, whatever the default
        {"", true, false, ""},
        {"0", true, false, "0"},
        {"10", true, false, "10"},
        {"true", true, false, "true"},
        {"Y", true, false, "Y"},
        {"No", true, false, "No"},
        // Missing: the default as "Yes" or "No"
        {kMissing, false, false, "No"},
        {kMissing, true, true, "Yes"},
    };
    for (const auto& c : cases) {
        Prepare(c.value);
        {
            GIniFile ini(path.c_str());
            EXPECT_EQ(ini.GetBool("s", "A", c.defaultValue), c.expected) << (c.value ? c.value : "<missing>");
        }
        EXPECT_EQ(Stored(), c.stored);
    }
}

TEST_F(IniTyped, GetCharCode) {
    struct Case {
        const char* value;
        unsigned char defaultValue;
        int expected;
        const char* stored;
    } cases[] = {
        {"65", 0, 65, "65"},
        {"A", 0, 65, "A"},
        {" 65 ", 0, 65, " 65 "},
        {"300", 0, 44, "300"},  // the low 8 bits
        {"-5", 0, 45, "-5"},    // not all digits: the first character
        {"   ", 0, 0, "   "},    // nothing after trimming
        {kMissing, 200, 200, "200"},
        {"", 7, 7, "7"},  // an empty value takes the default too
    };
    for (const auto& c : cases) {
        Prepare(c.value);
        {
            GIniFile ini(path.c_str());
            EXPECT_EQ(ini.GetCharCode("s", "A", c.defaultValue), c.expected) << (c.value ? c.value : "<missing>");
        }
        EXPECT_EQ(Stored(), c.stored);
    }
}

// ---- Lists ----------------------------------------------------------------------

TEST_F(IniTyped, GetListIndex) {
    const char* const parity[] = {"NONE", "ODD", "EVEN", ""};
    struct Case {
        const char* value;
        int min, max;
        int expected;
        const char* stored;
    } cases[] = {
        {"even", 0, 2, 2, "even"},
        {"Odd", 0, 2, 1, "Odd"},
        {"MARK", 0, 2, 0, "MARK"},  // not listed: min, and it stays
        {kMissing, 0, 2, 0, ""},    // stored empty
        {"NONE", 1, 2, 1, "NONE"},
        {"EVEN", 0, 1, 1, "EVEN"},
    };
    for (const auto& c : cases) {
        Prepare(c.value);
        {
            GIniFile ini(path.c_str());
            EXPECT_EQ(ini.GetListIndex("s", "A", parity, c.min, c.max), c.expected)
                << (c.value ? c.value : "<missing>");
        }
        EXPECT_EQ(Stored(), c.stored);
    }
}

TEST_F(IniTyped, GetIntList) {
    struct Case {
        const char* value;
        int count;
        std::vector<int> expected;
    } cases[] = {
        {"1,,x,2", 4, {1, 2}},
        {"1,,x,2", 1, {1}},
        {"x5", 4, {0}},  // holds a digit; atoi of "x5" is 0
        {"5x", 4, {5}},
        {" -3, 4,", 4, {-3, 4}},
        {"", 4, {}},
        {"1,2,3", 0, {}},
        // Former bug: atoi wrapped numbers beyond the int range (20 nines
        // were 1661992959 under wine, 4294967296 was 0); they are held to it.
        {"99999999999999999999", 4, {INT_MAX}},
        {"4294967296,-4294967296", 4, {INT_MAX, INT_MIN}},
        {"2147483647,-2147483648", 4, {INT_MAX, INT_MIN}},
    };
    for (const auto& c : cases) {
        Prepare(c.value);
        GIniFile ini(path.c_str());
        int values[8] = {};
        int n = ini.GetIntList("s", "A", values, c.count);
        EXPECT_EQ(std::vector<int>(values, values + n), c.expected) << c.value << " count " << c.count;
    }
    Prepare(kMissing);
    {
        GIniFile ini(path.c_str());
        int values[2];
        EXPECT_EQ(ini.GetIntList("s", "A", values, 2), 0);
    }
    EXPECT_EQ(Stored(), "");
}

// ---- Byte sequences ----------------------------------------------------------------

std::vector<int> Bytes(const unsigned char* bytes, int n) { return std::vector<int>(bytes, bytes + n); }

TEST_F(IniTyped, GetHexBytes) {
    struct Case {
        const char* value;
        int capacity;
        std::vector<int> expected;
    } cases[] = {
        {"0d0A7", 8, {13, 10}},  // an odd last digit is ignored
        {"0d0A7", 1, {13}},
        {"FFff00", 8, {255, 255, 0}},
        {"A", 8, {}},
        {"", 8, {}},
    };
    for (const auto& c : cases) {
        Prepare(c.value);
        GIniFile ini(path.c_str());
        unsigned char bytes[8];
        memset(bytes, 0xEE, sizeof bytes);
        int n = ini.GetHexBytes("s", "A", bytes, c.capacity);
        EXPECT_EQ(Bytes(bytes, n), c.expected) << c.value << " capacity " << c.capacity;
        EXPECT_EQ(bytes[n], 0xEE) << "nothing after the bytes";
    }
}

TEST_F(IniTyped, GetByteList) {
    struct Case {
        const char* value;
        int capacity;
        int count;
        std::vector<int> bytes;  // capacity bytes
    } cases[] = {
        {"13,10", 2, 2, {13, 0}},  // full: the last byte gives way to the 0
        {"13,10", 3, 2, {13, 10, 0}},
        {"013, 010;x65", 5, 3, {13, 10, 65, 0, 0xEE}},
        {"300", 2, 1, {255, 0}},  // former bug: the low 8 bits, 44
        {"", 2, 0, {0, 0xEE}},
    };
    for (const auto& c : cases) {
        Prepare(c.value);
        GIniFile ini(path.c_str());
        unsigned char bytes[8];
        memset(bytes, 0xEE, sizeof bytes);
        EXPECT_EQ(ini.GetByteList("s", "A", bytes, c.capacity), c.count) << c.value;
        EXPECT_EQ(Bytes(bytes, c.capacity), c.bytes) << c.value << " capacity " << c.capacity;
        EXPECT_EQ(bytes[c.capacity], 0xEE) << c.value << ": wrote past the capacity";
    }
}

TEST_F(IniTyped, GetByteListOrKeepStoresTheBufferAsTheDefault) {
    Prepare(kMissing);
    {
        GIniFile ini(path.c_str());
        unsigned char bytes[16] = "013,010";
        EXPECT_EQ(ini.GetByteListOrKeep("s", "A", bytes, sizeof bytes), 2);
        EXPECT_EQ(Bytes(bytes, 3), (std::vector<int>{13, 10, 0}));
    }
    EXPECT_EQ(Stored(), "013,010");
    Prepare("65");
    GIniFile ini(path.c_str());
    unsigned char bytes[16] = "013,010";
    EXPECT_EQ(ini.GetByteListOrKeep("s", "A", bytes, sizeof bytes), 1);
    EXPECT_EQ(bytes[0], 65);
}

TEST_F(IniTyped, GetEscapedBytesNeverWritesPastItsCapacity) {
    struct Case {
        const char* value;
        int capacity;
        std::vector<int> bytes;  // what the call wrote, the 0 included
    } cases[] = {
        {"\\CR\\LF", 8, {13, 10, 0}},
        {"a b", 8, {'a', ' ', 'b', 0}},     // blanks kept
        {"\\CR A", 8, {13, 'A', 0}},       // but not right after an escape
        {"\\200\\;", 8, {200, '\\', ';', 0}},
        // Former bug: the 0 went one past the capacity.
        {"\\CR\\LF", 2, {13, 0}},
        {"\\CR\\LF", 1, {0}},
        {"\\CR\\LF", 0, {}},
        {"\\CR\\LF", -5, {}},
    };
    for (const auto& c : cases) {
        Prepare(c.value);
        GIniFile ini(path.c_str());
        unsigned char bytes[16];
        memset(bytes, 0xEE, sizeof bytes);
        int n = ini.GetEscapedBytes("s", "A", bytes, c.capacity);
        EXPECT_EQ(n + (c.capacity > 0 ? 1 : 0), static_cast<int>(c.bytes.size())) << c.value;
        EXPECT_EQ(Bytes(bytes, static_cast<int>(c.bytes.size())), c.bytes) << c.value << " capacity " << c.capacity;
        EXPECT_EQ(bytes[c.bytes.size()], 0xEE) << c.value << " capacity " << c.capacity;
    }
}

TEST_F(IniTyped, GetEscapedBytesOrKeepStoresTheBufferAsTheDefault) {
    Prepare(kMissing);
    {
        GIniFile ini(path.c_str());
        unsigned char bytes[16] = "\\CR\\LF";
        EXPECT_EQ(ini.GetEscapedBytesOrKeep("s", "A", bytes, sizeof bytes), 2);
        EXPECT_EQ(Bytes(bytes, 3), (std::vector<int>{13, 10, 0}));
    }
    EXPECT_EQ(Stored(), "\\CR\\LF");
}

// ---- Texts ------------------------------------------------------------------------------

TEST_F(IniTyped, GetStringForms) {
    Prepare("abcdef");
    GIniFile ini(path.c_str());
    char buf[8];
    memset(buf, 'x', sizeof buf);
    EXPECT_STREQ(ini.GetString("s", "A", buf, 4), "abc");
    EXPECT_EQ(buf[4], 'x');
    EXPECT_STREQ(ini.GetString("s", "A", buf, sizeof buf), "abcdef");
    strcpy(buf, "keep");
    EXPECT_STREQ(ini.GetString("s", "A", buf, 0), "keep");  // no room: untouched
    strcpy(buf, "dflt");
    EXPECT_STREQ(ini.GetStringOrKeep("s", "B", buf, sizeof buf), "dflt");
    EXPECT_EQ(ini.GetValue("s", "B", "?"), "dflt");
    EXPECT_STREQ(ini.GetStringDefault("s", "C", buf, "other", sizeof buf), "other");
    EXPECT_STREQ(ini.GetStringDefault("s", "A", buf, "other", sizeof buf), "abcdef");
    CString out("x");
    EXPECT_STREQ(ini.GetString("s", "A", out), "abcdef");
    EXPECT_STREQ(out, "abcdef");
    EXPECT_STREQ(ini.GetStringDefault("s", "D", "cs", out), "cs");
    EXPECT_EQ(ini.GetValue("s", "D", "?"), "cs");
    EXPECT_STREQ(ini.GetString("s", "E", out), "");
    EXPECT_TRUE(ini.HasKey("s", "E"));
}

// ---- Writers ------------------------------------------------------------------------

TEST_F(IniTyped, WritersStoreTheirTexts) {
    const unsigned char hex[] = {13, 10, 255};
    const unsigned char codes[] = {13, 10};
    const int ints[] = {1, -2, 30};
    struct Case {
        const char* what;
        std::function<void(GIniFile&)> write;
        const char* stored;
    } cases[] = {
        {"bool true", [](GIniFile& i) { EXPECT_TRUE(i.SetBool("s", "A", true)); }, "Yes"},
        {"bool false", [](GIniFile& i) { EXPECT_FALSE(i.SetBool("s", "A", false)); }, "No"},
        {"int", [](GIniFile& i) { EXPECT_EQ(i.SetInt("s", "A", -42), -42); }, "-42"},
        {"uint", [](GIniFile& i) { EXPECT_EQ(i.SetUInt("s", "A", 4294967295u), 4294967295u); }, "4294967295"},
        {"int64", [](GIniFile& i) { EXPECT_EQ(i.SetInt64("s", "A", -9000000000LL), -9000000000LL); }, "-9000000000"},
        {"double", [](GIniFile& i) { EXPECT_EQ(i.SetDouble("s", "A", 2.5), 2.5); }, "2.500000"},
        {"byte", [](GIniFile& i) { EXPECT_EQ(i.SetByte("s", "A", 200), 200); }, "200"},
        {"hex", [&](GIniFile& i) { EXPECT_EQ(i.SetHexBytes("s", "A", hex, 3), 3); }, "0D0AFF"},
        {"hex of nothing", [&](GIniFile& i) { EXPECT_EQ(i.SetHexBytes("s", "A", hex, 0), 0); }, ""},
        {"code list", [&](GIniFile& i) { EXPECT_EQ(i.SetByteList("s", "A", codes, 2), codes); }, "013,010"},
        {"code list of a C string",
         [](GIniFile& i) { i.SetByteList("s", "A", reinterpret_cast<const unsigned char*>("\r\nA"), -1); },
         "013,010,065"},
        {"int list", [&](GIniFile& i) { EXPECT_EQ(i.SetIntList("s", "A", ints, 3), 3); }, "1,-2,30"},
        {"int list of nothing", [&](GIniFile& i) { EXPECT_EQ(i.SetIntList("s", "A", ints, 0), 0); }, ""},
        {"single line", [](GIniFile& i) { EXPECT_TRUE(i.SetSingleLineString("s", "A", "a\r\nb\nc\r")); }, "abc"},
        {"string", [](GIniFile& i) {
             const char* text = "x\ry";
             EXPECT_EQ(i.SetString("s", "A", text), text);
         }, "xy"},
    };
    for (const auto& c : cases) {
        Prepare(kMissing);
        {
            GIniFile ini(path.c_str());
            c.write(ini);
        }
        EXPECT_EQ(Stored(), c.stored) << c.what;
    }
}

TEST_F(IniTyped, WritersStopAtTheirTextLimits) {
    std::vector<unsigned char> many(5000, 7);
    std::vector<int> ints(5000, 1234);
    {
        GIniFile ini(path.c_str());
        ini.SetDeferred(true);
        ini.SetByteList("s", "codes", many.data(), static_cast<int>(many.size()));
        EXPECT_EQ(ini.SetHexBytes("s", "hex", many.data(), 20000), 16384);
        EXPECT_EQ(ini.SetIntList("s", "ints", ints.data(), static_cast<int>(ints.size())), 3275);
    }
    GIniFile ini(path.c_str());
    EXPECT_EQ(ini.GetValue("s", "codes", "").size(), 4096u * 4 - 1);  // 4096 codes
    EXPECT_EQ(ini.GetValue("s", "hex", "").size(), 32768u);
    EXPECT_EQ(ini.GetValue("s", "ints", "").size(), 3275u * 5 - 1);  // stops at 16373 or more
}

TEST_F(IniTyped, SettingTheSameSingleLineTextAgainWritesNothing) {
    GIniFile ini(path.c_str());
    ini.SetSingleLineString("s", "A", "a\r\nb");
    ShiftWriteTime(path, -100);
    int64_t before = WriteTime(path);
    ini.SetSingleLineString("s", "A", "a\r\nb");
    EXPECT_EQ(WriteTime(path), before);
    EXPECT_EQ(ini.GetValue("s", "A", ""), "ab");
}

// ---- The current section -------------------------------------------------------------

TEST_F(IniTyped, WithoutACurrentSectionNothingIsTouched) {
    GIniFile ini(path.c_str());
    char buf[8] = "keep";
    CString out("keep");
    int ints[2] = {};
    unsigned char bytes[4] = {};
    const char* const list[] = {"A", ""};
    EXPECT_EQ(ini.GetIntInRange("K", 7, 0, 9), 7);
    EXPECT_EQ(ini.GetUIntInRange("K", 7, 0, 9), 7u);
    EXPECT_EQ(ini.GetUShortInRange("K", 70000, 0, 100000), 65535);
    EXPECT_EQ(ini.GetInt64InRange("K", 7, 0, 9), 7);
    EXPECT_EQ(ini.GetDouble("K", 1.5, 0, 9), 1.5);
    EXPECT_TRUE(ini.GetBool("K", true));
    EXPECT_EQ(ini.GetCharCode("K", 9), 9);
    EXPECT_EQ(ini.GetListIndex("K", list, 0, 0), -1);
    EXPECT_EQ(ini.GetIntList("K", ints, 2), 0);
    EXPECT_EQ(ini.GetHexBytes("K", bytes, 4), 0);
    EXPECT_EQ(ini.GetByteList("K", bytes, 4), 0);
    EXPECT_EQ(ini.GetByteListOrKeep("K", bytes, 4), 0);
    EXPECT_EQ(ini.GetEscapedBytes("K", bytes, 4), 0);
    EXPECT_EQ(ini.GetEscapedBytesOrKeep("K", bytes, 4), 0);
    EXPECT_STREQ(ini.GetString("K", buf, sizeof buf), "keep");
    EXPECT_STREQ(ini.GetStringOrKeep("K", buf, sizeof buf), "keep");
    EXPECT_STREQ(ini.GetStringDefault("K", buf, "other", sizeof buf), "keep");
    EXPECT_STREQ(ini.GetString("K", out), "keep");
    EXPECT_EQ(ini.SetInt("K", 5), 5);
    EXPECT_EQ(ini.SetUInt("K", 5), 5u);
    EXPECT_EQ(ini.SetInt64("K", 5), 5);
    EXPECT_EQ(ini.SetDouble("K", 5), 5);
    EXPECT_TRUE(ini.SetBool("K", true));
    EXPECT_EQ(ini.SetByte("K", 200), 200);
    EXPECT_FALSE(ini.SetSingleLineString("K", "x"));
    EXPECT_EQ(ini.SetString("K", "x"), nullptr);
    EXPECT_EQ(ini.SetHexBytes("K", bytes, 1), 0);
    EXPECT_EQ(ini.SetByteList("K", bytes, 1), nullptr);
    EXPECT_EQ(ini.SetIntList("K", ints, 1), 0);
    EXPECT_EQ(ini.CopyKey("src", "K"), nullptr);
    EXPECT_FALSE(ini.HasSection());
    EXPECT_FALSE(ini.HasKey("K"));
    EXPECT_TRUE(ini.DeleteKey("K"));
    EXPECT_FALSE(ini.DeleteSection());
    EXPECT_FALSE(Exists(path));
}

TEST_F(IniTyped, CurrentSectionFormsWorkOnTheCurrentSection) {
    Prepare("99");
    {
        GIniFile ini(path.c_str());
        EXPECT_STREQ(ini.SetSection("s"), "s");
        EXPECT_EQ(ini.GetIntInRange("A", 5, 1, 10), 10);
        EXPECT_EQ(ini.SetByte("B", 200), 1);  // this form stores 1 or 0
        EXPECT_EQ(ini.SetByte("C", 0), 0);
        EXPECT_TRUE(ini.HasSection());
        EXPECT_TRUE(ini.HasKey("B"));
        EXPECT_FALSE(ini.HasKey(nullptr));
        EXPECT_TRUE(ini.DeleteKey("other"));
    }
    EXPECT_EQ(Stored("s", "A"), "10");
    EXPECT_EQ(Stored("s", "B"), "1");
    EXPECT_EQ(Stored("s", "C"), "0");
    EXPECT_EQ(Stored("s", "other"), "<missing>");
    GIniFile ini(path.c_str());
    ini.SetSection("s");
    EXPECT_TRUE(ini.DeleteSection());
    EXPECT_STREQ(ini.GetCurrentSection(), "s");  // stays set
    EXPECT_FALSE(ini.HasSection());
}

TEST_F(IniTyped, SetSectionAndSetSectionFormat) {
    GIniFile ini(path.c_str());
    std::string longName(200, 'n');
    EXPECT_EQ(ini.SetSection(longName.c_str()), longName.c_str());
    EXPECT_EQ(std::string(ini.GetCurrentSection()), std::string(128, 'n'));
    EXPECT_STREQ(ini.SetSectionFormat("PORT%d", 2), "PORT2");
    EXPECT_STREQ(ini.GetCurrentSection(), "PORT2");
    EXPECT_STREQ(ini.SetSectionFormat("%s", ""), "");
    ini.SetSection("X");
    EXPECT_EQ(ini.SetSection(nullptr), nullptr);
    EXPECT_STREQ(ini.GetCurrentSection(), "");
}

// How the transfer settings are read: the current section, one reader per
// key, and a file that completes and repairs itself on the way.
TEST_F(IniTyped, ASettingsFileCompletesAndRepairsItselfWhileRead) {
    WriteRaw(path, "[STANDARDSERIAL]\r\nDATABITS = 9\r\nSTOPBITS = 1.5\r\nPARITY = x\r\n");
    const char* const stopBits[] = {"1", "1.5", "2", ""};
    const char* const parity[] = {"NONE", "ODD", "EVEN", "MARK", "SPACE", ""};
    {
        GIniFile ini(path.c_str());
        ini.SetSection("STANDARDSERIAL");
        char port[1024];
        EXPECT_STREQ(ini.GetString("COMPORT", port, sizeof port), "");
        EXPECT_EQ(ini.GetIntInRange("BAUDRATE", 9600, INT32_MIN, INT32_MAX), 9600);
        EXPECT_EQ(ini.GetListIndex("STOPBITS", stopBits, 0, 2), 1);
        EXPECT_EQ(ini.GetIntInRange("DATABITS", 8, 4, 8), 8);
        EXPECT_EQ(ini.GetListIndex("PARITY", parity, 0, 4), 0);
        EXPECT_TRUE(ini.GetBool("DTR_ENABLED", true));
        EXPECT_FALSE(ini.GetBool("INFO", "ISOKUMA", false));
    }
    GIniFile ini(path.c_str());
    EXPECT_EQ(Dump(ini),
              "[INFO]{ISOKUMA=<No>}"
              "[STANDARDSERIAL]{BAUDRATE=<9600>,COMPORT=<>,DATABITS=<8>,DTR_ENABLED=<Yes>,PARITY=<x>,"
              "STOPBITS=<1.5>}");
}

// ---- Keys and sections ------------------------------------------------------------------

const char kTwoSections[] = "[a]\r\nk1 = 1\r\nk2 = 2\r\n[b]\r\nk3 = 3\r\n";

TEST_F(IniTyped, CopyKeyAndCopySection) {
    WriteRaw(path, kTwoSections);
    GIniFile ini(path.c_str());
    EXPECT_STREQ(ini.CopyKey("a", "k1", "c"), "k1");
    EXPECT_EQ(ini.GetValue("c", "k1", "?"), "1");
    ini.CopyKey("a", "none", "c");  // missing in the source: created there empty
    EXPECT_TRUE(ini.HasKey("a", "none"));
    EXPECT_EQ(ini.GetValue("c", "none", "?"), "");
    ini.SetSection("d");
    EXPECT_STREQ(ini.CopyKey("b", "k3"), "k3");
    EXPECT_EQ(ini.GetValue("d", "k3", "?"), "3");
    EXPECT_FALSE(ini.CopySection("e", "nope"));
    EXPECT_TRUE(ini.CopySection("b", "a"));  // replaced whole
    EXPECT_EQ(Dump(ini), "[a]{k1=<1>,k2=<2>,none=<>}[b]{k1=<1>,k2=<2>,none=<>}[c]{k1=<1>,none=<>}[d]{k3=<3>}");
}

TEST_F(IniTyped, RenameAndSwapSections) {
    WriteRaw(path, kTwoSections);
    GIniFile ini(path.c_str());
    EXPECT_FALSE(ini.RenameSection("nope", "x"));
    EXPECT_TRUE(ini.RenameSection("a", "a"));
    EXPECT_EQ(Dump(ini), "[a]{k1=<1>,k2=<2>}[b]{k3=<3>}");
    EXPECT_TRUE(ini.SwapSections("a", "b"));
    EXPECT_EQ(Dump(ini), "[a]{k3=<3>}[b]{k1=<1>,k2=<2>}");
    EXPECT_FALSE(ini.SwapSections("a", "nope"));
    EXPECT_TRUE(ini.RenameSection("b", "a"));  // an existing target is replaced
    EXPECT_EQ(Dump(ini), "[a]{k1=<1>,k2=<2>}");
    // Former bug: a new name the file cannot hold lost the section.
    EXPECT_FALSE(ini.RenameSection("a", "x]y"));
    EXPECT_EQ(Dump(ini), "[a]{k1=<1>,k2=<2>}");
}

TEST_F(IniTyped, KeyAndSectionNameLists) {
    WriteRaw(path, kTwoSections + std::string("[empty]\r\n"));
    GIniFile ini(path.c_str());
    CString out("untouched");
    EXPECT_FALSE(ini.GetKeyNames("nope", out));
    EXPECT_STREQ(out, "untouched");
    EXPECT_TRUE(ini.GetKeyNames("a", out));
    EXPECT_STREQ(out, "k1,k2");
    EXPECT_TRUE(ini.GetKeyNames("empty", out));
    EXPECT_STREQ(out, "");
    CString names("X");
    EXPECT_TRUE(ini.GetSectionNameList(&names));
    EXPECT_STREQ(names, "X;a;b;empty");
    CString fresh;
    EXPECT_TRUE(ini.GetSectionNameList(&fresh));
    EXPECT_STREQ(fresh, "a;b;empty");
    EXPECT_FALSE(ini.GetSectionNameList(nullptr));
}

TEST_F(IniTyped, EqualsComparesContentOnly) {
    std::string other = dir.File("other.ini");
    WriteRaw(path, kTwoSections);
    WriteRaw(other, "\r\n; the same content, written differently\r\n[b]\r\nk3=3\r\n[a]\r\nk2 = 2\r\nk1 = \"1\"\r\n");
    GIniFile a(path.c_str()), b(other.c_str());
    b.SetSection("a");
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_TRUE(b.Equals(&a));
    EXPECT_FALSE(a.Equals(nullptr));
    b.SetValue("a", "k1", "1 ");
    EXPECT_FALSE(a.Equals(&b));
    b.SetValue("a", "k1", "1");
    b.SetValue("c", "k", "");
    EXPECT_FALSE(a.Equals(&b));
}

// ---- The store's file -----------------------------------------------------------------------

TEST_F(IniTyped, CopyAndMoveTheFile) {
    std::string copy = dir.File("copy.ini"), moved = dir.File("moved.ini");
    GIniFile ini(path.c_str());
    ini.SetDeferred(true);
    ini.SetValue("s", "k", "1");
    EXPECT_TRUE(ini.CopyToFile(copy.c_str()));  // saves first
    EXPECT_EQ(ReadRaw(copy), ReadRaw(path));
    EXPECT_FALSE(ini.IsDirty());
    EXPECT_TRUE(ini.MoveFileTo(moved.c_str()));
    EXPECT_FALSE(Exists(path));
    EXPECT_EQ(ini.GetPath(), moved);
    EXPECT_EQ(ini.GetValue("s", "k", "?"), "1");
    EXPECT_FALSE(ini.MoveFileTo(dir.File("bad<name>.ini").c_str()));
    EXPECT_EQ(ini.GetPath(), moved);
}

TEST_F(IniTyped, MoveFileToStoreHandsTheFileOver) {
    std::string target = dir.File("target.ini");
    WriteRaw(target, "[old]\r\nk = 1\r\n");
    GIniFile mine(path.c_str()), theirs(target.c_str());
    EXPECT_EQ(Dump(theirs), "[old]{k=<1>}");
    mine.SetValue("new", "k", "2");
    EXPECT_TRUE(mine.MoveFileToStore(&theirs));
    EXPECT_FALSE(Exists(path));
    EXPECT_EQ(mine.GetPath(), target);
    EXPECT_EQ(Dump(theirs), "[new]{k=<2>}");
    EXPECT_EQ(Dump(mine), "[new]{k=<2>}");
    EXPECT_FALSE(mine.MoveFileToStore(nullptr));
}

TEST_F(IniTyped, DeleteFileAndClear) {
    GIniFile ini(path.c_str());
    ini.SetSection("s");
    ini.SetValue("s", "k", "1");
    ini.SetDeferred(true);
    ini.SetValue("s", "j", "2");
    ini.DeleteFileAndClear();
    EXPECT_FALSE(Exists(path));
    EXPECT_EQ(ini.GetPath(), "");
    EXPECT_FALSE(ini.IsDirty());
    EXPECT_STREQ(ini.GetCurrentSection(), "s");
    EXPECT_EQ(Dump(ini), "");
}

TEST_F(IniTyped, GlobalConfigValueCreatesGlobalCfgNextToTheExe) {
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, sizeof exe);
    std::string global = std::string(exe, strrchr(exe, '\\')) + "\\Global.cfg";
    DeleteFileA(global.c_str());
    EXPECT_STREQ(GetGlobalConfigValue("X"), "");
    EXPECT_EQ(ReadRaw(global), "\r\n## CONFIG " + std::string(68, '#') + "\r\n\r\n[CONFIG]\r\nX               = \r\n\r\n");
    WriteRaw(global, "[CONFIG]\r\nX = hello\r\n");
    EXPECT_STREQ(GetGlobalConfigValue("X"), "hello");
    DeleteFileA(global.c_str());
}

}  // namespace
