// The serial port on a real line: a wine COM port mapped to a socat pty pair.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "serial/SerPort.h"
#include "support/PtyRig.h"
#include "support/TestPort.h"

namespace {

using ::testing::HasSubstr;

std::string AllBytes() {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    return all;
}

TEST(PtyRig, MissingSocatFailsClearly) {
    PtyRig rig("socat-not-installed");
    EXPECT_FALSE(rig.ok());
    EXPECT_THAT(rig.error(), HasSubstr("socat-not-installed is not installed"));
}

TEST(SerPortPty, OpenAndCloseAMappedPort) {
    PtyRig rig;
    ASSERT_TRUE(rig.ok()) << rig.error();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first open" : "opened again after the close");
        TestPort port;
        port.doneWhen = [](TestPort&) { return true; };
        ASSERT_TRUE(port.SetPortName(rig.portName().c_str()));
        ASSERT_EQ(port.Open(), 0);
        ASSERT_TRUE(port.WaitEnded());
        EXPECT_TRUE(port.Traced("Log:IO THREAD STOP"));
        EXPECT_TRUE(port.Close());
        EXPECT_EQ(port.port.get(), INVALID_HANDLE_VALUE);
    }
}

TEST(SerPortPty, UnmappedPortDoesNotOpen) {
    TestPort port;
    ASSERT_TRUE(port.SetPortName("COM249"));
    EXPECT_EQ(port.Open(), kOpenPortFailed);
    EXPECT_TRUE(port.StopThread(0));
}

TEST(SerPortPty, BytesTravelBothWaysUnchanged) {
    PtyRig rig;
    ASSERT_TRUE(rig.ok()) << rig.error();
    const std::string toMachine = AllBytes() + "N10 G01 X1.5\r\n";
    const std::string fromMachine = "%\r\nO1234\r\n" + AllBytes();
    TestPort port;
    port.readSize = 64;
    port.settings.readTotalTimeout = 100;
    port.chunks = {toMachine.substr(0, 100), toMachine.substr(100)};
    const size_t want = fromMachine.size();
    port.doneWhen = [&](TestPort& p) { return p.sent.size() == toMachine.size() && p.received.size() >= want; };
    ASSERT_TRUE(port.SetPortName(rig.portName().c_str()));
    ASSERT_EQ(port.Open(), 0);
    // After Open: its purge would drop what came earlier.
    ASSERT_TRUE(rig.MachineWrite(fromMachine));
    EXPECT_EQ(rig.MachineRead(toMachine.size(), 5000), toMachine);
    ASSERT_TRUE(port.WaitEnded(5000));
    EXPECT_EQ(port.received, fromMachine);
    EXPECT_EQ(port.sent, toMachine);
    EXPECT_TRUE(port.Close());
}

// wine fails an empty timed-out read with ERROR_TIMEOUT; it must still
// reach OnReadTimeout as an empty read.
TEST(SerPortPty, EmptyReadTimesOut) {
    PtyRig rig;
    ASSERT_TRUE(rig.ok()) << rig.error();
    TestPort port;
    port.readSize = 16;
    port.settings.readTotalTimeout = 100;
    port.doneWhen = [](TestPort& p) { return p.readTimeouts >= 2; };
    ASSERT_TRUE(port.SetPortName(rig.portName().c_str()));
    ASSERT_EQ(port.Open(), 0);
    ASSERT_TRUE(port.WaitEnded(3000));
    EXPECT_TRUE(port.Traced("OnReadTimeout:0/16"));
    EXPECT_TRUE(port.Traced("Log:Read timed out overlapped (0/16)"));
    EXPECT_FALSE(port.Traced("Log:GetOverlappedResult (read) Error:1460"));
    EXPECT_TRUE(port.Close());
}

// On a pty the status wait fails and this port neither reads nor sends:
// nothing is pending, and the cancel must still be seen.
TEST(SerPortPty, StopEndsAnIdleLoopWithinASecond) {
    PtyRig rig;
    ASSERT_TRUE(rig.ok()) << rig.error();
    TestPort port;
    ASSERT_TRUE(port.SetPortName(rig.portName().c_str()));
    ASSERT_EQ(port.Open(), 0);
    ASSERT_TRUE(port.WaitTraced("OnThreadStart"));
    Sleep(100);
    const ULONGLONG start = GetTickCount64();
    EXPECT_TRUE(port.StopThread(0));
    EXPECT_LT(GetTickCount64() - start, 1000u);
    EXPECT_TRUE(port.Traced("OnCancel"));
    EXPECT_TRUE(port.Close());
    EXPECT_EQ(rig.MachineRead(1, 50), "");
}

}  // namespace
