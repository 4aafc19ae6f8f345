// ProtocolRun reads the transfer settings before it opens the port.
#include <gtest/gtest.h>

#include <string>

#include "config/GIniFile.h"
#include "host/PluginHost.h"
#include "serial/RunResults.h"
#include "system/TempFolder.h"

namespace {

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
    HANDLE holder = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    RunOnce(path);
    CloseHandle(holder);
    EXPECT_EQ(TempFolder::Read(path), body);
}

}  // namespace
