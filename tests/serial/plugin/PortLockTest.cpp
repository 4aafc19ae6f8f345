// One transfer per port through the shipped DLL: a second transfer on a
// busy port is refused as Windows refuses a second open (under wine the
// second open would succeed and abort the first transfer's read), while
// transfers on two ports run side by side.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "host/PluginHost.h"
#include "support/PtyRig.h"
#include "system/TempFolder.h"

namespace {

constexpr DWORD kLimitMs = 20000;

std::string Program(const std::string& name, size_t size) {
    std::string program = "%\r\n" + name + "\r\n";
    for (int n = 1; program.size() < size; ++n) program += "N" + std::to_string(n) + " G01 X" + std::to_string(n % 97) + ".5\r\n";
    return program + "M30\r\n%\r\n";
}

class PortLock : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.Load()) << "error " << host.LastError();
        ASSERT_EQ(host.DllInit(host.catalog.Table()), 0);
    }
    // Starts a send (mode 1) or a reception (mode 2) on port; ProtocolRun's result.
    int Start(HostRecord& record, int mode, const std::string& port, const std::string& program, const std::string& tag) {
        const std::string ini =
            folder.Write(tag + ".ini", "[STANDARDSERIAL]\r\nCOMPORT=" + port + "\r\nTRAN_CRLF=13,10\r\n");
        record->mode = mode;
        strcpy(record->transferPath, (mode == 1 ? folder.Write(tag + ".nc", program) : folder.Sub(tag + ".nc")).c_str());
        strcpy(record->settingsPath, ini.c_str());
        return host.ProtocolRun(record.get());
    }
    bool WaitForStatus(HostRecord& record) {
        return host.PumpUntil([&] { return record->status != 0; }, kLimitMs);
    }
    PluginHost host;
    TempFolder folder;
};

TEST_F(PortLock, SecondTransferOnABusyPortIsRefused) {
    PtyRig rig;
    ASSERT_TRUE(rig.ok()) << rig.error();
    // Larger than the pty holds: the send is still under way while the
    // machine does not read.
    const std::string program = Program("O1", 200 * 1024);
    HostRecord first;
    ASSERT_EQ(Start(first, 1, rig.portName(), program, "first"), 0);
    Sleep(200);
    std::string port = rig.portName();
    for (char& c : port) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        HostRecord second;
        EXPECT_EQ(Start(second, mode, port, Program("O2", 100), "second"), 313);
        EXPECT_EQ(host.ProtocolStop(second.get()), 0);
    }
    EXPECT_FALSE(TempFolder::Exists(folder.Sub("second.nc.tmp")));
    const std::string got = rig.MachineRead(program.size(), kLimitMs);
    EXPECT_TRUE(got == program) << "got " << got.size() << " of " << program.size() << " bytes";
    ASSERT_TRUE(WaitForStatus(first));
    EXPECT_EQ(first->status, 0x1800000);
    EXPECT_EQ(host.ProtocolStop(first.get()), 0);
    // ProtocolStop let the port go, and so did the refused runs.
    HostRecord third;
    ASSERT_EQ(Start(third, 1, rig.portName(), "N3\r\n", "third"), 0);
    EXPECT_EQ(rig.MachineRead(4, kLimitMs), "N3\r\n");
    ASSERT_TRUE(WaitForStatus(third));
    EXPECT_EQ(host.ProtocolStop(third.get()), 0);
}

TEST_F(PortLock, PortThatDidNotOpenIsLetGo) {
    HostRecord record;
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Start(record, 1, "COM249", "N1\r\n", "unmapped"), 313);
        EXPECT_EQ(host.ProtocolStop(record.get()), 0);
    }
    // A run that failed after the port opened (no program) lets it go too.
    PtyRig rig;
    ASSERT_TRUE(rig.ok()) << rig.error();
    HostRecord failed;
    const std::string ini = folder.Write("f.ini", "[STANDARDSERIAL]\r\nCOMPORT=" + rig.portName() + "\r\n");
    failed->mode = 1;
    strcpy(failed->transferPath, folder.Sub("missing.nc").c_str());
    strcpy(failed->settingsPath, ini.c_str());
    EXPECT_EQ(host.ProtocolRun(failed.get()), 13);
    EXPECT_EQ(host.ProtocolStop(failed.get()), 0);
    HostRecord next;
    ASSERT_EQ(Start(next, 1, rig.portName(), "N1\r\n", "next"), 0);
    EXPECT_EQ(rig.MachineRead(4, kLimitMs), "N1\r\n");
    ASSERT_TRUE(WaitForStatus(next));
    EXPECT_EQ(host.ProtocolStop(next.get()), 0);
}

TEST_F(PortLock, TwoPortsAtOnce) {
    PtyRig rigA, rigB;
    ASSERT_TRUE(rigA.ok()) << rigA.error();
    ASSERT_TRUE(rigB.ok()) << rigB.error();
    const std::string programA = Program("O10", 150 * 1024), programB = Program("O20", 120 * 1024);
    HostRecord a, b;
    ASSERT_EQ(Start(a, 1, rigA.portName(), programA, "a"), 0);
    ASSERT_EQ(Start(b, 1, rigB.portName(), programB, "b"), 0);
    std::string gotA, gotB;
    std::thread readA([&] { gotA = rigA.MachineRead(programA.size(), kLimitMs); });
    std::thread readB([&] { gotB = rigB.MachineRead(programB.size(), kLimitMs); });
    const bool ended = host.PumpUntil([&] { return a->status != 0 && b->status != 0; }, kLimitMs);
    readA.join();
    readB.join();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(gotA == programA) << "got " << gotA.size() << " of " << programA.size() << " bytes";
    EXPECT_TRUE(gotB == programB) << "got " << gotB.size() << " of " << programB.size() << " bytes";
    EXPECT_EQ(a->status, 0x1800000);
    EXPECT_EQ(b->status, 0x1800000);
    EXPECT_EQ(host.ProtocolStop(a.get()), 0);
    EXPECT_EQ(host.ProtocolStop(b.get()), 0);
}

}  // namespace
