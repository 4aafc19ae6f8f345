// The stand-in host with the shipped DLL on a real line (a wine COM port on
// a socat pty pair): how it ends transfers that did not go to plan.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/HostTransfer.h"
#include "support/PtyRig.h"
#include "system/TempFolder.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class HostPty : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.Load()) << "error " << host.LastError();
        ASSERT_EQ(host.DllInit(host.catalog.Table()), 0);
        ASSERT_TRUE(rig.ok()) << rig.error();
    }
    HostOptions Options(HostCommand command, const std::string& file, const std::string& settings = "") {
        HostOptions options;
        options.command = command;
        options.file = file;
        options.settings = folder.Write("settings.ini", "[STANDARDSERIAL]\r\nCOMPORT=" + rig.portName() + "\r\n" + settings);
        return options;
    }
    // Runs the transfer; onLine sees each printed line as it comes (on the
    // host's thread, between pumps).
    int Run(const HostOptions& options) {
        lines.clear();
        warnings.clear();
        TransferIo io;
        io.print = [this](const std::string& line) {
            lines.push_back(line);
            if (onLine) onLine(line);
        };
        io.warn = [this](const std::string& line) { warnings.push_back(line); };
        io.interrupts = [this] { return interrupts; };
        return RunTransfer(host, options, io, &summary);
    }
    bool Started() const { return !lines.empty() && lines[0].rfind("started:", 0) == 0; }

    PluginHost host;
    PtyRig rig;
    TempFolder folder;
    std::vector<std::string> lines;
    std::vector<std::string> warnings;
    std::function<void(const std::string&)> onLine;
    int interrupts = 0;
    RunSummary summary;
};

const char kOldProgram[] = "%\r\nO1 (THE PROGRAM ON DISK)\r\nM30\r\n%\r\n";

// Ctrl+C, the host's time-out or a vanished port before the machine sent
// a byte: the existing target stays as it was, no temporary file is left.
TEST_F(HostPty, ReceptionWithoutAByteLeavesTheTarget) {
    struct Row {
        const char* name;
        int code;
        const char* summary;
    };
    const Row rows[] = {
        {"Ctrl+C", kExitInterrupted, "interrupted: 0 bytes from the machine, 0 lines, 0 bytes written, "},
        {"--timeout", kExitHostTimeout, "time-out: the plug-in reported no end within 1 s; 0 bytes from the machine, 0 lines, 0 bytes written, "},
        {"the port vanishes", kExitLineFailed, "line failed: the port stopped working"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string target = folder.Write("out.nc", kOldProgram);
        HostOptions options = Options(HostCommand::kReceive, target);
        const std::string name = row.name;
        interrupts = 0;
        if (name == "--timeout") options.timeoutSeconds = 1;
        onLine = [&](const std::string& line) {
            if (line.rfind("started:", 0) != 0) return;
            if (name == "Ctrl+C") interrupts = 1;
            if (name == "the port vanishes") rig.Kill();
        };
        EXPECT_EQ(Run(options), row.code);
        EXPECT_EQ(TempFolder::Read(target), kOldProgram);
        ASSERT_FALSE(lines.empty());
        EXPECT_THAT(lines.back(), StartsWith(row.summary));
        EXPECT_THAT(lines.back(), HasSubstr("; nothing came from the machine; " + target + " is left as it was"));
        EXPECT_TRUE(summary.nothingCame);
    }
}

// The summary counts what came on the line and what the file holds apart:
// LF lines received with AUTO are written with CR LF, so the file is
// longer; without a line end both are the same.
TEST_F(HostPty, SummaryCountsBytesFromTheMachineAndBytesWritten) {
    struct Row {
        const char* name;
        std::string settings;
        std::string sent;
        std::string file;
        int lines;
    };
    const Row rows[] = {
        {"AUTO, LF lines", "RECV_CRLF=AUTO\r\nRECV_STARTTRIG=37\r\nRECV_ENDTRIG=37\r\n", "%\nO1\nN1 G0 X0\nM30\n%\n",
         "%\r\nO1\r\nN1 G0 X0\r\nM30\r\n%\r\n", 5},
        {"no line end", "RECV_CRLF=\r\nRECV_TIMEOUT=0\r\n", "%\nO1\nM30\n%\n", "%\nO1\nM30\n%\n", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string target = folder.Sub("received.nc");
        DeleteFileA(target.c_str());
        onLine = [&](const std::string& line) {
            if (line.rfind("started:", 0) == 0) rig.MachineWrite(row.sent);
        };
        HostOptions options = Options(HostCommand::kReceive, target, row.settings);
        options.timeoutSeconds = 20;  // a run that goes wrong ends all the same
        EXPECT_EQ(Run(options), kExitFinished) << ::testing::PrintToString(lines);
        EXPECT_EQ(TempFolder::Read(target), row.file);
        ASSERT_FALSE(lines.empty());
        EXPECT_THAT(lines.back(), StartsWith("finished: " + std::to_string(row.sent.size()) + " bytes from the machine, " +
                                             std::to_string(row.lines) + " lines, " + std::to_string(row.file.size()) +
                                             " bytes written, "));
    }
}

// The cable pulled after part of a program came: a failed line (not a
// transmit time-out), and what came is kept where the host says.
TEST_F(HostPty, PortVanishesDuringAReception) {
    const std::string target = folder.Write("out.nc", kOldProgram);
    const std::string part = "%\r\nO2 (NEW)\r\nN10 G01 X1.5\r\n";
    onLine = [&](const std::string& line) {
        if (line.rfind("started:", 0) == 0) rig.MachineWrite(part);
        if (line.rfind("progress:", 0) == 0 && line.rfind("progress: 0 bytes", 0) != 0) rig.Kill();
    };
    HostOptions options = Options(HostCommand::kReceive, target, "RECV_CRLF=13,10\r\n");
    options.timeoutSeconds = 20;  // a run that goes wrong ends all the same
    EXPECT_EQ(Run(options), kExitLineFailed) << ::testing::PrintToString(lines);
    EXPECT_EQ(TempFolder::Read(target), kOldProgram);
    ASSERT_FALSE(summary.target.empty());
    EXPECT_NE(summary.target, target);
    EXPECT_EQ(TempFolder::Read(summary.target), part);
    EXPECT_THAT(lines.back(), StartsWith("line failed: the port stopped working"));
    EXPECT_THAT(lines.back(), HasSubstr("; what came is in " + summary.target));
    DeleteFileA(summary.target.c_str());
}

TEST_F(HostPty, PortVanishesDuringASend) {
    std::string program;
    for (int n = 1; program.size() < 512 * 1024; ++n) program += "N" + std::to_string(n) + " G01 X1.5 Y-2.25 F200\r\n";
    onLine = [&](const std::string& line) {
        if (line.rfind("progress:", 0) == 0) rig.Kill();
    };
    EXPECT_EQ(Run(Options(HostCommand::kSend, folder.Write("p.nc", program), "TRAN_CRLF=13,10\r\n")), kExitLineFailed);
    EXPECT_THAT(lines.back(), StartsWith("line failed: the port stopped working (it vanished, or a read or write failed)"));
}

// Part of a code list that is no number is read as 0 all the same: the
// host names it first, and the machine gets the NUL bytes.
TEST_F(HostPty, CodeListThatIsNoNumberIsNamedAndSentAsNul) {
    const std::string settingsText = "TRAN_CRLF=CR,LF\r\n";
    HostOptions options = Options(HostCommand::kSend, folder.Write("p.nc", "N1\r\nN2\r\n"), settingsText);
    EXPECT_EQ(Run(options), kExitFinished);
    EXPECT_THAT(warnings, ::testing::ElementsAre(StartsWith("warning: TRAN_CRLF: \"CR\" is no decimal character code"),
                                                 StartsWith("warning: TRAN_CRLF: \"LF\" is no decimal character code")));
    EXPECT_EQ(rig.MachineRead(8, 2000), std::string("N1\0\0N2\0\0", 8));
}

}  // namespace
