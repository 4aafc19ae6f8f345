#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "system/IniValue.h"
#include "system/Owned.h"

namespace {

// A folder of its own per test, removed with its files at the end.
class IniValueTest : public testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        static int counter = 0;
        folder_ = std::string(temp) + "didoviri-inivalue-" + std::to_string(GetCurrentProcessId()) + "-" +
                  std::to_string(++counter);
        ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
        path_ = folder_ + "\\settings.ini";
        recorded_.clear();
        holder_.reset();
        releaseAt_ = 0;
        previous_ = SetIniRetryPause(Record);
    }
    void TearDown() override {
        SetIniRetryPause(previous_);
        Release();
        DeleteFileA(path_.c_str());
        RemoveDirectoryA(folder_.c_str());
    }

    void Write(const std::string& content) {
        OwnedFile file(CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        ASSERT_TRUE(file.valid());
        DWORD wrote = 0;
        WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &wrote, nullptr);
    }
    std::string Content() {
        OwnedFile file(CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr));
        if (!file.valid()) return "<missing>";
        std::string text(1 << 16, '\0');
        DWORD got = 0;
        ReadFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &got, nullptr);
        file.reset();
        text.resize(got);
        return text;
    }
    std::string Read(const char* section, const char* key, const char* defaultValue = "-", int size = 64) {
        char out[256];
        int length = ReadIniValue(section, key, defaultValue, out, size, path_.c_str());
        EXPECT_EQ(length, static_cast<int>(strlen(out)));
        return out;
    }

    // Another handle on the file: share says what it lets others do.
    void Hold(DWORD access, DWORD share) {
        holder_.reset(CreateFileA(path_.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(holder_.valid());
    }
    static void Release() {
        holder_.reset();
    }
    // Records each pause instead of sleeping; lets the holder go at the
    // releaseAt_-th pause (0: never).
    static void Record(DWORD milliseconds) {
        recorded_.push_back(milliseconds);
        if (static_cast<int>(recorded_.size()) == releaseAt_) Release();
    }

    static inline std::vector<DWORD> recorded_;
    static inline OwnedFile holder_;
    static inline int releaseAt_ = 0;
    IniRetryPause previous_ = nullptr;
    std::string folder_, path_;
};

const std::vector<DWORD> kAllPauses = {1, 10, 15, 30, 50, 200, 500};

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

TEST_F(IniValueTest, ReadCases) {
    struct Case {
        const char* note;
        const char* file;
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"plain", "[PORT]\r\nBAUD\t\t= 9600\r\n", "PORT", "BAUD", "9600"},
        {"names without case", "[Port]\r\nbaud=9600\r\n", "pORT", "BAUD", "9600"},
        {"blanks before the header and the key", "  [PORT]\r\n \tBAUD = 9600\r\n", "PORT", "BAUD", "9600"},
        {"blanks and tabs around =", "[PORT]\r\nBAUD \t=\t  4800  \r\n", "PORT", "BAUD", "4800"},
        {"quotes around the value dropped", "[P]\r\nK = \"a b \"\r\n", "P", "K", "a b "},
        {"a lone quote stays", "[P]\r\nK = \"\r\n", "P", "K", "\""},
        {"a quote at one end stays", "[P]\r\nK = \"ab\r\n", "P", "K", "\"ab"},
        {"value at the end of the file", "[P]\r\nK = last", "P", "K", "last"},
        {"LF line ends", "[P]\nA = 1\nK = 2\n", "P", "K", "2"},
        {"empty value", "[P]\r\nK =\r\n", "P", "K", ""},
        {"the first of two sections", "[P]\r\nK = 1\r\n[P]\r\nK = 2\r\n", "P", "K", "1"},
        {"the first of two keys", "[P]\r\nK = 1\r\nK = 2\r\n", "P", "K", "1"},
        {"= inside the value", "[P]\r\nK = a=b\r\n", "P", "K", "a=b"},
        // Not found: the default.
        {"key only a prefix of another", "[P]\r\nKEY2 = 1\r\n", "P", "KEY", "-"},
        {"key in the next section", "[P]\r\nA = 1\r\n[Q]\r\nK = 2\r\n", "P", "K", "-"},
        {"section only a prefix", "[PORTS]\r\nK = 1\r\n", "PORT", "K", "-"},
        {"header without ]", "[P\r\nK = 1\r\n", "P", "K", "-"},
        {"no = after the key", "[P]\r\nK 1\r\n", "P", "K", "-"},
        {"key before any section", "K = 1\r\n[P]\r\n", "P", "K", "-"},
        {"empty file", "", "P", "K", "-"},
    };
    for (const Case& c : cases) {
        Write(c.file);
        EXPECT_EQ(Read(c.section, c.key), c.expected) << c.note;
    }
    EXPECT_TRUE(recorded_.empty());
}

TEST_F(IniValueTest, ReadCutsToTheBuffer) {
    Write("[P]\r\nK = abcdef\r\nQ = \"xy\"\r\n");
    EXPECT_EQ(Read("P", "K", "-", 4), "abc");
    EXPECT_EQ(Read("P", "MISSING", "default", 4), "def");
    EXPECT_EQ(Read("P", "MISSING", nullptr), "");
    // Cut first, then unquoted: the closing quote is cut off, so both stay.
    EXPECT_EQ(Read("P", "Q", "-", 4), "\"xy");
    char out[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(ReadIniValue("P", "K", "-", out, 0, path_.c_str()), 0);
    EXPECT_EQ(out[0], 'x');
    EXPECT_EQ(ReadIniValue("P", "K", "-", nullptr, 10, path_.c_str()), 0);
}

TEST_F(IniValueTest, ReadWithoutAFileGivesTheDefaultAtOnce) {
    char out[32];
    EXPECT_EQ(ReadIniValue("P", "K", "dflt", out, sizeof out, path_.c_str()), 4);
    EXPECT_STREQ(out, "dflt");
    EXPECT_EQ(ReadIniValue("P", "K", "dflt", out, sizeof out, ""), 4);
    EXPECT_EQ(ReadIniValue("P", "K", "dflt", out, sizeof out, folder_.c_str()), 4);
    EXPECT_STREQ(out, "dflt");
    EXPECT_TRUE(recorded_.empty());
}

TEST_F(IniValueTest, ReadWorksBesideAnotherReader) {
    Write("[P]\r\nK = 1\r\n");
    Hold(GENERIC_READ, FILE_SHARE_READ);
    EXPECT_EQ(Read("P", "K"), "1");
    EXPECT_TRUE(recorded_.empty());
}

TEST_F(IniValueTest, ReadRetriesWhileAWriterHoldsTheFile) {
    Write("[P]\r\nK = 1\r\n");
    Hold(GENERIC_READ | GENERIC_WRITE, 0);
    releaseAt_ = 3;
    EXPECT_EQ(Read("P", "K"), "1");
    EXPECT_EQ(recorded_, (std::vector<DWORD>{1, 10, 15}));
}

TEST_F(IniValueTest, ReadGivesUpAfterTheLastPause) {
    Write("[P]\r\nK = 1\r\n");
    Hold(GENERIC_WRITE, FILE_SHARE_READ);  // a writer: our reading open excludes writers
    EXPECT_EQ(Read("P", "K", "gave up"), "gave up");
    EXPECT_EQ(recorded_, kAllPauses);
}

// With the real pauses: another thread lets the file go after a while.
TEST_F(IniValueTest, ReadWaitsForTheFileInRealTime) {
    SetIniRetryPause(nullptr);
    Write("[P]\r\nK = waited\r\n");
    Hold(GENERIC_READ | GENERIC_WRITE, 0);
    std::thread releaser([] {
        Sleep(40);
        Release();
    });
    std::string value = Read("P", "K");
    releaser.join();
    EXPECT_EQ(value, "waited");
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

const std::string kHashes(80, '#');

TEST_F(IniValueTest, WriteCases) {
    struct Case {
        const char* note;
        const char* before;
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    } cases[] = {
        // Replacing keeps the key's spelling, its separator and the rest.
        {"replace", "[P]\r\nbaud  =  9600\r\nX = 1\r\n", "P", "BAUD", "19200",
         "[P]\r\nbaud  =  19200\r\nX = 1\r\n"},
        {"replace with a shorter value", "[P]\r\nK = long value \r\nX = 1", "p", "k", "s", "[P]\r\nK = s\r\nX = 1"},
        {"replace at the end without CR LF", "[P]\r\nK = 1", "P", "K", "22", "[P]\r\nK = 22"},
        {"replace with NULL writes empty", "[P]\r\nK = 1\r\n", "P", "K", nullptr, "[P]\r\nK = \r\n"},
        {"key trimmed for the search", "[P]\r\nK = 1\r\n", "P", "  k ", "2", "[P]\r\nK = 2\r\n"},
        // Inserting goes before the empty line that ends the section's block.
        {"insert before the block's empty line", "[P]\r\nA = 1\r\n\r\n## Q ##\r\n\r\n[Q]\r\nB = 2\r\n", "P", "new",
         "v", "[P]\r\nA = 1\r\nNEW\t\t= v\r\n\r\n## Q ##\r\n\r\n[Q]\r\nB = 2\r\n"},
        {"insert right before the next header", "[P]\r\nA = 1\r\n[Q]\r\n", "P", "K", "v",
         "[P]\r\nA = 1\r\nK\t\t= v\r\n[Q]\r\n"},
        {"insert into the last section", "[P]\r\nA = 1\r\n", "P", "K", "v", "[P]\r\nA = 1\r\nK\t\t= v\r\n"},
        {"insert after a last line without CR LF", "[P]\r\nA = 1", "P", "K", "v", "[P]\r\nA = 1\r\nK\t\t= v\r\n"},
        {"insert under a header at the end", "[P]", "P", "K", "v", "[P]\r\nK\t\t= v\r\n"},
        {"insert into a section with an empty line at once", "[P]\r\n\r\nA = 1\r\n", "P", "K", "v",
         "[P]\r\nK\t\t= v\r\n\r\nA = 1\r\n"},
        {"not the key of the next section", "[P]\r\n[Q]\r\nK = 1\r\n", "P", "K", "v", "[P]\r\nK\t\t= v\r\n[Q]\r\nK = 1\r\n"},
        // Separators of new lines by key length.
        {"key of 7", "[P]\r\n", "P", "ABCDEFG", "v", "[P]\r\nABCDEFG\t\t= v\r\n"},
        {"key of 8", "[P]\r\n", "P", "ABCDEFGH", "v", "[P]\r\nABCDEFGH\t= v\r\n"},
        {"key of 15", "[P]\r\n", "P", "ABCDEFGHIJKLMNO", "v", "[P]\r\nABCDEFGHIJKLMNO\t= v\r\n"},
        {"key of 16", "[P]\r\n", "P", "ABCDEFGHIJKLMNOP", "v", "[P]\r\nABCDEFGHIJKLMNOP= v\r\n"},
        // New sections at the end of the file.
        {"new section", "[P]\r\nA = 1\r\n", "Transmit", "Delay", "5",
         "[P]\r\nA = 1\r\n\r\n## TRANSMIT #" + kHashes + "\r\n\r\n[TRANSMIT]\r\nDELAY\t\t= 5\r\n"},
        {"new section after a last line without CR LF", "[P]\r\nA = 1", "Q", "K", "v",
         "[P]\r\nA = 1\r\n## Q #" + kHashes + "\r\n\r\n[Q]\r\nK\t\t= v\r\n"},
        {"new section in an empty file", "", "Q", "K", "", "\r\n## Q #" + kHashes + "\r\n\r\n[Q]\r\nK\t\t= \r\n"},
    };
    for (const Case& c : cases) {
        Write(c.before);
        EXPECT_EQ(WriteIniValue(c.section, c.key, c.value, path_.c_str(), false), 0) << c.note;
        EXPECT_EQ(Content(), c.after) << c.note;
    }
    EXPECT_TRUE(recorded_.empty());
}

TEST_F(IniValueTest, WriteCreatesAMissingFile) {
    EXPECT_EQ(WriteIniValue("P", "k", "v", path_.c_str(), false), 0);
    EXPECT_EQ(Content(), "\r\n## P #" + kHashes + "\r\n\r\n[P]\r\nK\t\t= v\r\n");
    EXPECT_EQ(Read("P", "K"), "v");
}

TEST_F(IniValueTest, WriteKeepsEveryOtherByte) {
    const char raw[] = "[P]\r\nA = 1\r\nBIN = x\0y\r\n\xFF\xFE\r\nK = old\r\n[Q]\r\nZ = 9";
    const std::string before(raw, sizeof raw - 1);
    Write(before);
    EXPECT_EQ(WriteIniValue("P", "K", "new", path_.c_str(), false), 0);
    std::string expected = before;
    expected.replace(expected.find("old"), 3, "new");
    EXPECT_EQ(Content(), expected);
}

TEST_F(IniValueTest, WrittenValuesReadBack) {
    EXPECT_EQ(WriteIniValue("PORT", "BAUD", "9600", path_.c_str(), false), 0);
    EXPECT_EQ(WriteIniValue("PORT", "PARITY", "N", path_.c_str(), false), 0);
    EXPECT_EQ(WriteIniValue("RECEIVE", "TIMEOUT", "30", path_.c_str(), false), 0);
    EXPECT_EQ(WriteIniValue("port", "baud", "19200", path_.c_str(), false), 0);
    EXPECT_EQ(Read("PORT", "BAUD"), "19200");
    EXPECT_EQ(Read("PORT", "PARITY"), "N");
    EXPECT_EQ(Read("RECEIVE", "TIMEOUT"), "30");
}

TEST_F(IniValueTest, WriteRefuses) {
    const std::string before = "[P]\r\nK = 1\r\n";
    const std::string longKey(124, 'K'), longSection(128, 'S');
    struct Case {
        const char* why;
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"no section", nullptr, "K", "v"},
        {"no key", "P", nullptr, "v"},
        {"a key of blanks only", "P", "   ", "v"},
        {"a key over 123 characters would be cut", "P", longKey.c_str(), "v"},
        {"a section over 127 characters would be cut", longSection.c_str(), "K", "v"},
        {"CR LF in the value would add a line", "P", "K", "1\r\n[Q]"},
        {"LF in the key", "P", "K\nX", "v"},
        {"CR in the section", "P\r", "K", "v"},
        {"a NULL value for a new section", "Q", "K", nullptr},
    };
    for (const Case& c : cases) {
        Write(before);
        EXPECT_EQ(WriteIniValue(c.section, c.key, c.value, path_.c_str(), false), 1) << c.why;
        EXPECT_EQ(Content(), before) << c.why;
    }
    EXPECT_EQ(WriteIniValue("P", "K", "v", "", false), 1);
    EXPECT_EQ(WriteIniValue("P", "K", "v", nullptr, false), 1);
    EXPECT_EQ(WriteIniValue("P", "K", "v", folder_.c_str(), false), 1);
    DeleteFileA(path_.c_str());
    EXPECT_EQ(WriteIniValue("P", "K", nullptr, path_.c_str(), false), 1);
    EXPECT_EQ(Content(), "<missing>") << "a NULL value creates no file";
}

TEST_F(IniValueTest, WriteRetriesWhileAnotherHandleHoldsTheFile) {
    Write("[P]\r\nK = 1\r\n");
    Hold(GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);  // even a reader: the writer shares nothing
    releaseAt_ = 2;
    EXPECT_EQ(WriteIniValue("P", "K", "2", path_.c_str(), false), 0);
    EXPECT_EQ(recorded_, (std::vector<DWORD>{1, 10}));
    EXPECT_EQ(Content(), "[P]\r\nK = 2\r\n");
}

TEST_F(IniValueTest, WriteGivesUpAfterTheLastPause) {
    Write("[P]\r\nK = 1\r\n");
    Hold(GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    EXPECT_EQ(WriteIniValue("P", "K", "2", path_.c_str(), false), 1);
    EXPECT_EQ(recorded_, kAllPauses);
    Release();
    EXPECT_EQ(Content(), "[P]\r\nK = 1\r\n");
}

TEST_F(IniValueTest, WriteWithNoRetryGivesUpAtOnce) {
    Write("[P]\r\nK = 1\r\n");
    Hold(GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    EXPECT_EQ(WriteIniValue("P", "K", "2", path_.c_str(), true), 1);
    EXPECT_TRUE(recorded_.empty());
    Release();
    EXPECT_EQ(WriteIniValue("P", "K", "2", path_.c_str(), true), 0);
    EXPECT_EQ(Content(), "[P]\r\nK = 2\r\n");
}

// Two threads writing different keys of one file at once: the exclusive
// hold from read to write loses neither.
TEST_F(IniValueTest, ConcurrentWritersLoseNoValue) {
    SetIniRetryPause(nullptr);
    Write("[P]\r\n");
    std::atomic<int> failures{0};
    auto writer = [&](const char* prefix) {
        for (int i = 0; i < 15; ++i) {
            std::string key = std::string(prefix) + std::to_string(i);
            if (WriteIniValue("P", key.c_str(), "v", path_.c_str(), false) != 0) ++failures;
        }
    };
    std::thread a(writer, "A"), b(writer, "B");
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
    for (const char* prefix : {"A", "B"})
        for (int i = 0; i < 15; ++i) {
            std::string key = std::string(prefix) + std::to_string(i);
            EXPECT_EQ(Read("P", key.c_str()), "v") << key;
        }
}

}  // namespace
