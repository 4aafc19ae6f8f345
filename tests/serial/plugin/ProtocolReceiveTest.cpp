// Whole receptions through the shipped DLL and the stand-in host on a real
// line (a pty pair under wine): what the machine sends reaches the file byte
// for byte, the triggers, the time-out, the end request and a cancel end it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "host/PluginHost.h"
#include "support/PtyRig.h"
#include "support/TestBytes.h"
#include "system/ProductFolders.h"
#include "system/TempFolder.h"

namespace {

// The programs of the table below: each written with '|' for its line end.
struct ProgramShape {
    const char* name;
    const char* text;
    bool framed;  // received with start and end trigger '%'
};
const ProgramShape kProgramShapes[] = {
    {"ending in one line end", "O1|N1 G0 X0|M30|", false},
    {"ending in two line ends", "O1|N1 G0 X0|M30||", false},
    {"ending in no line end", "O1|N1 G0 X0|M30", false},
    {"an empty line in the middle", "O1|N1 G0 X0||M30|", false},
    {"framed by %", "%|O1|N1 G0 X0|M30|%|", true},
};
struct LineEnd {
    const char* name;  // a test name's part
    const char* bytes;
};
const LineEnd kLineEnds[] = {{"LF", "\n"}, {"CR", "\r"}, {"CRLF", "\r\n"}};
void PrintTo(const LineEnd& lineEnd, std::ostream* out) { *out << lineEnd.name; }

std::string WithLineEnd(const std::string& text, const std::string& lineEnd) {
    std::string out;
    for (char c : text) out += c == '|' ? lineEnd : std::string(1, c);
    return out;
}

class ProtocolReceiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rig.ok()) << rig.error();
        ASSERT_TRUE(host.Load()) << "error " << host.LastError();
        ASSERT_EQ(host.DllInit(host.catalog.Table()), 0);
        target = folder.Sub("~CCrecv.tmp");
    }
    void TearDown() override {
        if (record && (*record)->engine != nullptr) host.ProtocolStop(record->get());
    }
    // A new record, as the host makes one for each transfer.
    void NewRecord() {
        if (record && (*record)->engine != nullptr) host.ProtocolStop(record->get());
        record = std::make_unique<HostRecord>();
    }
    RunRecord* rec() { return record->get(); }
    void ReceivePrograms(const LineEnd& lineEnd, const std::string& crlfKey, bool endsByItself,
                         std::string (*expected)(const ProgramShape&, const std::string&));

    // Starts a reception with the port and these settings lines (CR LF
    // each); transferPath is the target, target's name when empty.
    int Start(const std::string& settings, const std::string& transferPath = "") {
        const std::string ini =
            folder.Write("settings.ini", "[STANDARDSERIAL]\r\nCOMPORT=" + rig.portName() + "\r\n" + settings);
        if (!record) NewRecord();
        rec()->mode = 2;
        rec()->notifyWnd = host.Window();
        strcpy(rec()->settingsPath, ini.c_str());
        strcpy(rec()->transferPath, (transferPath.empty() ? target : transferPath).c_str());
        return host.ProtocolRun(rec());
    }
    bool WaitStatus(DWORD timeoutMs) {
        return host.PumpUntil([&] { return rec()->status != 0; }, timeoutMs);
    }
    bool WaitPayload(int bytes, DWORD timeoutMs) {
        return host.PumpUntil([&] { return rec()->payloadBytes >= bytes; }, timeoutMs);
    }
    // Stops the transfer and gives the target's bytes.
    std::string StopAndRead(const std::string& path = "") {
        EXPECT_EQ(host.ProtocolStop(rec()), 0);
        return TempFolder::Read(path.empty() ? target : path);
    }

    PtyRig rig;
    PluginHost host;
    TempFolder folder;
    std::unique_ptr<HostRecord> record;
    std::string target;
};

// Line ends as machines send them, turned into CR LF lines; the end request
// comes right after the machine's last byte and loses none of them.
TEST_F(ProtocolReceiveTest, LineEndsByteForByte) {
    struct Row {
        const char* name;
        std::string settings;
        std::string sent;
        std::string file;
    };
    const Row rows[] = {
        {"AUTO", "RECV_CRLF=AUTO\r\n", "%\nO1234\r\nN1 G0 X0\n\rN2\r\r\nN3\r\rM30\n%",
         "%\r\nO1234\r\nN1 G0 X0\r\nN2\r\nN3\r\n\r\nM30\r\n%\r\n"},
        {"CR LF listed", "RECV_CRLF=13,10\r\n", "%\r\nN1\nX\rY\r\nM30\r\n", "%\r\nN1\nX\rY\r\nM30\r\n"},
        {"CR listed", "RECV_CRLF=013\r\n", "%\rN1\r\rM30\r", "%\r\nN1\r\n\r\nM30\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        NewRecord();
        ASSERT_EQ(Start(row.settings), 0);
        ASSERT_TRUE(rig.MachineWrite(row.sent));
        rec()->endRequest = 1;
        ASSERT_TRUE(WaitStatus(3000));
        EXPECT_EQ(rec()->status, 0x1800000);
        EXPECT_EQ(rec()->percent, 100);
        EXPECT_EQ(rec()->payloadBytes, static_cast<int>(row.sent.size()));
        EXPECT_EQ(rec()->rawReceived, static_cast<int>(row.sent.size()));
        EXPECT_EQ(Shown(StopAndRead()), Shown(row.file));
        EXPECT_EQ(rec()->tempPath[0], '\0');  // the host's "~CC" name was the target
    }
}

// Every program of the table with one line end, received with one
// RECV_CRLF setting; expected gives the file for a program shape and the
// bytes the machine sent. A framed program ends by its end trigger when
// endsByItself says so, within two seconds of the plug-in's read of its
// last byte (one empty read after it); every other reception is ended by
// the host's request once every byte has come.
void ProtocolReceiveTest::ReceivePrograms(const LineEnd& lineEnd, const std::string& crlfKey, bool endsByItself,
                                          std::string (*expected)(const ProgramShape&, const std::string&)) {
    for (const ProgramShape& shape : kProgramShapes) {
        SCOPED_TRACE(std::string(lineEnd.name) + ", " + shape.name);
        const std::string sent = WithLineEnd(shape.text, lineEnd.bytes);
        NewRecord();
        ASSERT_EQ(Start(crlfKey + (shape.framed ? "RECV_STARTTRIG=37\r\nRECV_ENDTRIG=37\r\n" : "")), 0);
        ASSERT_TRUE(rig.MachineWrite(sent));
        ASSERT_TRUE(WaitPayload(static_cast<int>(sent.size()), 5000)) << rec()->payloadBytes;
        if (shape.framed && endsByItself) {
            const ULONGLONG arrived = GetTickCount64();
            ASSERT_TRUE(WaitStatus(5000)) << "the end trigger did not end the reception";
            EXPECT_LT(GetTickCount64() - arrived, 2000u);
        } else {
            rec()->endRequest = 1;
            ASSERT_TRUE(WaitStatus(5000));
        }
        EXPECT_EQ(rec()->status, 0x1800000);
        EXPECT_EQ(rec()->payloadBytes, static_cast<int>(sent.size()));
        EXPECT_EQ(Shown(StopAndRead()), Shown(expected(shape, sent)));
    }
}

// The table once for each line end.
class ProtocolReceivePrograms : public ProtocolReceiveTest, public ::testing::WithParamInterface<LineEnd> {};

// AUTO: each program comes back with exactly its lines, empty ones
// included, each ending in CR LF; a framed one ends at its end trigger.
TEST_P(ProtocolReceivePrograms, WithDetectedLineEnds) {
    ReceivePrograms(GetParam(), "RECV_CRLF=AUTO\r\n", true, [](const ProgramShape& shape, const std::string&) {
        std::string text = shape.text;
        if (text.back() != '|') text += '|';  // the last line, ended by the flush
        return WithLineEnd(text, "\r\n");
    });
}

// No RECV_CRLF: the file is the bytes as they came, nothing added.
TEST_P(ProtocolReceivePrograms, WithoutALineEnd) {
    ReceivePrograms(GetParam(), "RECV_CRLF=\r\n", false,
                    [](const ProgramShape&, const std::string& sent) { return sent; });
}

INSTANTIATE_TEST_SUITE_P(LineEnds, ProtocolReceivePrograms, ::testing::ValuesIn(kLineEnds),
                         [](const ::testing::TestParamInfo<LineEnd>& info) { return std::string(info.param.name); });

// Before the start trigger nothing is kept; the end trigger finishes the
// reception by itself and what follows it is not written. XON and the start
// feed go to the machine first.
TEST_F(ProtocolReceiveTest, TriggersXonAndStartFeed) {
    ASSERT_EQ(Start("RECV_CRLF=AUTO\r\nRECV_STARTTRIG=37\r\nRECV_ENDTRIG=77,51,48\r\n"
                    "RECV_SENDXON=Yes\r\nRECV_FEEDSTART=68,67,49\r\n"),
              0);
    EXPECT_EQ(rig.MachineRead(4, 2000), "\x11" "DC1");
    ASSERT_TRUE(rig.MachineWrite("noise\r\nO9%\r\nN1\r\nN2M30 trailing\r\n%\r\nN3\r\n"));
    ASSERT_TRUE(WaitStatus(3000));
    EXPECT_EQ(rec()->status, 0x1800000);
    EXPECT_EQ(rec()->lines, 3);
    EXPECT_EQ(rec()->rawSent, 4);
    EXPECT_EQ(Shown(StopAndRead()), Shown("%\r\nN1\r\nN2M30\r\n"));
}

// Silence before the first byte never ends a reception; after it the
// RECV_TIMEOUT + 1st empty one-second read does, and the rest is flushed.
// A host's name that is not "~CC" gets a temporary file in its place.
TEST_F(ProtocolReceiveTest, ReceiveTimeOut) {
    const std::string requested = folder.Write("program.nc", "old program");
    ASSERT_EQ(Start("RECV_CRLF=AUTO\r\nRECV_TIMEOUT=0\r\n", requested), 0);
    const std::string made = rec()->tempPath;
    EXPECT_TRUE(IsOwnTempFile(made.c_str())) << made;
    host.PumpFor(1300);  // at least one empty read
    EXPECT_EQ(rec()->status, 0);
    const ULONGLONG sent = GetTickCount64();
    ASSERT_TRUE(rig.MachineWrite("A\r\nB\r\n"));
    ASSERT_TRUE(WaitStatus(4000));
    // One short read with the data, one empty read: about two seconds.
    EXPECT_GE(GetTickCount64() - sent, 900u);
    EXPECT_EQ(rec()->status, 0x1800000);
    EXPECT_EQ(rec()->percent, 100);
    EXPECT_EQ(rec()->lines, 2);
    EXPECT_EQ(StopAndRead(made), "A\r\nB\r\n");
    EXPECT_EQ(TempFolder::Read(requested), "old program");
    DeleteFileA(made.c_str());
}

// An end request before any data ends the reception with an empty file.
TEST_F(ProtocolReceiveTest, EndRequestBeforeAnyData) {
    ASSERT_EQ(Start("RECV_CRLF=AUTO\r\n"), 0);
    host.PumpFor(100);
    rec()->endRequest = 1;
    ASSERT_TRUE(WaitStatus(3000));
    EXPECT_EQ(rec()->status, 0x1800000);
    EXPECT_EQ(StopAndRead(), "");
}

// ProtocolStop in the middle: it returns at once, the file holds what came.
TEST_F(ProtocolReceiveTest, CancelMidTransfer) {
    ASSERT_EQ(Start("RECV_CRLF=AUTO\r\n"), 0);
    const std::string part = "%\r\nN1 G1 X10\r\nN2 G1 Y";
    ASSERT_TRUE(rig.MachineWrite(part));
    ASSERT_TRUE(WaitPayload(static_cast<int>(part.size()), 3000));
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(host.ProtocolStop(rec()), 0);
    EXPECT_LT(GetTickCount64() - start, 1500u);
    EXPECT_EQ(rec()->engine, nullptr);
    EXPECT_EQ(rec()->status, 0);
    EXPECT_EQ(TempFolder::Read(target), "%\r\nN1 G1 X10\r\nN2 G1 Y\r\n");
}

// A target that cannot be made: ProtocolRun gives the system's error
// number, no thread runs, and the port is free again.
TEST_F(ProtocolReceiveTest, TargetThatCannotBeMade) {
    EXPECT_EQ(Start("RECV_CRLF=AUTO\r\n", folder.Sub("missing\\~CC1.tmp")), 16);  // path not found
    // No thread was started, so ProtocolStop waits for nothing; the bound
    // leaves room for a loaded machine.
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(host.ProtocolStop(rec()), 0);
    EXPECT_LT(GetTickCount64() - start, 1000u);
    EXPECT_EQ(rec()->tempPath[0], '\0');
    NewRecord();
    ASSERT_EQ(Start("RECV_CRLF=AUTO\r\n"), 0);
    ASSERT_TRUE(rig.MachineWrite("N1\r\n"));
    // The end request once the bytes have come through the line's relay.
    ASSERT_TRUE(WaitPayload(4, 5000));
    rec()->endRequest = 1;
    ASSERT_TRUE(WaitStatus(3000));
    EXPECT_EQ(StopAndRead(), "N1\r\n");
}

// The cable pulled mid-reception: the reception ends by itself with what
// came in the file, never as finished, and ProtocolStop returns.
TEST_F(ProtocolReceiveTest, PortVanishesMidTransfer) {
    ASSERT_EQ(Start("RECV_CRLF=AUTO\r\n"), 0);
    const std::string part = "%\r\nN1 G1 X10\r\nN2 G1 Y";
    ASSERT_TRUE(rig.MachineWrite(part));
    ASSERT_TRUE(WaitPayload(static_cast<int>(part.size()), 3000));
    rig.Kill();
    ASSERT_TRUE(WaitStatus(5000));
    EXPECT_EQ(rec()->status, 0x1400000);
    EXPECT_NE(rec()->percent, 100);
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(StopAndRead(), part + "\r\n");
    EXPECT_LT(GetTickCount64() - start, 2000u);
    EXPECT_EQ(rec()->engine, nullptr);
}

// A megabyte program arrives whole, every byte in its place. The end
// request waits until the machine's bytes have come: the line's relay (socat)
// still holds some when the machine's write returns, and on a loaded machine
// an end request given then rightly ends the reception before they arrive.
TEST_F(ProtocolReceiveTest, OneMegabyteNothingLost) {
    std::string program = "%\r\nO0001\r\n";
    for (int n = 1; program.size() < 1024 * 1024; ++n) {
        char line[64];
        snprintf(line, sizeof line, "N%d G01 X%d.%03d Y-%d.%03d F%d\r\n", n, n % 500, n % 1000, n % 300,
                 (n * 7) % 1000, 100 + n % 900);
        program += line;
    }
    program += "M30\r\n%\r\n";
    ASSERT_EQ(Start("RECV_CRLF=AUTO\r\n"), 0);
    ASSERT_TRUE(rig.MachineWrite(program));
    ASSERT_TRUE(WaitPayload(static_cast<int>(program.size()), 30000)) << rec()->payloadBytes;
    EXPECT_EQ(rec()->status, 0);
    rec()->endRequest = 1;
    ASSERT_TRUE(WaitStatus(20000));
    EXPECT_EQ(rec()->status, 0x1800000);
    EXPECT_EQ(rec()->payloadBytes, static_cast<int>(program.size()));
    const std::string file = StopAndRead();
    EXPECT_EQ(file.size(), program.size());
    EXPECT_TRUE(file == program) << "first difference at "
                                 << std::mismatch(file.begin(), file.end(), program.begin(), program.end()).first -
                                        file.begin();
}

}  // namespace
