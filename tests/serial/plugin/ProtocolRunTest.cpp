// ProtocolRun and ProtocolStop of the shipped DLL on a real line.
#include <gtest/gtest.h>

#include <string>

#include "host/PluginHost.h"
#include "serial/RunResults.h"
#include "support/PtyRig.h"
#include "system/Owned.h"

namespace {

// A settings file naming the port, removed again at the end.
class SettingsFile {
public:
    explicit SettingsFile(const std::string& body) {
        char folder[MAX_PATH];
        GetTempPathA(MAX_PATH, folder);
        static int counter = 0;
        path_ = std::string(folder) + "didoviri-run-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(++counter) + ".ini";
        OwnedFile h(CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD n = 0;
        WriteFile(h.get(), body.data(), static_cast<DWORD>(body.size()), &n, nullptr);
    }
    ~SettingsFile() { DeleteFileA(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

class ProtocolRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.Load()) << "error " << host.LastError();
        ASSERT_EQ(host.DllInit(host.catalog.Table()), 0);
    }
    void Prepare(HostRecord& record, int mode, const SettingsFile& settings) {
        record->mode = mode;
        strcpy(record->settingsPath, settings.path().c_str());
    }
    PluginHost host;
};

// Modes other than 1 to 4 open no file and send nothing; the thread runs
// until ProtocolStop.
TEST_F(ProtocolRunTest, ThreadRunsUntilProtocolStop) {
    PtyRig rig;
    ASSERT_TRUE(rig.ok()) << rig.error();
    SettingsFile settings("[STANDARDSERIAL]\r\nCOMPORT=" + rig.portName() + "\r\n");
    HostRecord record;
    Prepare(record, 7, settings);
    ASSERT_EQ(host.ProtocolRun(record.get()), 0);
    EXPECT_NE(record->engine, nullptr);
    EXPECT_EQ(rig.MachineRead(1, 300), "");
    EXPECT_EQ(record->status, 0);
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(host.ProtocolStop(record.get()), 0);
    EXPECT_LT(GetTickCount64() - start, 1000u);
    EXPECT_EQ(record->engine, nullptr);
    // The port was closed: it opens again.
    const std::string device = "\\\\.\\" + rig.portName();
    OwnedFile port(CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OVERLAPPED, nullptr));
    EXPECT_TRUE(port.valid());
}

// A failed open started no thread: ProtocolStop must not wait for one.
TEST_F(ProtocolRunTest, PortThatDoesNotOpenGives313AndStopsAtOnce) {
    struct Row {
        const char* name;
        std::string settings;
    };
    const Row rows[] = {
        {"unmapped port", "[STANDARDSERIAL]\r\nCOMPORT=COM249\r\n"},
        {"no port named", "[STANDARDSERIAL]\r\nBAUDRATE=9600\r\n"},
        {"port name longer than a device name", "[STANDARDSERIAL]\r\nCOMPORT=" + std::string(120, 'C') + "\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SettingsFile settings(row.settings);
        HostRecord record;
        Prepare(record, 1, settings);
        EXPECT_EQ(host.ProtocolRun(record.get()), kOpenPortFailed);
        EXPECT_NE(record->engine, nullptr);  // kept for ProtocolStop to free
        const ULONGLONG start = GetTickCount64();
        EXPECT_EQ(host.ProtocolStop(record.get()), 0);
        EXPECT_LT(GetTickCount64() - start, 100u);
        EXPECT_EQ(record->engine, nullptr);
    }
}

}  // namespace
