// The engine outside a transfer: the port's defaults, the port name, the cancel.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "host/PluginHost.h"
#include "serial/StdSerial.h"
#include "support/SimPort.h"
#include "support/EngineProbe.h"
#include "system/Owned.h"

namespace {

std::string WriteSettings(const std::string& body) {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    static int counter = 0;
    const std::string path = std::string(folder) + "didoviri-std-" + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(++counter) + ".ini";
    OwnedFile h(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD n = 0;
    WriteFile(h.get(), body.data(), static_cast<DWORD>(body.size()), &n, nullptr);
    h.reset();
    return path;
}

TEST(StdSerial, IsDoneOnlyAfterACancel) {
    HostRecord record;
    StdSerial engine(record.get());
    EXPECT_EQ(engine.record, record.get());
    EXPECT_FALSE(engine.IsDone());
    engine.OnCancel();
    EXPECT_TRUE(engine.IsDone());
}

TEST(StdSerial, PortNameComesFromComport) {
    struct Row {
        const char* name;
        std::string settings;  // "" = no file at all
        const char* device;
    };
    const Row rows[] = {
        {"named port", "[STANDARDSERIAL]\r\nCOMPORT=COM7\r\n", "\\\\.\\COM7"},
        {"key missing", "[STANDARDSERIAL]\r\nBAUDRATE=9600\r\n", "\\\\.\\"},
        {"section missing", "[OTHER]\r\nCOMPORT=COM7\r\n", "\\\\.\\"},
        {"no settings file", "", "\\\\.\\"},
        // A cut name would name another port: none at all.
        {"name too long", "[STANDARDSERIAL]\r\nCOMPORT=" + std::string(100, '7') + "\r\n", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = row.settings.empty() ? std::string() : WriteSettings(row.settings);
        HostRecord record;
        StdSerial engine(record.get());
        engine.LoadSettings("STANDARDSERIAL", path.c_str());
        EXPECT_STREQ(engine.deviceName, row.device);
        if (!path.empty()) DeleteFileA(path.c_str());
    }
}

// In a mode that neither sends nor receives the engine moves no data: it
// opens the port with the defaults, waits, and ends on the cancel.
TEST(StdSerial, RunsWithThePortDefaultsUntilCancelled) {
    SimPort sim;
    HostRecord record;
    StdSerial engine(record.get());
    ASSERT_TRUE(engine.SetPortName("COM9"));
    ASSERT_EQ(engine.Open(), 0);
    EXPECT_EQ(sim.InQueue(), 4096u);
    EXPECT_EQ(sim.Dcb().BaudRate, 9600u);
    Sleep(50);
    EXPECT_FALSE(engine.threadEnded);
    EXPECT_TRUE(engine.StopThread(2000));
    EXPECT_TRUE(EngineProbe::done(engine));
    EXPECT_TRUE(engine.Close());
    EXPECT_TRUE(sim.Calls("ReadFile").empty());
    EXPECT_TRUE(sim.Calls("WriteFile").empty());
    EXPECT_EQ(sim.MachineReceived(), "");
}

// The engine's clock gives the seconds of time(), read without the C library.
TEST(StdSerial, ClockGivesTheSecondsOfTime) {
    const __time64_t before = _time64(nullptr);
    const int64_t now = StdSerial::Now();
    const __time64_t after = _time64(nullptr);
    EXPECT_GE(now, static_cast<int64_t>(before));
    EXPECT_LE(now, static_cast<int64_t>(after));
}

}  // namespace
