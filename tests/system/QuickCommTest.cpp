#include <gtest/gtest.h>

#include <windows.h>

#include "support/PtyRig.h"
#include "system/Owned.h"
#include "system/QuickComm.h"
#include "system/TempFolder.h"

namespace {

TEST(QuickComm, DcbCarriesTheGivenLineAndFixedHandshakeValues) {
    DCB dcb;
    ASSERT_TRUE(MakeQuickCommDcb(&dcb, 19200, 7, EVENPARITY, TWOSTOPBITS, true, false, DTR_CONTROL_ENABLE));
    EXPECT_EQ(dcb.DCBlength, sizeof dcb);
    EXPECT_EQ(dcb.BaudRate, 19200u);
    EXPECT_EQ(dcb.ByteSize, 7);
    EXPECT_EQ(dcb.Parity, EVENPARITY);
    EXPECT_EQ(dcb.StopBits, TWOSTOPBITS);
    EXPECT_EQ(dcb.XonLim, 100);
    EXPECT_EQ(dcb.XoffLim, 100);
    EXPECT_EQ(dcb.XonChar, 0x11);
    EXPECT_EQ(dcb.XoffChar, 0x13);
    EXPECT_EQ(dcb.ErrorChar, '#');
    EXPECT_TRUE(dcb.fBinary);
    EXPECT_TRUE(dcb.fParity);
    EXPECT_TRUE(dcb.fOutX);
    EXPECT_TRUE(dcb.fInX);
    EXPECT_FALSE(dcb.fOutxCtsFlow);
    EXPECT_EQ(dcb.fRtsControl, static_cast<DWORD>(RTS_CONTROL_ENABLE));
    EXPECT_EQ(dcb.fDtrControl, static_cast<DWORD>(DTR_CONTROL_ENABLE));
    EXPECT_FALSE(dcb.fOutxDsrFlow);
    EXPECT_FALSE(dcb.fDsrSensitivity);
    EXPECT_FALSE(dcb.fTXContinueOnXoff);
    EXPECT_FALSE(dcb.fErrorChar);
    EXPECT_FALSE(dcb.fNull);

    ASSERT_TRUE(MakeQuickCommDcb(&dcb, 9600, 8, NOPARITY, ONESTOPBIT, false, true, DTR_CONTROL_HANDSHAKE));
    EXPECT_TRUE(dcb.fOutxCtsFlow);
    EXPECT_EQ(dcb.fRtsControl, static_cast<DWORD>(RTS_CONTROL_HANDSHAKE));
    EXPECT_EQ(dcb.fDtrControl, static_cast<DWORD>(DTR_CONTROL_HANDSHAKE));
    EXPECT_FALSE(dcb.fOutX);
    EXPECT_FALSE(dcb.fInX);
}

TEST(QuickComm, HandleThatIsNoPortFails) {
    EXPECT_FALSE(QuickCommSetup(INVALID_HANDLE_VALUE, 9600, 8, NOPARITY, ONESTOPBIT, false, false, 0));
    TempFolder dir;
    const std::string path = dir.Write("plain.txt", "x");
    OwnedFile file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file.valid());
    EXPECT_FALSE(QuickCommSetup(file.get(), 9600, 8, NOPARITY, ONESTOPBIT, false, false, 0));
}

TEST(QuickComm, SetsUpARealLine) {
    PtyRig rig;
    ASSERT_TRUE(rig.ok()) << rig.error();
    const std::string name = "\\\\.\\" + rig.portName();
    OwnedFile port(CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(port.valid()) << GetLastError();
    // A Linux pty keeps 8 data bits without parity whatever is set; baud
    // rate, stop bits and flow control it keeps.
    ASSERT_TRUE(QuickCommSetup(port.get(), 19200, 8, NOPARITY, TWOSTOPBITS, true, false, DTR_CONTROL_DISABLE))
        << GetLastError();
    DCB dcb = {};
    dcb.DCBlength = sizeof dcb;
    ASSERT_TRUE(GetCommState(port.get(), &dcb));
    EXPECT_EQ(dcb.BaudRate, 19200u);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.Parity, NOPARITY);
    EXPECT_EQ(dcb.StopBits, TWOSTOPBITS);
    EXPECT_TRUE(dcb.fOutX);
    COMMTIMEOUTS timeouts = {};
    ASSERT_TRUE(GetCommTimeouts(port.get(), &timeouts));
    EXPECT_EQ(timeouts.ReadIntervalTimeout, 0u);
    EXPECT_EQ(timeouts.ReadTotalTimeoutMultiplier, 0u);
    EXPECT_EQ(timeouts.ReadTotalTimeoutConstant, 1000u);
    EXPECT_EQ(timeouts.WriteTotalTimeoutConstant, 0u);
    DWORD mask = 0;
    ASSERT_TRUE(GetCommMask(port.get(), &mask));
    EXPECT_EQ(mask, static_cast<DWORD>(EV_CTS | EV_DSR | EV_RLSD | EV_BREAK | EV_ERR));
    // The line carries bytes both ways.
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(port.get(), "G0\r\n", 4, &written, nullptr));
    EXPECT_EQ(rig.MachineRead(4, 2000), "G0\r\n");
    ASSERT_TRUE(rig.MachineWrite("%\n"));
    char in[8] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(port.get(), in, 2, &read, nullptr));
    EXPECT_EQ(std::string(in, read), "%\n");
}

}  // namespace
