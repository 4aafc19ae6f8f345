// The stand-in host with the shipped DLL on a real line (a wine COM port on
// a socat pty pair), receiving onto a real disk that fills up: a small
// tmpfs, partly filled, for the plug-in's temporary folder or for the
// target's folder. Mounting it needs root; elsewhere these tests skip and
// say why (the same cases run on a simulated volume in HostDiskFullTest).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/HostTransfer.h"
#include "support/PtyRig.h"
#include "support/SmallDisk.h"
#include "system/ErrorNumbers.h"
#include "system/TempFolder.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

const char kOldProgram[] = "%\r\nO1 (THE PROGRAM ON DISK)\r\nM30\r\n%\r\n";

// About 40 KB of lines with CR LF: more than the disk has room for.
std::string Program() {
    std::string program = "%\r\nO2 (RECEIVED)\r\n";
    for (int n = 1; program.size() < 40 * 1024; ++n)
        program += "N" + std::to_string(n) + " G01 X" + std::to_string(n % 997) + ".5 Y-2.25 F200\r\n";
    return program + "M30\r\n%\r\n";
}

class HostSmallDisk : public ::testing::Test {
protected:
    // 64 KB, of which a filler takes 48 KB: 16 KB are left.
    HostSmallDisk() : disk(64) {}
    void SetUp() override {
        if (!disk.ok()) GTEST_SKIP() << "no small file system: " << disk.error();
        ASSERT_TRUE(host.Load()) << "error " << host.LastError();
        ASSERT_EQ(host.DllInit(host.catalog.Table()), 0);
        ASSERT_TRUE(rig.ok()) << rig.error();
        TempFolder::WriteFile(disk.Sub("filler.bin"), std::string(48 * 1024, 'f'));
    }
    int Receive(const std::string& target) {
        lines.clear();
        warnings.clear();
        HostOptions options;
        options.command = HostCommand::kReceive;
        options.file = target;
        options.settings = folder.Write(
            "settings.ini", "[STANDARDSERIAL]\r\nCOMPORT=" + rig.portName() + "\r\nRECV_CRLF=13,10\r\nRECV_TIMEOUT=1\r\n");
        options.timeoutSeconds = 30;  // a run that goes wrong ends all the same
        TransferIo io;
        const std::string program = Program();
        io.print = [&](const std::string& line) {
            lines.push_back(line);
            if (line.rfind("started:", 0) == 0) rig.MachineWrite(program);
        };
        io.warn = [this](const std::string& line) { warnings.push_back(line); };
        return RunTransfer(host, options, io, &summary);
    }

    SmallDisk disk;
    PluginHost host;
    PtyRig rig;
    TempFolder folder;
    std::vector<std::string> lines;
    std::vector<std::string> warnings;
    RunSummary summary;
};

// The plug-in's temporary folder is on the full disk: its writes fail, the
// reception ends with the disk's error, and the target stays.
TEST_F(HostSmallDisk, FullTemporaryFolder) {
    const std::string target = folder.Write("prog.nc", kOldProgram);
    char tmp[MAX_PATH] = {}, temp[MAX_PATH] = {};
    GetEnvironmentVariableA("TMP", tmp, sizeof tmp);
    GetEnvironmentVariableA("TEMP", temp, sizeof temp);
    SetEnvironmentVariableA("TMP", disk.path().c_str());
    SetEnvironmentVariableA("TEMP", disk.path().c_str());
    const int code = Receive(target);
    SetEnvironmentVariableA("TMP", tmp[0] ? tmp : nullptr);
    SetEnvironmentVariableA("TEMP", temp[0] ? temp : nullptr);

    EXPECT_EQ(code, kExitWriteFailed) << ::testing::PrintToString(lines);
    EXPECT_EQ(TempFolder::Read(target), kOldProgram);
    ASSERT_FALSE(summary.target.empty());
    EXPECT_THAT(summary.target, StartsWith(disk.path() + "\\"));
    const std::string written = TempFolder::Read(summary.target);
    EXPECT_GT(written.size(), 0u);
    EXPECT_LE(written.size(), 16u * 1024);  // the room the filler left
    EXPECT_EQ(written, Program().substr(0, written.size()));
    EXPECT_THAT(warnings, ::testing::ElementsAre("error: the program could not be written to " + summary.target +
                                                 ": There is not enough space on the disk."));
    EXPECT_THAT(lines.back(), StartsWith("write failed: "));
    EXPECT_THAT(lines.back(), HasSubstr("; " + target + " is left as it was"));
    // The summary's counts are what the file holds: its whole lines and its size.
    int whole = 0;
    for (size_t at = written.find("\r\n"); at != std::string::npos; at = written.find("\r\n", at + 2)) ++whole;
    EXPECT_THAT(lines.back(), HasSubstr(", " + std::to_string(whole) + " lines, " + std::to_string(written.size()) +
                                            " bytes written"));
    DeleteFileA(summary.target.c_str());
}

// The target's folder is on the full disk: the program, whole in the
// temporary file, cannot be copied beside the target; the target stays,
// and no part of a copy is left.
TEST_F(HostSmallDisk, FullTargetFolder) {
    const std::string target = disk.Sub("prog.nc");
    TempFolder::WriteFile(target, kOldProgram);
    EXPECT_EQ(Receive(target), kExitError) << ::testing::PrintToString(lines);
    EXPECT_EQ(summary.end, RunEnd::kKeepFailed);
    EXPECT_EQ(TempFolder::Read(target), kOldProgram);
    EXPECT_EQ(TempFolder::CountEntries(disk.path()), 2);  // the filler and the target
    ASSERT_FALSE(summary.target.empty());
    EXPECT_EQ(TempFolder::Read(summary.target), Program());
    EXPECT_THAT(lines.back(), HasSubstr("(" + OneLine(FormatSystemError(ERROR_DISK_FULL)) + ")"));
    EXPECT_THAT(lines.back(), HasSubstr("; " + target + " is left as it was; the whole program is in " +
                                        summary.target));
    DeleteFileA(summary.target.c_str());
}

}  // namespace
