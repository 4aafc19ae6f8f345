// ProtocolRun reads the transfer settings before it opens the port.
#include <gtest/gtest.h>

#include <string>

#include "config/GIniFile.h"
#include "host/PluginHost.h"
#include "serial/RunResults.h"
#include "system/Owned.h"
#include "system/TempFolder.h"

namespace {

// Runs sends through the DLL with different settings files and then compares what is on disk with
// what was written there. RunOnce makes the run and the stop; the port fails to open, so what
// changes in the file comes from reading the settings. SetUp must have passed DllInit before a
// test calls RunOnce.
class ProtocolRunSettings : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.Load()) << "error " << host.LastError();
        ASSERT_EQ(host.DllInit(host.catalog.Table()), 0);
    }
    // Runs a send with the settings file at path; the port never opens.
    void RunOnce(const std::string& path) {
        HostRecord record;
        record->mode = 1;
        strcpy(record->settingsPath, path.c_str());
        EXPECT_EQ(host.ProtocolRun(record.get()), kOpenPortFailed);
        // The failed run leaves its engine in the record, so the stop is needed even though
        // nothing was sent.
        EXPECT_EQ(host.ProtocolStop(record.get()), 0);
    }
    PluginHost host;
    TempFolder folder;
};

TEST_F(ProtocolRunSettings, FirstRunCompletesTheSettingsFile) {
    const std::string path =
        folder.Write("host.ini", "[STANDARDSERIAL]\r\nCOMPORT = COM249\r\nBAUDRATE = 4800\r\nDATABITS = 12\r\n");
    RunOnce(path);
    GIniFile ini(path.c_str());
    GIniFile::KeyMap keys = ini.GetSection("STANDARDSERIAL");
    // The file named three keys, so 37 were added.
    EXPECT_EQ(keys.size(), 40u);
    EXPECT_EQ(keys["COMPORT"], "COM249");
    EXPECT_EQ(keys["BAUDRATE"], "4800");
    EXPECT_EQ(keys["DATABITS"], "8") << "clamped and written back";
    EXPECT_EQ(keys["TRAN_STRIP0"], "Yes");
    EXPECT_EQ(keys["RECV_TIMEOUT"], "5000");
    EXPECT_EQ(ini.GetSection("INFO")["ISOKUMA"], "No");
    // A second run finds nothing to add.
    const std::string first = TempFolder::Read(path);
    RunOnce(path);
    EXPECT_EQ(TempFolder::Read(path), first);
}

TEST_F(ProtocolRunSettings, UnreadableSettingsFileIsNotWritten) {
    const std::string body = "[STANDARDSERIAL]\r\nCOMPORT = COM249\r\n";
    const std::string path = folder.Write("held.ini", body);
    // Sharing only deletion makes every other open for reading or writing fail while the holder
    // lives, so the run can't read the file.
    OwnedFile holder(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder.valid());
    RunOnce(path);
    // The holder must go first, or the read below would be refused by the same share mode.
    holder.reset();
    EXPECT_EQ(TempFolder::Read(path), body);
}

// A file that is no settings file, named by mistake, is read as a file
// that cannot be read: every key at its default, and not a byte written.
TEST_F(ProtocolRunSettings, FileThatIsNoSettingsFileIsLeftByteForByte) {
    std::string random;
    uint32_t x = 12345;
    for (int i = 0; i < 4096; ++i) {
        // Unsigned arithmetic wraps at 32 bits, and the fixed seed gives the same bytes on each
        // run. The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        x = x * 1103515245u + 12345u;
        random += static_cast<char>(x >> 24);
    }
    std::string randomText;  // random printable bytes, no NUL
    // The remainder 0 to 89 added to the space gives codes 32 to 121, so no line end can occur
    // either.
    for (char c : random) randomText += static_cast<char>(' ' + (static_cast<unsigned char>(c) % 90));
    struct Row {
        const char* name;
        std::string bytes;
    };
    // The rows with NUL bytes pass their length (20 and 35), since a string built from the bare
    // literal would stop at the first NUL. The digit 1 is written \x31 because \0 followed by 1
    // would be read as one octal escape.
    const Row rows[] = {
        {"an NC program", "%\r\nO1234 (BRACKET)\r\nN10 G90 G54\r\nN20 G01 X10. Y5. F200\r\nM30\r\n%\r\n"},
        {"UTF-16 settings", std::string("\xFF\xFE[\0S\0T\0]\0\r\0\n\0C\0=\0\x31\0", 20)},
        {"settings with a NUL byte", std::string("[STANDARDSERIAL]\r\nCOMPORT=COM249\0\r\n", 35)},
        {"random bytes", random},
        {"random text without a section", randomText},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = folder.Write("wrong.ini", row.bytes);
        RunOnce(path);
        EXPECT_TRUE(TempFolder::Read(path) == row.bytes);
        EXPECT_FALSE(TempFolder::Exists(path + ".new"));
    }
}

// Empty files are completed; a UTF-8 byte-order mark is read past and kept.
TEST_F(ProtocolRunSettings, EmptyFilesAndFilesWithAUtf8MarkAreCompleted) {
    const std::string mark = "\xEF\xBB\xBF";
    struct Row {
        const char* name;
        std::string bytes;
        bool marked;
    };
    const Row rows[] = {
        {"empty", "", false},
        {"blank lines", "\r\n\r\n", false},
        {"UTF-8 mark", mark + "[STANDARDSERIAL]\r\nCOMPORT = COM249\r\nBAUDRATE = 4800\r\n", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = folder.Write("host.ini", row.bytes);
        RunOnce(path);
        const std::string after = TempFolder::Read(path);
        // Checks both ways: the mark must survive where it was, and none may appear in the other
        // files. An empty result compares unequal and does not throw.
        EXPECT_EQ(after.compare(0, 3, mark) == 0, row.marked);
        GIniFile ini(path.c_str());
        GIniFile::KeyMap keys = ini.GetSection("STANDARDSERIAL");
        EXPECT_EQ(keys.size(), 40u);
        if (row.marked) {
            EXPECT_EQ(keys["BAUDRATE"], "4800");
        }
    }
}

}  // namespace
