// Whole sends through the shipped DLL and the stand-in host on a real line:
// a wine COM port on a socat pty pair, the machine's side read raw.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "host/PluginHost.h"
#include "serial/RunResults.h"
#include "support/PtyRig.h"
#include "system/TempFolder.h"

namespace {

constexpr DWORD kEndLimitMs = 10000;

// "N1 G01 X..." lines up to about size bytes, each ending in CR LF; long
// lines are five-axis moves with a comment (about 120 bytes).
std::string Program(size_t size, bool longLines = false) {
    std::string program = "%\r\nO1234 (TEST PROGRAM)\r\n";
    for (int n = 1; program.size() < size; ++n) {
        program += "N" + std::to_string(n) + " G01 X" + std::to_string(n % 997) + ".125 Y-" +
                   std::to_string(n % 89) + ".5";
        if (longLines)
            program += " Z" + std::to_string(n % 13) + ".25 A" + std::to_string(n % 360) + ".5 B-" +
                       std::to_string(n % 90) + ".75 (ROUGHING PASS " + std::to_string(n % 5) +
                       " OF 5, STOCK 0.5MM, TOOL T12 D10 FLAT)";
        program += " F" + std::to_string(100 + n % 7) + "\r\n";
    }
    return program + "M30\r\n%\r\n";
}

class SendPty : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.Load()) << "error " << host.LastError();
        ASSERT_EQ(host.DllInit(host.catalog.Table()), 0);
        ASSERT_TRUE(rig.ok()) << rig.error();
    }
    void TearDown() override {
        if (record->engine != nullptr) host.ProtocolStop(record.get());
    }

    // Starts sending program with CR LF line ends and the extra settings
    // lines; ProtocolRun's result.
    int Send(const std::string& program, const std::string& settings, int startLine = -1, int endLine = -1) {
        const std::string ini = folder.Write("settings.ini", "[STANDARDSERIAL]\r\nCOMPORT=" + rig.portName() +
                                                                  "\r\nTRAN_CRLF=13,10\r\n" + settings);
        const std::string nc = folder.Write("program.nc", program);
        record->mode = 1;
        strcpy(record->transferPath, nc.c_str());
        strcpy(record->settingsPath, ini.c_str());
        record->notifyWnd = host.Window();
        record->progress = 1;
        record->startLine = startLine;
        record->endLine = endLine;
        return host.ProtocolRun(record.get());
    }
    // Pumps the host's messages until the status is set.
    bool WaitForStatus(DWORD ms = kEndLimitMs) {
        return host.PumpUntil([&] { return record->status != 0; }, ms);
    }
    std::string MonitorSent() {
        std::string sent;
        for (const HostRecord::MonitorEntry& e : record.DrainMonitor())
            if (e.kind == 0xED01) sent += e.data;
        return sent;
    }
    int Stop() { return host.ProtocolStop(record.get()); }

    PluginHost host;
    PtyRig rig;
    TempFolder folder;
    HostRecord record;
};

TEST_F(SendPty, ProgramArrivesByteForByte) {
    // Every byte but the line breaks and the 0 that TRAN_STRIP0 takes out.
    std::string all;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n') all += static_cast<char>(b);
    const std::string program = "%\r\n" + all + "\r\nN1 G01 X1\r\n\r\nN2\tM30\nlast";
    ASSERT_EQ(Send(program, "TRAN_FEEDSTART=18,0,0\r\nTRAN_FEEDEND=20\r\n"), 0);
    const std::string expected =
        std::string("\x12\0\0", 3) + "%\r\n" + all + "\r\nN1 G01 X1\r\n\r\nN2\tM30\r\nlast\r\n\x14";
    EXPECT_EQ(rig.MachineRead(expected.size(), kEndLimitMs), expected);
    ASSERT_TRUE(WaitForStatus());
    EXPECT_EQ(record->status, 0x1800000);
    EXPECT_EQ(record->percent, 100);
    EXPECT_EQ(record->payloadBytes, static_cast<int>(expected.size()));
    EXPECT_EQ(record->rawSent, static_cast<int>(expected.size()));
    EXPECT_EQ(record->lines, 8);  // the feeds, six lines
    EXPECT_EQ(MonitorSent(), expected);
    // The post follows the status.
    EXPECT_TRUE(host.PumpUntil([&] { return host.ChangeNotices() >= 1; }, 1000));
    EXPECT_EQ(Stop(), 0);
    EXPECT_EQ(record->engine, nullptr);
    // Nothing more came after the end.
    EXPECT_EQ(rig.MachineRead(1, 50), "");
}

TEST_F(SendPty, StartAndEndLinesAndTriggers) {
    struct Row {
        const char* name;
        std::string program;
        std::string settings;
        int startLine;
        int endLine;
        std::string expected;
    };
    const Row rows[] = {
        {"start line 2, end line 4", "L1\r\nL2\r\nL3\r\nL4\r\nL5\r\nL6\r\n", "", 2, 4, "L3\r\nL4\r\nL5\r\n"},
        {"start trigger across a line end, end trigger", "N0 O\r\n1 N1\r\nN2\r\nM30\r\nN3\r\n",
         "TRAN_STARTTRIG=79,49\r\nTRAN_ENDTRIG=77,51,48\r\nTRAN_FEEDEND=37\r\n", -1, -1, "1 N1\r\nN2\r\n%"},
        {"end trigger %: the first % line is sent", "%\r\nN1\r\n%\r\nN2\r\n", "TRAN_ENDTRIG=37\r\n", -1, -1,
         "%\r\nN1\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        record->status = 0;
        ASSERT_EQ(Send(row.program, row.settings, row.startLine, row.endLine), 0);
        EXPECT_EQ(rig.MachineRead(row.expected.size(), kEndLimitMs), row.expected);
        ASSERT_TRUE(WaitForStatus());
        EXPECT_EQ(record->status, 0x1800000);
        EXPECT_EQ(Stop(), 0);
        EXPECT_EQ(rig.MachineRead(1, 50), "");
    }
}

TEST_F(SendPty, StartTriggerNotInTheFile) {
    EXPECT_EQ(Send("N1\r\nN2\r\n", "TRAN_STARTTRIG=79,57\r\n"), kStartNotFound);
    EXPECT_EQ(Stop(), 0);
    EXPECT_EQ(rig.MachineRead(1, 50), "");
}

// The machine stops the flow with XOFF and lets it go on with XON: every
// byte arrives, none twice, and nothing while it is held.
TEST_F(SendPty, XonXoffFlowWithAMachineThatPauses) {
    const std::string program = Program(64 * 1024);
    ASSERT_EQ(Send(program, "FLOWCONTROL=SOFTWARE\r\n"), 0);
    ASSERT_TRUE(rig.MachineWrite("\x13"));
    // What was on its way before the XOFF took hold.
    std::string got = rig.MachineRead(program.size(), 200);
    ASSERT_LT(got.size(), program.size());
    EXPECT_EQ(rig.MachineRead(1, 300), "");
    EXPECT_EQ(record->status, 0);
    ASSERT_TRUE(rig.MachineWrite("\x11"));
    got += rig.MachineRead(program.size() - got.size(), kEndLimitMs);
    EXPECT_TRUE(got == program) << "got " << got.size() << " of " << program.size() << " bytes";
    ASSERT_TRUE(WaitForStatus());
    EXPECT_EQ(record->status, 0x1800000);
    // The port took the XOFF and XON out of the data: no payload.
    EXPECT_EQ(record->rawReceived, 0);
    EXPECT_EQ(Stop(), 0);
}

// Nothing goes out before the machine's XON, and that XON is no byte
// toward the break count.
TEST_F(SendPty, WaitForXon) {
    const std::string program = "%\r\nN1\r\nN2\r\n%\r\n";
    ASSERT_EQ(Send(program, "FLOWCONTROL=SOFTWARE\r\nTRAN_WAITFORXON=Yes\r\nTRAN_BREAKCOUNT=1\r\n"), 0);
    EXPECT_EQ(rig.MachineRead(1, 300), "");
    EXPECT_EQ(record->status, 0);
    ASSERT_TRUE(rig.MachineWrite("\x11"));
    EXPECT_EQ(rig.MachineRead(program.size(), kEndLimitMs), program);
    ASSERT_TRUE(WaitForStatus());
    EXPECT_EQ(record->status, 0x1800000);
    EXPECT_EQ(record->rawReceived, 1);
    EXPECT_EQ(Stop(), 0);
}

TEST_F(SendPty, BreakCountStopsTheSend) {
    const std::string program = Program(4000);
    ASSERT_EQ(Send(program, "TRAN_BREAKCOUNT=3\r\nTRAN_DELAYLINES=20\r\n"), 0);
    std::string got = rig.MachineRead(10, kEndLimitMs);
    ASSERT_GE(got.size(), 10u);
    ASSERT_TRUE(rig.MachineWrite("ab"));
    EXPECT_FALSE(WaitForStatus(300));
    ASSERT_TRUE(rig.MachineWrite("c"));
    ASSERT_TRUE(WaitForStatus());
    EXPECT_EQ(record->status, 0x1200000);
    EXPECT_EQ(record->rawReceived, 3);
    EXPECT_EQ(Stop(), 0);
    got += rig.MachineRead(program.size(), 100);
    EXPECT_LT(got.size(), program.size());
    EXPECT_EQ(got, program.substr(0, got.size()));
}

// A machine that never lets the send begin: the transmit time-out ends it.
TEST_F(SendPty, TransmitTimeOut) {
    ASSERT_EQ(Send("N1\r\n", "FLOWCONTROL=SOFTWARE\r\nTRAN_WAITFORXON=Yes\r\nTRAN_TIMEOUT=1\r\n"), 0);
    ASSERT_TRUE(WaitForStatus());
    EXPECT_EQ(record->status, 0x1400000);
    EXPECT_EQ(Stop(), 0);
    EXPECT_EQ(rig.MachineRead(1, 50), "");
}

TEST_F(SendPty, CancelMidTransfer) {
    const std::string program = Program(8000);
    ASSERT_EQ(Send(program, "TRAN_DELAYLINES=10\r\n"), 0);
    std::string got = rig.MachineRead(100, kEndLimitMs);
    ASSERT_GE(got.size(), 100u);
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(Stop(), 0);
    EXPECT_LT(GetTickCount64() - start, 1500u);
    EXPECT_EQ(record->engine, nullptr);
    EXPECT_EQ(record->status, 0);
    got += rig.MachineRead(program.size(), 100);
    EXPECT_LT(got.size(), program.size());
    EXPECT_EQ(got, program.substr(0, got.size()));
}

// A machine that reads at its own pace (about 100 KB/s), stops the flow
// with XOFF now and then, and holds one XOFF across the end of the program
// and the close of the port: what is still on its way when the send ends
// (up to the pty's 29 KB) arrives all the same. Programs from below the
// pty's buffer to four times it.
TEST_F(SendPty, SlowMachineGetsTheEndOfTheProgram) {
    for (const size_t size : {16u * 1024, 40u * 1024, 120u * 1024}) {
        SCOPED_TRACE(size);
        record->status = 0;
        const std::string program = Program(size);
        ASSERT_EQ(Send(program, "FLOWCONTROL=SOFTWARE\r\n"), 0);
        std::atomic<bool> finished{false}, heldAtEnd{false}, stopped{false};
        std::string got;
        std::thread machine([&] {
            bool pausedOnce = false;
            const ULONGLONG limit = GetTickCount64() + 30000;
            while (got.size() < program.size() && GetTickCount64() < limit) {
                if (!pausedOnce && got.size() > program.size() / 3) {
                    rig.MachineWrite("\x13");
                    Sleep(300);
                    rig.MachineWrite("\x11");
                    pausedOnce = true;
                }
                if (finished && !heldAtEnd) {
                    rig.MachineWrite("\x13");
                    heldAtEnd = true;
                    while (!stopped && GetTickCount64() < limit) Sleep(5);
                    Sleep(200);
                    rig.MachineWrite("\x11");
                }
                got += rig.MachineRead(1024, 100);
                Sleep(10);
            }
            heldAtEnd = true;
        });
        const bool ended = WaitForStatus(30000);
        finished = true;
        while (!heldAtEnd) Sleep(5);
        EXPECT_TRUE(ended);
        EXPECT_EQ(record->status, 0x1800000);
        EXPECT_EQ(Stop(), 0);
        stopped = true;
        machine.join();
        EXPECT_TRUE(got == program) << "got " << got.size() << " of " << program.size() << " bytes";
    }
}

TEST_F(SendPty, MegabyteProgramNothingLost) {
    const std::string program = Program(1024 * 1024, true);
    ASSERT_EQ(Send(program, ""), 0);
    const std::string got = rig.MachineRead(program.size(), 60000);
    EXPECT_TRUE(got == program) << "got " << got.size() << " of " << program.size() << " bytes";
    ASSERT_TRUE(WaitForStatus());
    EXPECT_EQ(record->status, 0x1800000);
    EXPECT_EQ(record->payloadBytes, static_cast<int>(program.size()));
    EXPECT_EQ(record->percent, 100);
    EXPECT_EQ(Stop(), 0);
}

// The cable pulled mid-transfer: the send ends by itself, never as
// finished, and ProtocolStop returns.
TEST_F(SendPty, PortVanishesMidTransfer) {
    const std::string program = Program(1024 * 1024, true);
    ASSERT_EQ(Send(program, ""), 0);
    ASSERT_GE(rig.MachineRead(1000, kEndLimitMs).size(), 1000u);
    rig.Kill();
    ASSERT_TRUE(WaitForStatus());
    EXPECT_EQ(record->status, 0x1400000);
    EXPECT_LT(record->payloadBytes, static_cast<int>(program.size()));
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(Stop(), 0);
    EXPECT_LT(GetTickCount64() - start, 2000u);
    EXPECT_EQ(record->engine, nullptr);
}

// The same while the machine holds the output with XOFF: the write stays
// pending, the reads fail.
TEST_F(SendPty, PortVanishesWhileHeldByXoff) {
    const std::string program = Program(256 * 1024);
    ASSERT_EQ(Send(program, "FLOWCONTROL=SOFTWARE\r\n"), 0);
    ASSERT_TRUE(rig.MachineWrite("\x13"));
    rig.MachineRead(program.size(), 200);
    rig.Kill();
    ASSERT_TRUE(WaitForStatus());
    EXPECT_EQ(record->status, 0x1400000);
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(Stop(), 0);
    EXPECT_LT(GetTickCount64() - start, 2000u);
    EXPECT_EQ(record->engine, nullptr);
}

}  // namespace
