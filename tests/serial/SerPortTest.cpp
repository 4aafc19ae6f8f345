// The serial port and its I/O loop, through the simulated device.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <string>
#include <vector>

#include "platform/Afx.h"
#include "serial/RunResults.h"
#include "serial/SerPort.h"
#include "support/SimPort.h"
#include "support/TestPort.h"

namespace {

// Puts a DCB into one line of text, so that a single EXPECT_EQ compares two of them and a mismatch
// shows both in full, field by field. The special characters go through uint8_t because a plain
// char above 127 may be negative: 0xC1 prints as 193. The reserved members are left out and so
// never decide a comparison.
std::string Describe(const DCB& d) {
    char text[512];
    snprintf(text, sizeof text,
             "len=%lu baud=%lu bits=%d parity=%d stop=%d binary=%d fParity=%d cts=%d dsr=%d dtr=%d "
             "dsrSens=%d txCont=%d outX=%d inX=%d errChar=%d null=%d rts=%d abort=%d xonLim=%d "
             "xoffLim=%d xon=%d xoff=%d err=%d eof=%d evt=%d",
             d.DCBlength, d.BaudRate, d.ByteSize, d.Parity, d.StopBits, d.fBinary, d.fParity,
             d.fOutxCtsFlow, d.fOutxDsrFlow, d.fDtrControl, d.fDsrSensitivity, d.fTXContinueOnXoff,
             d.fOutX, d.fInX, d.fErrorChar, d.fNull, d.fRtsControl, d.fAbortOnError, d.XonLim, d.XoffLim,
             static_cast<uint8_t>(d.XonChar), static_cast<uint8_t>(d.XoffChar),
             static_cast<uint8_t>(d.ErrorChar), static_cast<uint8_t>(d.EofChar),
             static_cast<uint8_t>(d.EvtChar));
    return text;
}

// The DCB that the constructor's settings give.
DCB DefaultDcb() {
    // The braces zero the whole struct, so the fields not set below are expected to be 0: no
    // parity, one stop bit, DTR and RTS control disabled, no flow control.
    DCB d{};
    // 28 is the size of a DCB in bytes; Windows expects the structure's own length in this member.
    d.DCBlength = 28;
    d.BaudRate = 9600;
    d.ByteSize = 8;
    d.fBinary = 1;
    d.XonLim = 100;
    d.XoffLim = 100;
    d.XonChar = 17;
    d.XoffChar = 19;
    d.ErrorChar = 35;
    return d;
}

// Opens the port on the simulated device and waits for its thread to end. A
// port without an end condition ends at once, as SerPort's own IsDone says.
// The limit is generous: a loaded CI machine may take seconds for 10000 rounds.
void OpenAndRun(SimPort& sim, TestPort& port, DWORD timeoutMs = 60000) {
    (void)sim;
    // This has to be set before Open, which starts the thread that asks it. A condition the test
    // has set itself is kept.
    if (!port.doneWhen) port.doneWhen = [](TestPort&) { return true; };
    // ASSERT_ returns from the function it stands in, which must be void. After a failure here the
    // calling test therefore goes on with its own checks.
    ASSERT_TRUE(port.SetPortName("COM9"));
    ASSERT_EQ(port.Open(), 0);
    // The limit is in real time, while the port sleeps on the simulated clock: the ten simulated
    // minutes of the SMT test pass well within these 60 seconds.
    ASSERT_TRUE(port.WaitEnded(timeoutMs)) << "the I/O thread did not end";
}

// Compares whole entries, not parts of them: "WAIT_TIMEOUT" does not match "WAIT_TIMEOUT
// (Immidiate IO)". The log texts must be given exactly as the port writes them, spelling included.
bool Contains(const std::vector<std::string>& v, const std::string& entry) {
    return std::find(v.begin(), v.end(), entry) != v.end();
}

// ---- Opening ---------------------------------------------------------------------

struct OpenRow {
    const char* name;
    // Applied to the port's settings before Open, on top of the constructor's values, so a row
    // names just what it changes.
    std::function<void(PortSettings&)> settings;
    std::function<void(DCB&)> expected;  // changes from DefaultDcb
    // The input queue size the device must have been asked for. The two rows with the parity check
    // on expect 1024, the others 4096.
    DWORD inQueue;
    // The event mask: 0xF8 is EV_CTS, EV_DSR, EV_RLSD, EV_BREAK and EV_ERR together (0x08 + 0x10 +
    // 0x20 + 0x40 + 0x80). EV_RXCHAR is not among them, so an ordinary received byte raises no
    // event.
    DWORD mask;
};

TEST(SerPort, OpenAppliesTheSettings) {
    const OpenRow rows[] = {
        // The constructor's values.
        {"defaults", [](PortSettings&) {}, [](DCB&) {}, 4096, 0xF8},
        // Parity check and the replacing of bad bytes.
        {"parity check", [](PortSettings& p) { p.parityCheck = true; }, [](DCB& d) { d.fParity = 1; }, 1024, 0xF8},
        {"parity check and replace",
         [](PortSettings& p) {
             // Replacing needs both flags. With replaceParityErrors alone, as in the next row,
             // fErrorChar stays 0 and the queue keeps its 4096 bytes.
             p.parityCheck = true;
             p.replaceParityErrors = true;
             p.errorChar = '?';
         },
         [](DCB& d) {
             d.fParity = 1;
             d.fErrorChar = 1;
             d.ErrorChar = '?';
         },
         1024, 0xF8},
        {"replace without parity check", [](PortSettings& p) { p.replaceParityErrors = true; }, [](DCB&) {}, 4096, 0xF8},
        // Hardware flow.
        {"CTS flow",
         [](PortSettings& p) { p.ctsFlow = true; },
         [](DCB& d) {
             d.fOutxCtsFlow = 1;
             d.fRtsControl = RTS_CONTROL_HANDSHAKE;
         },
         4096, 0xF8},
        {"CTS flow wins over RTS enabled",
         [](PortSettings& p) {
             p.ctsFlow = true;
             p.rtsEnabled = true;
         },
         [](DCB& d) {
             // fRtsControl is one field with one value, so handshake and plain enable cannot both
             // be kept. The flow control setting decides, and fDtrControl follows the same rule
             // with DSR flow below.
             d.fOutxCtsFlow = 1;
             d.fRtsControl = RTS_CONTROL_HANDSHAKE;
         },
         4096, 0xF8},
        {"RTS enabled", [](PortSettings& p) { p.rtsEnabled = true; }, [](DCB& d) { d.fRtsControl = RTS_CONTROL_ENABLE; }, 4096, 0xF8},
        {"DSR flow wins over DTR enabled",
         [](PortSettings& p) {
             p.dsrFlow = true;
             p.dtrEnabled = true;
             p.dsrSensitivity = true;
         },
         [](DCB& d) {
             d.fOutxDsrFlow = 1;
             d.fDtrControl = DTR_CONTROL_HANDSHAKE;
             d.fDsrSensitivity = 1;
         },
         4096, 0xF8},
        {"DTR enabled", [](PortSettings& p) { p.dtrEnabled = true; }, [](DCB& d) { d.fDtrControl = DTR_CONTROL_ENABLE; }, 4096, 0xF8},
        // Software flow.
        {"XON/XOFF both ways with the limits' low 16 bits",
         [](PortSettings& p) {
             p.outXonXoff = true;
             p.inXonXoff = true;
             p.xonChar = 0x01;
             p.xoffChar = 0x02;
             p.xonLimit = 0x12345;
             p.xoffLimit = 256;
         },
         [](DCB& d) {
             d.fOutX = 1;
             d.fInX = 1;
             d.XonChar = 0x01;
             d.XoffChar = 0x02;
             // XonLim is a 16-bit WORD: 0x12345 loses its top digit and leaves 0x2345, or 9029.
             // The 256 of the other limit fits and arrives unchanged.
             d.XonLim = 0x2345;
             d.XoffLim = 256;
         },
         4096, 0xF8},
        {"XON/XOFF on output only", [](PortSettings& p) { p.outXonXoff = true; }, [](DCB& d) { d.fOutX = 1; }, 4096, 0xF8},
        // Event character.
        {"event character used",
         [](PortSettings& p) {
             // Using the event character does two things: it goes into EvtChar, and EV_RXFLAG (2)
             // joins the mask, 0xF8 + 2 = 0xFA. Without this flag the character is ignored and
             // EvtChar stays 0, as the next row checks.
             p.useEventChar = true;
             p.eventChar = '%';
         },
         [](DCB& d) { d.EvtChar = '%'; }, 4096, 0xFA},
        {"event character not used", [](PortSettings& p) { p.eventChar = '%'; }, [](DCB&) {}, 4096, 0xF8},
        // Line format.
        {"7E2 at 115200",
         [](PortSettings& p) {
             p.baudRate = 115200;
             p.dataBits = 7;
             p.parity = EVENPARITY;
             p.stopBits = TWOSTOPBITS;
         },
         [](DCB& d) {
             d.BaudRate = 115200;
             d.ByteSize = 7;
             d.Parity = EVENPARITY;
             d.StopBits = TWOSTOPBITS;
         },
         4096, 0xF8},
        {"discard NUL", [](PortSettings& p) { p.discardNul = true; }, [](DCB& d) { d.fNull = 1; }, 4096, 0xF8},
    };
    for (const OpenRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a fresh device and port. The device is declared first, here and in the
        // other tests, because locals are destroyed in reverse order: it still exists when the
        // port's destructor runs.
        SimPort sim;
        TestPort port;
        row.settings(port.settings);
        OpenAndRun(sim, port);
        DCB expected = DefaultDcb();
        row.expected(expected);
        // The device's DCB shows what was really sent, the port's own dcb what it keeps for later.
        // Both have to agree with the expected one.
        EXPECT_EQ(Describe(sim.Dcb()), Describe(expected));
        EXPECT_EQ(Describe(port.dcb), Describe(expected));
        EXPECT_EQ(sim.InQueue(), row.inQueue);
        EXPECT_EQ(sim.OutQueue(), 0u);
        EXPECT_EQ(sim.Mask(), row.mask);
        const COMMTIMEOUTS t = sim.Timeouts();
        EXPECT_EQ(t.ReadIntervalTimeout, 0u);
        EXPECT_EQ(t.ReadTotalTimeoutMultiplier, 0u);
        // With the interval and the multiplier at 0, this constant alone limits a read: it ends
        // after 5000 ms however many bytes were asked for. Both write values at 0 mean that a
        // write has no total time-out.
        EXPECT_EQ(t.ReadTotalTimeoutConstant, 5000u);
        EXPECT_EQ(t.WriteTotalTimeoutMultiplier, 0u);
        EXPECT_EQ(t.WriteTotalTimeoutConstant, 0u);
    }
}

TEST(SerPort, OpenStepsComeInOrder) {
    SimPort sim;
    TestPort port;
    // Differs from the default of 5000, so the SetCommTimeouts entry below proves that the setting
    // itself reached the device.
    port.settings.readTotalTimeout = 1000;
    OpenAndRun(sim, port);
    std::vector<std::string> names;
    for (const SimPort::Call& c : sim.Calls()) {
        // The device records the calls of both threads in one list. These three names are the
        // first calls the I/O thread can make, so cutting there leaves just Open's own steps,
        // whenever the thread gets going.
        if (c.name == "WaitForSingleObject" || c.name == "GetCommModemStatus" || c.name == "ClearCommError")
            break;  // the thread has started
        names.push_back(c.name + " " + std::to_string(c.arg));
    }
    // The numbers are each call's recorded argument. 248 is the mask 0xF8, 15 is the four PURGE
    // flags together (1 + 2 + 4 + 8), and for CreateEventA 1 means manual reset and 0 automatic
    // reset.
    const std::vector<std::string> expected = {
        "CreateFileA " + std::to_string(FILE_FLAG_OVERLAPPED),
        "SetupComm 4096",
        "SetCommMask 248",
        "PurgeComm 15",
        "SetCommTimeouts 1000",
        "SetCommState 9600",
        // Read, write and status events reset by hand, then cancel and wake-up.
        "CreateEventA 1",
        "CreateEventA 1",
        "CreateEventA 1",
        "CreateEventA 0",
        "CreateEventA 0",
    };
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(port.Traced("OnOpen"));
}

struct OpenFailureRow {
    const char* name;
    // Gets the device and the port, since some rows make a device call fail and others change the
    // port's name, settings or hooks.
    std::function<void(SimPort&, TestPort&)> arrange;
    // What Open must return. The OnOpen row expects the hook's own code to come back unchanged.
    int code;
};

// Each row makes one step of Open fail; none may leave a handle open.
TEST(SerPort, OpenFailuresCloseEverything) {
    // The rows roughly follow the steps of Open, so the further down a row stands, the more there
    // is to release: at the fifth event the port is open and four events already exist.
    const OpenFailureRow rows[] = {
        {"port cannot be opened", [](SimPort& s, TestPort&) { s.Fail("CreateFileA", ERROR_ACCESS_DENIED); }, kOpenPortFailed},
        {"port of another name", [](SimPort&, TestPort& p) { p.SetPortName("COM10"); }, kOpenPortFailed},
        {"port name too long for the device name",
         [](SimPort&, TestPort& p) { EXPECT_FALSE(p.SetPortName(std::string(101, 'C').c_str())); }, kOpenPortFailed},
        {"queue sizes refused", [](SimPort& s, TestPort&) { s.Fail("SetupComm", ERROR_INVALID_PARAMETER); }, kOpenSetupFailed},
        {"event mask refused", [](SimPort& s, TestPort&) { s.Fail("SetCommMask", ERROR_INVALID_PARAMETER); }, kOpenSetupFailed},
        {"purge refused", [](SimPort& s, TestPort&) { s.Fail("PurgeComm", ERROR_INVALID_PARAMETER); }, kOpenSetupFailed},
        {"time-outs refused", [](SimPort& s, TestPort&) { s.Fail("SetCommTimeouts", ERROR_INVALID_PARAMETER); }, kOpenSetupFailed},
        // Only exactly TRUE counts as success.
        {"time-outs answered 2", [](SimPort& s, TestPort&) { s.setCommTimeoutsResult = 2; }, kOpenSetupFailed},
        {"DCB refused", [](SimPort& s, TestPort&) { s.Fail("SetCommState", ERROR_INVALID_PARAMETER); }, kOpenDcbRefused},
        {"data bits the device rejects", [](SimPort&, TestPort& p) { p.settings.dataBits = 9; }, kOpenDcbRefused},
        {"OnOpen refuses", [](SimPort&, TestPort& p) { p.openResult = kStartNotFound; }, kStartNotFound},
        {"read event", [](SimPort& s, TestPort&) { s.FailEventNumber(1); }, 9},
        {"write event", [](SimPort& s, TestPort&) { s.FailEventNumber(2); }, 9},
        {"status event", [](SimPort& s, TestPort&) { s.FailEventNumber(3); }, 9},
        {"cancel event", [](SimPort& s, TestPort&) { s.FailEventNumber(4); }, 9},
        {"wake-up event", [](SimPort& s, TestPort&) { s.FailEventNumber(5); }, 9},
    };
    for (const OpenFailureRow& row : rows) {
        SCOPED_TRACE(row.name);
        SimPort sim;
        TestPort port;
        // A valid name is set first and arrange may replace it. In the row with the 101 characters
        // SetPortName refuses, and Open must fail all the same: the refused name must not leave
        // COM9 in use.
        port.SetPortName("COM9");
        row.arrange(sim, port);
        EXPECT_EQ(port.Open(), row.code);
        EXPECT_FALSE(sim.IsOpen());
        EXPECT_EQ(sim.OpenEvents(), 0);
        // The empty values differ because the system's calls do: CreateFile reports failure with
        // INVALID_HANDLE_VALUE, CreateEvent with NULL.
        EXPECT_EQ(port.port.get(), INVALID_HANDLE_VALUE);
        EXPECT_EQ(port.cancelEvent.get(), nullptr);
        // No thread was started: stopping must not wait for one.
        const ULONGLONG start = GetTickCount64();
        EXPECT_TRUE(port.StopThread(0));
        // Measured on the real clock. The 50 ms leave room for a slow machine, yet a wait for a
        // thread that does not exist would go far beyond them.
        EXPECT_LT(GetTickCount64() - start, 50u);
        EXPECT_TRUE(port.Close());
    }
}

TEST(SerPort, FailedOpenAfterARunDoesNotWaitForTheOldThread) {
    SimPort sim;
    TestPort port;
    OpenAndRun(sim, port);
    ASSERT_TRUE(port.Close());
    // The second Open fails at its first device call, before it can start a thread. The port must
    // still know that the first thread has ended; if the failed Open lost that, StopThread would
    // wait for an end that never comes.
    sim.Fail("CreateFileA", ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(port.Open(), kOpenPortFailed);
    const ULONGLONG start = GetTickCount64();
    EXPECT_TRUE(port.StopThread(0));
    EXPECT_LT(GetTickCount64() - start, 50u);
}

// ---- Closing -----------------------------------------------------------------------

TEST(SerPort, CloseLowersTheLineAndClosesEveryHandleOnce) {
    SimPort sim;
    TestPort port;
    // Gives Close a raised line to lower; with DTR off from the start, the check after Close would
    // prove nothing.
    port.settings.dtrEnabled = true;
    OpenAndRun(sim, port);
    EXPECT_TRUE(sim.OurDtr());
    // The number of calls made up to here. The list below starts at this index and so holds just
    // what Close does.
    const size_t before = sim.Calls().size();
    EXPECT_TRUE(port.Close());
    std::vector<std::string> names;
    const auto calls = sim.Calls();
    for (size_t i = before; i < calls.size(); ++i) names.push_back(calls[i].name + " " + std::to_string(calls[i].arg));
    // The handle goes last, since the other three calls need it. Setting the mask to 0 also makes
    // Windows end a WaitCommEvent that is still out.
    EXPECT_EQ(names, (std::vector<std::string>{"SetCommMask 0", "EscapeCommFunction " + std::to_string(CLRDTR),
                                               "PurgeComm 15", "CloseHandle 0"}));
    EXPECT_FALSE(sim.OurDtr());
    EXPECT_FALSE(sim.IsOpen());
    EXPECT_EQ(sim.OpenEvents(), 0);
    EXPECT_EQ(port.port.get(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(port.readOv.hEvent, nullptr);
    EXPECT_EQ(port.wakeupEvent.get(), nullptr);
    // A second close has nothing left to do.
    EXPECT_TRUE(port.Close());
    // An unchanged count of calls shows that the second Close did not touch the device at all.
    EXPECT_EQ(sim.Calls().size(), calls.size());
}

TEST(SerPort, CloseReportsAPortThatWouldNotClose) {
    SimPort sim;
    TestPort port;
    OpenAndRun(sim, port);
    sim.Fail("CloseHandle", ERROR_INVALID_HANDLE);
    EXPECT_FALSE(port.Close());
    // The port keeps a handle that could not be closed, instead of forgetting one that may still
    // be open.
    EXPECT_NE(port.port.get(), INVALID_HANDLE_VALUE);
    EXPECT_NE(port.readOv.hEvent, nullptr);  // the first failure ends the call
}

// ---- Text helpers ------------------------------------------------------------------

TEST(SerPort, TextHelpers) {
    struct Row {
        DWORD value;
        const char* text;
    };
    char out[kPortTextSize];
    // The names come in the helper's own order, not in that of the bits: RXOVER (1) stands before
    // TXFULL (0x100). "NONE" belongs to the value 0 alone; a value with nothing but unnamed bits
    // gives an empty text.
    const Row errors[] = {
        {0, "NONE"},
        {CE_FRAME, "FRAME"},
        {CE_BREAK | CE_FRAME | CE_RXPARITY, "BREAK FRAME RXPARITY"},
        {0xFFFF, "DNS IOE OOP PTO MODE BREAK FRAME RXOVER TXFULL OVERRUN RXPARITY"},
        {0x20, ""},  // no name of its own
    };
    for (const Row& row : errors) {
        SerPort::CommErrorText(row.value, out, sizeof out);
        EXPECT_STREQ(out, row.text) << row.value;
    }
    // An empty mask reads "NULL" here, where an empty error value reads "NONE". 0x1FF sets all
    // nine named events, which come out in alphabetical order.
    const Row masks[] = {
        {0, "NULL"},
        {EV_RXFLAG, "RXFLAG"},
        {0x1FF, "BREAK CTS DSR ERR RING RLSD RXCHAR RXFLAG TXEMPTY"},
        {EV_CTS | EV_DSR, "CTS DSR"},
    };
    for (const Row& row : masks) {
        SerPort::EventMaskText(row.value, out, sizeof out);
        EXPECT_STREQ(out, row.text) << row.value;
    }
    // The four lines are all written in every text, in capitals when on and in small letters when
    // off, so texts for different states can be compared word by word.
    const Row modem[] = {
        {0, "cts dsr ring rlsd"},
        {MS_CTS_ON | MS_RLSD_ON, "CTS dsr ring RLSD"},
        {0xF0, "CTS DSR RING RLSD"},
    };
    for (const Row& row : modem) {
        SerPort::ModemStatusText(row.value, out, sizeof out);
        EXPECT_STREQ(out, row.text) << row.value;
    }
    COMSTAT stat{};
    SerPort::ComStatText(&stat, out, sizeof out);
    EXPECT_STREQ(out, "ctsh dsrh rlsdh xoffh xoffs eof txim INB:0 OUTB:0");
    // xoffh and xoffs are two different flags: the hold means that our sending waits because an
    // XOFF came in, the other that we have sent one ourselves. Setting them at separate times
    // shows that the text does not mix them up.
    stat.fCtsHold = stat.fXoffSent = stat.fTxim = 1;
    stat.cbInQue = 12;
    stat.cbOutQue = 4096;
    SerPort::ComStatText(&stat, out, sizeof out);
    EXPECT_STREQ(out, "CTSH dsrh rlsdh xoffh XOFFS eof TXIM INB:12 OUTB:4096");
    stat.fDsrHold = stat.fRlsdHold = stat.fXoffHold = stat.fEof = 1;
    SerPort::ComStatText(&stat, out, sizeof out);
    EXPECT_STREQ(out, "CTSH DSRH RLSDH XOFFH XOFFS EOF TXIM INB:12 OUTB:4096");
    // A short buffer gets a cut text, never an overrun.
    char small[6];
    memset(small, 'x', sizeof small);
    SerPort::CommErrorText(0xFFFF, small, 5);
    EXPECT_STREQ(small, "DNS");  // "DNS " cut, then its blank removed
    EXPECT_EQ(small[5], 'x');
}

// ---- The thread's start and end ---------------------------------------------------

TEST(SerPort, ThreadStartPollsTheLinesAndEndsWithItsFlag) {
    struct Row {
        const char* name;
        std::function<void(PortSettings&)> settings;
        // The cable is crossed: the machine's RTS arrives as our CTS, and its DTR as our DSR and
        // RLSD.
        bool machineRts;
        bool machineDtr;
        // The port's own summary of the lines. 0x08 follows CTS and 0x20 the machine's DTR; 0x04
        // and 0x10 belong to our two outputs and are set for handshake as well as for plain
        // enable.
        int32_t lineState;
        const char* modemText;
    };
    const Row rows[] = {
        {"nothing on", [](PortSettings&) {}, false, false, 0, "cts dsr ring rlsd"},
        {"RTS and DTR enabled",
         [](PortSettings& p) {
             p.rtsEnabled = true;
             p.dtrEnabled = true;
         },
         false, false, 0x04 | 0x10, "cts dsr ring rlsd"},
        {"CTS and DSR flow, machine raises both",
         [](PortSettings& p) {
             p.ctsFlow = true;
             p.dsrFlow = true;
         },
         true, true, 0x04 | 0x08 | 0x10 | 0x20, "CTS DSR ring RLSD"},
        {"machine's RTS is our CTS", [](PortSettings&) {}, true, false, 0x08, "CTS dsr ring rlsd"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SimPort sim;
        // The lines must be set before the port opens, because the thread polls them once at its
        // start and this test lets no round follow.
        sim.MachineSetRts(row.machineRts);
        sim.MachineSetDtr(row.machineDtr);
        TestPort port;
        row.settings(port.settings);
        OpenAndRun(sim, port);
        EXPECT_EQ(port.lineState, row.lineState);
        // SerPort's own IsDone is true, and so is this one's right away.
        const std::vector<std::string> expected = {
            "OnOpen",
            "Log:IO THREAD START",
            "OnThreadStart",
            std::string("OnModemStatus:") + row.modemText,
            "OnComStat:ctsh dsrh rlsdh xoffh xoffs eof txim INB:0 OUTB:0",
            "Log:Loop count 0",
            "OnThreadStop",
            "Log:IO THREAD STOP",
        };
        EXPECT_EQ(port.Trace(), expected);
    }
}

TEST(SerPort, ThreadRunsOnASelfDeletingThreadObjectWithA256KStack) {
    SimPort sim;
    TestPort port;
    ULONG_PTR low = 0, high = 0;
    CWinThread* self = nullptr;
    bool autoDelete = false;
    // The hook runs on the I/O thread, so AfxGetThread and the stack limits are that thread's. The
    // locals it fills are read after OpenAndRun has seen the thread end.
    port.onThreadStart = [&] {
        // Windows 8 and later (and wine) have it; the build targets Windows 7.
        using StackLimits = VOID(WINAPI*)(PULONG_PTR, PULONG_PTR);
        // The function is looked up at run time, since an import of it would keep the program from
        // starting on a Windows that lacks it. The cast goes by way of void* because compilers
        // warn about a direct cast between unlike function types.
        auto limits = reinterpret_cast<StackLimits>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetCurrentThreadStackLimits")));
        if (limits != nullptr) limits(&low, &high);
        self = AfxGetThread();
        autoDelete = self != nullptr && self->m_bAutoDelete;
    };
    OpenAndRun(sim, port);
    ASSERT_NE(self, nullptr);
    // Only the pointers' values are compared. An auto-delete thread object deletes itself when its
    // thread ends, so it must not be read any more here; that is why the hook has already copied
    // m_bAutoDelete.
    EXPECT_EQ(self, port.thread);
    EXPECT_TRUE(autoDelete);
    ASSERT_NE(high, 0u) << "GetCurrentThreadStackLimits is missing";
    const bool underWine = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
    // Both conditions must hold for the skip. On Windows itself a stack of 1 MB (0x100000) is a
    // failure, since it means that the requested size was not used.
    if (underWine && high - low == 0x100000)
        GTEST_SKIP() << "wine reserves at least 1 MB for every thread stack, whatever the caller asks";
    // 0x40000 is 262144 bytes, the 256 KB of the test's name.
    EXPECT_EQ(high - low, 0x40000u);
}

// ---- SMT handshake --------------------------------------------------------------

std::vector<std::string> EscapeTimeline(SimPort& sim) {
    // Gives each line change as its name and the simulated time in milliseconds, such as
    // "SETDTR@2220", so one comparison checks the kind, the order and the spacing of the changes.
    std::vector<std::string> timeline;
    for (const SimPort::Call& c : sim.Calls("EscapeCommFunction")) {
        const char* name = c.arg == SETDTR ? "SETDTR" : c.arg == CLRDTR ? "CLRDTR" : c.arg == SETRTS ? "SETRTS"
                           : c.arg == CLRRTS ? "CLRRTS" : "other";
        timeline.push_back(std::string(name) + "@" + std::to_string(c.time));
    }
    return timeline;
}

TEST(SerPortSmt, SendWaitsTenThousandPollsForCtsThenRunsTheSequence) {
    SimPort sim;  // the machine never raises RTS, our CTS
    TestPort port;
    port.settings.smt = true;
    port.doneWhen = [](TestPort&) { return true; };
    OpenAndRun(sim, port);
    // One poll at the thread's start, then 10000 in the wait, each with a
    // zero-time look at the cancel event and 60 ms of sleep.
    EXPECT_EQ(sim.Calls("GetCommModemStatus").size(), 10001u);
    const auto cancelLooks = sim.Calls("WaitForSingleObject");
    EXPECT_EQ(cancelLooks.size(), 10000u);
    EXPECT_TRUE(std::all_of(cancelLooks.begin(), cancelLooks.end(), [](auto& c) { return c.arg == 0; }));
    const auto sleeps = sim.Calls("Sleep");
    // Counts just the 60 ms sleeps, because the sequence after the wait sleeps too, in longer
    // steps.
    EXPECT_EQ(std::count_if(sleeps.begin(), sleeps.end(), [](auto& c) { return c.arg == 60; }), 10000);
    // Without CTS the wait gives up after 10000 x 60 = 600000 ms and the sequence runs all the
    // same. Each of its four changes holds for 1200 ms, which gives the end at 600000 + 4 x 1200 =
    // 604800.
    EXPECT_EQ(EscapeTimeline(sim),
              (std::vector<std::string>{"CLRDTR@600000", "SETDTR@601200", "CLRDTR@602400", "SETRTS@603600"}));
    EXPECT_EQ(sim.Now(), 604800u);  // the thread's end: the last 1200 ms have passed
}

TEST(SerPortSmt, SendStartsTheSequenceWhenCtsRises) {
    SimPort sim;
    // The action runs when the simulated clock gets to 1000 ms. That lies between two polls on
    // purpose: the port can notice the line no earlier than its next poll.
    sim.At(1000, [&] { sim.MachineSetRts(true); });
    TestPort port;
    port.settings.smt = true;
    port.doneWhen = [](TestPort&) { return true; };
    OpenAndRun(sim, port);
    // Polls at 0, 60, ..., 960 see no CTS; the one at 1020 does.
    EXPECT_EQ(EscapeTimeline(sim),
              (std::vector<std::string>{"CLRDTR@1020", "SETDTR@2220", "CLRDTR@3420", "SETRTS@4620"}));
    // 1020 + 4 x 1200: the steps are the same as after a wait that ran out, they just start
    // earlier.
    EXPECT_EQ(sim.Now(), 5820u);
}

TEST(SerPortSmt, ReceiveRaisesDtrAndPulsesRts) {
    SimPort sim;
    TestPort port;
    port.settings.smt = true;
    port.settings.receiving = true;
    port.doneWhen = [](TestPort&) { return true; };
    OpenAndRun(sim, port);
    // DTR goes up and RTS down in the same instant. RTS is then high from 200 to 400 ms, and
    // another 200 ms pass before the thread goes on, hence the end at 600.
    EXPECT_EQ(EscapeTimeline(sim),
              (std::vector<std::string>{"SETDTR@0", "CLRRTS@0", "SETRTS@200", "CLRRTS@400"}));
    EXPECT_EQ(sim.Now(), 600u);
    EXPECT_EQ(sim.Calls("GetCommModemStatus").size(), 1u);  // no wait for CTS
}

TEST(SerPortSmt, CancelDuringTheCtsWaitEndsTheThreadAtOnce) {
    SimPort sim;
    TestPort port;
    port.settings.smt = true;
    // Setting the event from the simulated clock, and not with StopThread from this thread, makes
    // the cancel fall on an exact poll. The handle is fetched when the action runs, because the
    // event does not exist before Open.
    sim.At(30000, [&] { SetEvent(port.cancelEvent.get()); });
    OpenAndRun(sim, port);
    // Rounds 1..500 sleep up to 30000 ms; round 501 sees the cancel.
    EXPECT_EQ(sim.Now(), 30000u);
    // The one at the thread's start, then 501 in the wait: a round polls the lines first and looks
    // at the cancel event after that, so the round that sees the cancel has polled as well.
    EXPECT_EQ(sim.Calls("GetCommModemStatus").size(), 1u + 501u);
    EXPECT_TRUE(EscapeTimeline(sim).empty());
    const auto trace = port.Trace();
    ASSERT_GE(trace.size(), 2u);
    EXPECT_EQ(trace[trace.size() - 2], "OnThreadStop");
    EXPECT_EQ(trace.back(), "Log:IO THREAD STOP");
    // The loop logs its count when it ends. No such entry means that the cancelled handshake
    // skipped the loop altogether.
    for (const std::string& e : trace) EXPECT_EQ(e.find("Loop count"), std::string::npos) << e;
    EXPECT_FALSE(port.cancelled);  // the loop's OnCancel never ran
    EXPECT_TRUE(port.threadEnded);
}

TEST(SerPortSmt, BytesSentGetEvenParityInBitSeven) {
    // Documented pair: 0x41 has two bits set and stays, 0x43 has three.
    std::string all;
    // The first of these bytes is NUL, so the strings are compared by std::string's own length and
    // never as C strings.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    std::string expected;
    for (int b = 0; b < 256; ++b) {
        // Bit 7 of the input is dropped before the parity is set: 0xC1 becomes 0x41, has two bits
        // set and goes out as 0x41. 0x43 has three, so bit 7 is added and gives 0xC3. With SMT off
        // the byte 0xC1 stays as it is.
        const unsigned low = b & 0x7F;
        expected.push_back(static_cast<char>(low | ((std::popcount(low) & 1) << 7)));
    }
    struct Row {
        bool smt;
        std::string send;
        std::string wire;
    };
    const Row rows[] = {
        {true, "\x41\x43", "\x41\xC3"},
        {true, all, expected},
        {false, "\x41\x43\xC1", "\x41\x43\xC1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.smt ? "SMT on" : "SMT off");
        SimPort sim;
        sim.MachineSetRts(true);  // CTS up: no 10-minute wait
        TestPort port;
        port.settings.smt = row.smt;
        port.chunks = {row.send};
        const size_t n = row.send.size();
        port.doneWhen = [n](TestPort& p) { return p.sent.size() >= n; };
        OpenAndRun(sim, port);
        EXPECT_EQ(sim.MachineReceived(), row.wire);
    }
}

// ---- The loop ------------------------------------------------------------------------

// The status event is missing from the wait list when WaitCommEvent failed;
// the indexes must follow the list actually built.
TEST(SerPortLoop, WaitResultFollowsTheListActuallyBuilt) {
    struct Row {
        const char* name;
        int readSize;
    };
    for (const Row& row : {Row{"write only", 0}, Row{"read and write", 4}}) {
        SCOPED_TRACE(row.name);
        SimPort sim;
        // Without the status event the later entries move up one place in the list. Code that
        // counted on fixed places would take the write's event for another one, which the checks
        // for status, wake-up and cancel logs below would show.
        sim.waitCommEventError = ERROR_NOT_SUPPORTED;  // as on a pty
        // The machine's bytes come at 100 ms and the write ends at 300, so in the second row the
        // read completes while the write is still out, and the two events are told apart one by
        // one.
        sim.writeDelayMs = 300;
        sim.At(100, [&] { sim.MachineSend("abcd"); });
        TestPort port;
        port.readSize = row.readSize;
        port.chunks = {"WXYZ"};
        const size_t wantReceived = row.readSize ? 4 : 0;
        port.doneWhen = [wantReceived](TestPort& p) { return p.sent.size() == 4 && p.received.size() == wantReceived; };
        OpenAndRun(sim, port);
        const auto logs = port.Logs();
        EXPECT_TRUE(Contains(logs, "WaitCommEvent failed, Error:50"));
        EXPECT_TRUE(Contains(logs, "Write overlapped sent 4 bytes"));
        EXPECT_FALSE(Contains(logs, "Got status overlapped"));
        EXPECT_FALSE(Contains(logs, "Got wakeup event"));
        EXPECT_FALSE(Contains(logs, "Got cancel event"));
        EXPECT_EQ(port.sent, "WXYZ");
        EXPECT_EQ(sim.MachineReceived(), "WXYZ");
        if (row.readSize) {
            EXPECT_TRUE(Contains(logs, "Read overlapped received 4 bytes"));
            EXPECT_EQ(port.received, "abcd");
        }
    }
}

// A port that cannot wait for events at all (a pty under wine) is not asked
// again each round; any other failure may pass, and is tried again.
TEST(SerPortLoop, WaitCommEventNotSupportedIsAskedOnce) {
    struct Row {
        DWORD error;
        size_t calls;  // WaitCommEvent calls in 5 rounds
        size_t logs;   // its failure's log lines
    };
    for (const Row& row : {Row{ERROR_NOT_SUPPORTED, 1, 1}, Row{ERROR_GEN_FAILURE, 5, 5}}) {
        SCOPED_TRACE(row.error);
        SimPort sim;
        sim.waitCommEventError = row.error;
        TestPort port;
        // Ends the loop after exactly five rounds, so the number of calls shows whether each round
        // asked again.
        port.doneWhen = [](TestPort& p) { return p.loopTicks == 5; };
        OpenAndRun(sim, port);
        EXPECT_EQ(sim.Calls("WaitCommEvent").size(), row.calls);
        const std::string text = "WaitCommEvent failed, Error:" + std::to_string(row.error);
        const auto logs = port.Logs();
        EXPECT_EQ(static_cast<size_t>(std::count(logs.begin(), logs.end(), text)), row.logs);
        EXPECT_TRUE(Contains(logs, "Loop count 5"));
    }
}

// A read that completed later: the next read is out before its bytes are
// handled (the line is watched meanwhile), into the other buffer, so every
// byte arrives once and in order.
TEST(SerPortLoop, NextReadIsOutBeforeTheBytesAreHandled) {
    SimPort sim;
    sim.At(100, [&] { sim.MachineSend("abcd"); });
    sim.At(200, [&] { sim.MachineSend("efgh"); });
    sim.At(300, [&] { sim.MachineSend("ijkl"); });
    TestPort port;
    port.readSize = 4;
    std::vector<size_t> readsAtReceive;
    // Notes how many ReadFile calls had been made when bytes are handed over. For the first four
    // bytes that is 2: the read that brought them and the next one, already waiting. One that was
    // issued after the handling would give 1, 2, 3.
    port.onDataReceived = [&] { readsAtReceive.push_back(sim.Calls("ReadFile").size()); };
    port.doneWhen = [](TestPort& p) { return p.received.size() == 12; };
    OpenAndRun(sim, port);
    EXPECT_EQ(port.received, "abcdefghijkl");
    EXPECT_EQ(readsAtReceive, (std::vector<size_t>{2, 3, 4}));
}

// An empty read that timed out: Windows says TRUE with 0 bytes, wine FALSE
// with ERROR_TIMEOUT. Both are the same short read.
TEST(SerPortLoop, EmptyReadTimeoutInBothForms) {
    for (bool wine : {false, true}) {
        SCOPED_TRACE(wine ? "wine form" : "Windows form");
        SimPort sim;
        sim.wineEmptyRead = wine;
        sim.At(100, [&] { sim.MachineSend("abc"); });
        TestPort port;
        port.readSize = 8;
        // The first read is out from 0 ms and takes "abc" at 100, but it wants 8 bytes and so ends
        // at 1000 with three. The next two get nothing and end at 2000 and 3000.
        port.settings.readTotalTimeout = 1000;
        port.doneWhen = [](TestPort& p) { return p.readTimeouts == 3; };
        OpenAndRun(sim, port);
        // The three bytes are handed over before the time-out is reported, so the engine has them
        // when OnReadTimeout comes. The empty reads give the time-out alone, with no
        // OnDataReceived for 0 bytes.
        const std::vector<std::string> reads = {
            "Log:Read overlapped received 3 bytes", "OnDataReceived:3",
            "Log:Read timed out overlapped (3/8)",  "OnReadTimeout:3/8",
            "Log:Read timed out overlapped (0/8)",  "OnReadTimeout:0/8",
            "Log:Read timed out overlapped (0/8)",  "OnReadTimeout:0/8",
            "Log:Read aborted",  // the next read, out when the engine was done, is cancelled
        };
        std::vector<std::string> got;
        for (const std::string& e : port.Trace())
            if (e.rfind("Log:Read", 0) == 0 || e.rfind("OnReadTimeout", 0) == 0 || e.rfind("OnDataReceived", 0) == 0)
                got.push_back(e);
        EXPECT_EQ(got, reads);
        EXPECT_EQ(port.received, "abc");
        EXPECT_EQ(sim.Now(), 3000u);  // three reads of 1000 ms each
    }
}

TEST(SerPortLoop, ModemLinesBreaksAndLineErrorsReachTheEngine) {
    SimPort sim;
    sim.At(100, [&] { sim.MachineSetRts(true); });
    sim.At(200, [&] { sim.MachineSetDtr(true); });
    // Two events at once: the first ends the pending wait, the second is
    // seen at once by the next WaitCommEvent.
    sim.At(300, [&] { sim.MachineBreak(); });
    sim.At(300, [&] { sim.LineError(CE_FRAME); });
    sim.At(500, [&] { sim.MachineSetRts(false); });
    TestPort port;
    port.doneWhen = [](TestPort& p) { return p.commEvents == 5; };
    OpenAndRun(sim, port);
    // ClearCommError returns the collected errors and clears them. The poll for BREAK therefore
    // already brings FRAME as well, and the ERR event after it finds nothing more to report. CTS
    // and DSR events poll the modem lines instead.
    const std::vector<std::string> expected = {
        "OnCommEvent:CTS",       "OnModemStatus:CTS dsr ring rlsd",
        "OnCommEvent:DSR RLSD",  "OnModemStatus:CTS DSR ring RLSD",
        "OnCommEvent:BREAK",     "OnCommError:BREAK FRAME",
        "OnCommEvent:ERR",       "OnCommEvent:CTS",
        "OnModemStatus:cts DSR ring RLSD",
    };
    std::vector<std::string> got;
    for (const std::string& e : port.Trace())
        if (e.rfind("OnComm", 0) == 0 || e.rfind("OnModem", 0) == 0) got.push_back(e);
    got.erase(got.begin());  // the thread start's own OnModemStatus
    EXPECT_EQ(got, expected);
    const auto logs = port.Logs();
    // Four events ended a pending wait and one was there when WaitCommEvent was called, which
    // makes the five that end the test.
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "Got status overlapped"), 4);
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "WaitCommEvent returned immidiately"), 1);
    EXPECT_EQ(port.lineState, 0x20);
    EXPECT_EQ(port.commErrors, static_cast<DWORD>(CE_BREAK | CE_FRAME));  // kept until replaced
}

TEST(SerPortLoop, EventCharacterCallsOnRxFlagWithoutPolls) {
    SimPort sim;
    sim.At(100, [&] { sim.MachineSend("%"); });
    TestPort port;
    port.settings.useEventChar = true;
    port.settings.eventChar = '%';
    port.doneWhen = [](TestPort& p) { return p.commEvents == 1; };
    OpenAndRun(sim, port);
    EXPECT_TRUE(port.Traced("OnCommEvent:RXFLAG"));
    EXPECT_TRUE(port.Traced("OnRxFlag"));
    // ClearCommError ran once, at the thread's start; the event polled nothing.
    EXPECT_EQ(sim.Calls("ClearCommError").size(), 1u);
    EXPECT_EQ(sim.Calls("GetCommModemStatus").size(), 1u);
}

// The read, poll and wait calls of the loop, in order: "R", "C", "W<time-out>".
std::vector<std::string> LoopPattern(SimPort& sim) {
    // Recording starts at the first WaitCommEvent, which belongs to the loop's first round. The
    // status poll at the thread's start also calls ClearCommError and would otherwise put a "C" in
    // front.
    std::vector<std::string> pattern;
    bool loop = false;
    for (const SimPort::Call& c : sim.Calls()) {
        if (c.name == "WaitCommEvent") loop = true;
        if (!loop) continue;
        if (c.name == "ReadFile") pattern.push_back("R");
        if (c.name == "ClearCommError") pattern.push_back("C");
        if (c.name == "WaitForMultipleObjects") pattern.push_back("W" + std::to_string(c.arg));
    }
    return pattern;
}

TEST(SerPortLoop, QuickRoundsWaitWithoutTimeoutEverySixteenthRound) {
    SimPort sim;
    TestPort port;
    port.settings.outXonXoff = true;
    port.readSize = 4;
    // The bytes are sent from the thread's start hook, so they are all there before the first read
    // and no read has to wait. 80 bytes in pieces of 4 make the twenty reads.
    port.onThreadStart = [&] { sim.MachineSend(std::string(80, 'q')); };
    port.doneWhen = [](TestPort& p) { return p.received.size() == 80; };
    OpenAndRun(sim, port);
    // Twenty reads complete at once, on a clock that stands still; the
    // sixteenth round polls the errors (XON/XOFF is on) and waits with
    // time-out 0 so that events are served.
    std::vector<std::string> expected(16, "R");
    for (const char* call : {"C", "W0", "R", "R", "R", "R"}) expected.push_back(call);
    EXPECT_EQ(LoopPattern(sim), expected);
    const auto logs = port.Logs();
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "WAIT_TIMEOUT (Immidiate IO)"), 1);
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "Read immidiate received 4 bytes"), 20);
}

// However few the rounds, the events are served once a tick has passed:
// a cancel is never left waiting behind slow quick rounds.
TEST(SerPortLoop, QuickRoundsWaitOnceTenMillisecondsHavePassed) {
    struct Row {
        DWORD roundMs;  // of the simulated clock
        std::vector<std::string> pattern;
    };
    // 24 bytes make six reads. At 10 ms a round, a wait follows each read but the last, which ends
    // the loop. At 1 ms just 6 ms pass in six rounds, so neither the ten milliseconds nor the
    // sixteen rounds are reached and no wait comes.
    const Row rows[] = {
        {4, {"R", "R", "R", "W0", "R", "R", "R"}},  // 12 ms after the start; the sixth read ends it
        {10, {"R", "W0", "R", "W0", "R", "W0", "R", "W0", "R", "W0", "R"}},
        {1, {"R", "R", "R", "R", "R", "R"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.roundMs);
        SimPort sim;
        TestPort port;
        port.readSize = 4;
        port.onThreadStart = [&] { sim.MachineSend(std::string(24, 'q')); };
        // Counts rounds, not milliseconds: the value of loopTicks up to which the clock has been
        // moved.
        int slept = 0;  // each round takes roundMs, however often IsDone is asked in it
        port.doneWhen = [&](TestPort& p) {
            if (p.loopTicks != slept) Comm().Sleep(row.roundMs * static_cast<DWORD>(p.loopTicks - slept));
            slept = p.loopTicks;
            return p.received.size() == 24;
        };
        OpenAndRun(sim, port);
        EXPECT_EQ(LoopPattern(sim), row.pattern);
    }
}

// Bytes from the machine (an XOFF, the break count) are handled before the
// engine is asked for more to send, also when they came in while a write
// completed.
TEST(SerPortLoop, AReadThatCompletedIsHandledBeforeTheNextWrite) {
    SimPort sim;
    sim.writeDelayMs = 10;
    TestPort port;
    port.readSize = 1;
    port.chunks = {"1", "2"};
    bool machineSent = false;
    port.doneWhen = [&sim, &machineSent](TestPort& p) {
        // Runs on the I/O thread right after the first write is done. The "x" then completes the
        // pending read at the very moment when the loop could ask for the next chunk. The flag
        // keeps it to one byte, as the condition is asked again and again.
        if (p.sent == "1" && !machineSent) {
            machineSent = true;
            sim.MachineSend("x");
        }
        return p.sent == "12";
    };
    OpenAndRun(sim, port);
    EXPECT_EQ(port.received, "x");
    // The number of bytes received when each chunk was asked for. The 1 for the second chunk shows
    // that "x" was handled first; 0 there would mean that the write overtook it.
    EXPECT_EQ(port.receivedAtSend, (std::vector<size_t>{0, 1}));
}

TEST(SerPortLoop, WritesCompleteAtOnceOrLater) {
    for (bool atOnce : {true, false}) {
        SCOPED_TRACE(atOnce ? "at once" : "pending");
        SimPort sim;
        // WriteFile may finish within the call or leave the write pending. The loop takes a
        // different path, with its own log text, for each, and both must deliver the same bytes in
        // the same order.
        sim.writesAtOnce = atOnce;
        sim.writeDelayMs = 20;
        TestPort port;
        port.chunks = {"N1 G0", "X10"};
        port.doneWhen = [](TestPort& p) { return p.sent.size() == 8; };
        OpenAndRun(sim, port);
        EXPECT_EQ(sim.MachineReceived(), "N1 G0X10");
        const auto logs = port.Logs();
        const char* first = atOnce ? "Write immidiate wrote 5 bytes" : "Write overlapped sent 5 bytes";
        const char* second = atOnce ? "Write immidiate wrote 3 bytes" : "Write overlapped sent 3 bytes";
        EXPECT_TRUE(Contains(logs, first));
        EXPECT_TRUE(Contains(logs, second));
    }
}

// Reads and writes that end with fewer bytes than asked for.
TEST(SerPortLoop, ShortReadsAndWrites) {
    struct Row {
        const char* name;
        bool atOnce;
        std::string queued;  // from the machine before the first read
        std::vector<std::string> trace;
    };
    // A partial transfer is told to the engine twice: first the bytes that went through, then the
    // time-out with done/asked, as in 2/5. With no bytes at all the first notice is left out.
    const Row rows[] = {
        {"write at once", true, "", {"Log:Write immidiate wrote 2 bytes", "OnDataSent:2",
                                     "Log:Write timed out immediately (2/5)", "OnWriteTimeout:2/5"}},
        {"write later", false, "", {"Log:Write overlapped sent 2 bytes", "OnDataSent:2",
                                    "Log:Write timed out overlapped (2/5)", "OnWriteTimeout:2/5"}},
        {"read at once, some", true, "ab", {"Log:Read immidiate received 2 bytes", "OnDataReceived:2",
                                            "Log:Read timed out immediately (2/8)", "OnReadTimeout:2/8"}},
        {"read at once, none", true, "", {"Log:Read timed out immediately (0/8)", "OnReadTimeout:0/8"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SimPort sim;
        TestPort port;
        // The first letter of the name chooses the direction, so a new row's name must begin with
        // "read" or "write".
        const bool reads = row.name[0] == 'r';
        if (reads) {
            sim.readsTakeWhatIsThere = true;
            port.readSize = 8;
            const std::string queued = row.queued;
            port.onThreadStart = [&sim, queued] { sim.MachineSend(queued); };
            port.doneWhen = [](TestPort& p) { return p.readTimeouts == 1; };
        } else {
            sim.writesAtOnce = row.atOnce;
            // The device takes two bytes of a write at most, so the five of "G0 X1" end as 2/5.
            sim.writeLimit = 2;
            port.chunks = {"G0 X1"};
            port.doneWhen = [](TestPort& p) { return p.writeTimeouts == 1; };
        }
        OpenAndRun(sim, port);
        std::vector<std::string> got;
        for (const std::string& e : port.Trace())
            if (e.find("Read") != std::string::npos || e.find("Write") != std::string::npos ||
                e.rfind("OnData", 0) == 0)
                got.push_back(e);
        EXPECT_EQ(got, row.trace);
    }
}

TEST(SerPortLoop, XoffHoldIsReportedByTheFlowControlPoll) {
    SimPort sim;
    sim.At(700, [&] { sim.MachineSend("\x13"); });  // XOFF: no event of the mask
    TestPort port;
    // This setting makes the loop poll the errors as it goes. The XOFF raises no event, so without
    // the poll the hold would not be noticed.
    port.settings.outXonXoff = true;
    port.doneWhen = [](TestPort& p) { return p.Traced("OnComStat:ctsh dsrh rlsdh XOFFH xoffs eof txim INB:0 OUTB:0"); };
    OpenAndRun(sim, port);
    // Seen by the poll of the round starting at 1000 ms (the first after the
    // XOFF); that round ends after its own wait, at 1500 ms.
    EXPECT_EQ(sim.Now(), 1500u);
}

TEST(SerPortLoop, ReadAndWriteSizesAreCappedAtTheBuffer) {
    SimPort sim;
    TestPort port;
    port.readSize = 5000;
    port.chunks = {std::string(2000, 'w')};
    // Ends after the first write. The wire therefore carries 1024 of the 2000 bytes, and the count
    // shows where the port cut the chunk.
    port.doneWhen = [](TestPort& p) { return !p.sent.empty(); };
    OpenAndRun(sim, port);
    EXPECT_EQ(sim.Calls("ReadFile").front().arg, 1024u);
    EXPECT_EQ(sim.Calls("WriteFile").front().arg, 1024u);
    EXPECT_EQ(sim.MachineReceived(), std::string(1024, 'w'));
}

TEST(SerPortLoop, FailedOperationsAreLoggedAndTheLoopGoesOn) {
    struct Row {
        const char* name;
        std::function<void(SimPort&)> arrange;
        std::vector<std::string> logs;
        // The hook's text is the error code and the number of bytes asked for: 8 is the read size
        // and 3 the length of "abc". An abort, error 995, has a log text of its own but reaches
        // the engine in the same way.
        std::vector<std::string> notices;  // the failed reads and writes told to the engine
    };
    const Row rows[] = {
        {"calls fail at once",
         [](SimPort& s) {
             s.waitCommEventError = ERROR_GEN_FAILURE;
             s.Fail("ReadFile", ERROR_GEN_FAILURE);
             s.Fail("WriteFile", ERROR_GEN_FAILURE);
         },
         {"WaitCommEvent failed, Error:31", "ReadFile failed, Error:31", "WriteFile failed, Error:31"},
         {"OnReadError:31/8", "OnWriteError:31/3"}},
        {"pending operations aborted",
         [](SimPort& s) { s.At(100, [&s] { s.FailPending(ERROR_OPERATION_ABORTED); }); },
         {"WaitCommEvent aborted", "Read aborted", "Write aborted"},
         {"OnReadError:995/8", "OnWriteError:995/3"}},
        {"pending operations fail",
         [](SimPort& s) { s.At(100, [&s] { s.FailPending(ERROR_GEN_FAILURE); }); },
         {"GetOverlappedResult (status) Error:31", "GetOverlappedResult (read) Error:31",
          "GetOverlappedResult (write) Error:31"},
         {"OnReadError:31/8", "OnWriteError:31/3"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SimPort sim;
        // Keeps the write pending past 100 ms, when two of the rows make everything that is out
        // fail at once.
        sim.writeDelayMs = 1000;
        TestPort port;
        port.readSize = 8;
        port.chunks = {"abc"};
        row.arrange(sim);
        // Runs a few seconds of simulated time, then ends.
        port.doneWhen = [&sim](TestPort&) { return sim.Now() >= 3000; };
        OpenAndRun(sim, port);
        const auto logs = port.Logs();
        for (const std::string& text : row.logs) EXPECT_TRUE(Contains(logs, text)) << text;
        for (const std::string& entry : row.notices) EXPECT_TRUE(port.Traced(entry)) << entry;
        EXPECT_TRUE(Contains(logs, "IO THREAD STOP"));
    }
}

TEST(SerPortLoop, WaitFailuresAndInvalidIndexes) {
    {
        SCOPED_TRACE("failed wait goes on");
        SimPort sim;
        sim.ForceWaitResult(WAIT_FAILED, ERROR_INVALID_HANDLE);
        TestPort port;
        port.doneWhen = [](TestPort& p) { return p.loopTicks == 3; };
        OpenAndRun(sim, port);
        // 6 is ERROR_INVALID_HANDLE. The loop logs it and still runs its three rounds.
        EXPECT_TRUE(Contains(port.Logs(), "Wait failed (6)"));
        EXPECT_TRUE(Contains(port.Logs(), "Loop count 3"));
    }
    {
        SCOPED_TRACE("abandoned wait ends the loop");
        SimPort sim;
        sim.ForceWaitResult(WAIT_ABANDONED_0);
        TestPort port;
        // Would allow a hundred rounds. "Loop count 1" below thus shows that the loop ended by
        // itself on a result that fits no entry of its list.
        port.doneWhen = [](TestPort& p) { return p.loopTicks == 100; };
        OpenAndRun(sim, port);
        EXPECT_TRUE(Contains(port.Logs(), "WaitForMultipleObjects object invalid."));
        EXPECT_TRUE(Contains(port.Logs(), "Loop count 1"));
    }
}

TEST(SerPortLoop, IdleLoopWaitsHalfASecondAndLogsTheTimeout) {
    SimPort sim;
    TestPort port;
    port.readSize = 1;
    port.settings.readTotalTimeout = 2000;
    port.doneWhen = [](TestPort& p) { return p.readTimeouts == 1; };
    OpenAndRun(sim, port);
    const auto waits = sim.Calls("WaitForMultipleObjects");
    ASSERT_EQ(waits.size(), 4u);  // 0, 500, 1000, 1500; the read ends at 2000
    for (const auto& w : waits) EXPECT_EQ(w.arg, 500u);
    const auto logs = port.Logs();
    // The fourth wait would run out at 2000 ms, just when the read ends. It is counted as the
    // read's completion, so three time-outs are logged and not four.
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "WAIT_TIMEOUT"), 3);
}

// ---- Stopping -------------------------------------------------------------------------

TEST(SerPortStop, CancelAndWakeupFromAnotherThread) {
    SimPort sim;
    TestPort port;
    port.readSize = 16;  // a read stays pending: the machine is silent
    // Open is called directly, because OpenAndRun would give the port an end condition that is
    // true at once. Here the thread has to live until it is cancelled.
    ASSERT_TRUE(port.SetPortName("COM9"));
    ASSERT_EQ(port.Open(), 0);
    // Makes sure that the thread is running before the events are set, so the wake-up and the
    // cancel meet a working loop.
    ASSERT_TRUE(port.WaitTraced("OnThreadStart"));
    SetEvent(port.wakeupEvent.get());
    EXPECT_TRUE(port.WaitTraced("OnWakeup"));
    EXPECT_TRUE(port.Traced("Log:Got wakeup event"));
    const ULONGLONG start = GetTickCount64();
    // A limit of 0 does not mean giving up at once: TRUE is expected although the thread must
    // first see the cancel and end its pending read.
    EXPECT_TRUE(port.StopThread(0));
    EXPECT_LT(GetTickCount64() - start, 1000u);
    EXPECT_TRUE(port.Traced("Log:Got cancel event"));
    EXPECT_TRUE(port.Traced("OnCancel"));
    EXPECT_TRUE(port.Close());
}

TEST(SerPortStop, NothingPendingStillSeesTheCancel) {
    SimPort sim;
    sim.waitCommEventError = ERROR_NOT_SUPPORTED;  // a pty: no status wait
    TestPort port;                                 // neither reads nor sends
    ASSERT_TRUE(port.SetPortName("COM9"));
    ASSERT_EQ(port.Open(), 0);
    ASSERT_TRUE(port.WaitTraced("OnThreadStart"));
    // With no status wait, read or write out, the wait list is down to cancel and wake-up. The
    // loop must wait on those two all the same, or the cancel would not be noticed.
    EXPECT_TRUE(port.StopThread(2000));
    EXPECT_TRUE(port.Traced("OnCancel"));
}

// The system uses an operation's buffer and OVERLAPPED until it completes,
// and the owner frees them right after the thread's end: the thread cancels
// what is pending and waits for it, before Close purges anything.
TEST(SerPortStop, TheThreadEndsWithNothingPending) {
    struct Row {
        const char* name;
        int readSize;
        std::vector<std::string> chunks;
        std::vector<std::string> pendingAtEnd;  // before the cancel
    };
    const Row rows[] = {
        {"status", 0, {}, {"status"}},
        {"status and read", 16, {}, {"status", "read"}},
        {"status, read and write", 16, {"N1 G0 X0\r\n"}, {"status", "read", "write"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SimPort sim;
        sim.writeDelayMs = 60000;  // a write stays pending: the line is held
        TestPort port;
        port.readSize = row.readSize;
        port.chunks = row.chunks;
        std::vector<std::string> pendingAtEnd;
        port.doneWhen = [&](TestPort& p) {
            // Three rounds of at most 500 ms stay well below the read's 5000 ms time-out, so the
            // read is still out when the list is taken.
            if (p.loopTicks < 3) return false;
            // Taken on the I/O thread just before the loop ends, and kept from the first time,
            // because the thread's own cancelling empties the device's list soon after.
            if (pendingAtEnd.empty()) pendingAtEnd = sim.PendingOperations();
            return true;
        };
        OpenAndRun(sim, port);
        EXPECT_EQ(pendingAtEnd, row.pendingAtEnd);
        EXPECT_EQ(sim.PendingOperations(), std::vector<std::string>{});
        // One call is enough for all three operations: CancelIo ends what the calling thread has
        // started on the handle. For the same reason the I/O thread must make it itself, as the
        // test's thread has started none of them.
        EXPECT_EQ(sim.Calls("CancelIo").size(), 1u);
        EXPECT_EQ(sim.Calls("PurgeComm").size(), 1u);  // the open's; Close has not run
        EXPECT_EQ(sim.MachineReceived(), "");
        const auto logs = port.Logs();
        for (const auto& [op, text] : {std::pair{"status", "WaitCommEvent aborted"}, std::pair{"read", "Read aborted"},
                                       std::pair{"write", "Write aborted"}})
            EXPECT_EQ(Contains(logs, text), Contains(row.pendingAtEnd, op)) << text;
        EXPECT_TRUE(port.Close());
    }
}

// A driver whose cancelled operation never ends: the thread waits a bounded
// time for it, says so and ends.
TEST(SerPortStop, ACancelThatEndsNothingIsWaitedForBoundedly) {
    SimPort sim;
    sim.cancelEndsNothing = true;
    TestPort port;
    port.settings.readTotalTimeout = 0;  // the read never times out by itself
    port.readSize = 16;
    port.doneWhen = [](TestPort& p) { return p.loopTicks == 3; };
    OpenAndRun(sim, port);
    // Both operations are still out, and yet OpenAndRun has seen the thread end: the wait for them
    // was given up, not fulfilled.
    EXPECT_EQ(sim.PendingOperations(), (std::vector<std::string>{"status", "read"}));
    const auto logs = port.Logs();
    EXPECT_TRUE(Contains(logs, "Cancelled status did not end"));
    EXPECT_TRUE(Contains(logs, "Cancelled read did not end"));
    EXPECT_TRUE(port.Close());
}

TEST(SerPortStop, LimitEndsTheWaitForAThreadThatDoesNotStop) {
    SimPort sim;
    TestPort port;
    // The port still gets OnCancel but does not end for it, so the thread keeps running after the
    // cancel event.
    port.honourCancel = false;
    ASSERT_TRUE(port.SetPortName("COM9"));
    ASSERT_EQ(port.Open(), 0);
    EXPECT_FALSE(port.StopThread(200));
    EXPECT_TRUE(port.Traced("OnCancel"));
    // Lets the thread end at last. The StopThread that follows waits for that, since a thread
    // still running after this test would use a port and a device that no longer exist.
    port.forceDone = true;
    EXPECT_TRUE(port.StopThread(0));
}

}  // namespace
