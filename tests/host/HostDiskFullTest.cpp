// The stand-in host when a disk fills up under a reception: the plug-in
// could not write the program (its status is the write's error number), or
// the target's volume has no room for the move. Either way an existing
// target stays byte for byte as it was. Against the scripted plug-in
// (tests/programs/FakePluginDll.cpp), with the target's folder on a volume
// that fills up (tests/support/FullVolume.h).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/HostTransfer.h"
#include "support/FullVolume.h"
#include "system/ErrorNumbers.h"
#include "system/TempFolder.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

const char kOldProgram[] = "%\r\nO1 (THE PROGRAM ON DISK)\r\nM30\r\n%\r\n";

class HostDiskFull : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.Load(PluginHost::ExeFolder() + "\\FakePluginDll.dll")) << "error " << host.LastError();
        ASSERT_EQ(host.DllInit(host.catalog.Table()), 0);
        report = folder.Sub("report.txt");
        targets = folder.MakeFolder("targets");
    }
    int Receive(const std::string& fake, const std::string& target) {
        lines.clear();
        warnings.clear();
        DeleteFileA(report.c_str());
        const std::string settings = folder.Write(
            "settings.ini", "[STANDARDSERIAL]\r\nCOMPORT=COM1\r\n[FAKE]\r\nREPORT=" + report + "\r\n" + fake);
        HostOptions options;
        options.command = HostCommand::kReceive;
        options.settings = settings;
        options.file = target;
        TransferIo io;
        io.print = [this](const std::string& line) { lines.push_back(line); };
        io.warn = [this](const std::string& line) { warnings.push_back(line); };
        return RunTransfer(host, options, io, &summary);
    }
    // The plug-in's temporary file, as the fake reported it.
    std::string Temp() const {
        const std::string seen = TempFolder::Read(report);
        const size_t at = seen.find("temp=");
        if (at == std::string::npos) return "";
        return seen.substr(at + 5, seen.find('\n', at) - at - 5);
    }

    TempFolder folder;
    PluginHost host;
    std::string report;
    std::string targets;  // the target's folder, alone in it
    std::vector<std::string> lines;
    std::vector<std::string> warnings;
    RunSummary summary;
};

// ---- The plug-in could not write the program ---------------------------------------

TEST_F(HostDiskFull, ProgramThatCouldNotBeWrittenNeverReplacesTheTarget) {
    struct Row {
        const char* name;
        const char* fake;
        bool targetExists;
        std::string written;  // what the temporary file keeps ("" = it goes)
        const char* why;
        const char* where;  // after the counts
    };
    const Row rows[] = {
        {"the temporary folder filled part-way", "RECEIVE=%|O2|N10 G01|\r\nSTATUS=54\r\n", true,
         "%\r\nO2\r\nN10 G01\r\n", "There is not enough space on the disk.", "what was written is in "},
        {"the temporary folder was full from the first byte", "NOTICES=1\r\nSTATUS=54\r\n", true, "",
         "There is not enough space on the disk.", "nothing of it was written"},
        {"a write wrote less", "RECEIVE=%|O2|N1\r\nSTATUS=1\r\n", true, "%\r\nO2\r\nN1",
         "only part of it was written, and the system gave no reason.", "what was written is in "},
        {"no target yet", "RECEIVE=%|O2|\r\nSTATUS=54\r\n", false, "%\r\nO2\r\n",
         "There is not enough space on the disk.", "what was written is in "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string target = targets + "\\prog.nc";
        DeleteFileA(target.c_str());
        if (row.targetExists) TempFolder::WriteFile(target, kOldProgram);
        EXPECT_EQ(Receive(row.fake, target), kExitWriteFailed);
        EXPECT_EQ(summary.end, RunEnd::kWriteFailed);
        const std::string temp = Temp();
        ASSERT_FALSE(temp.empty());
        EXPECT_EQ(TempFolder::Read(target), row.targetExists ? kOldProgram : "<missing>");
        EXPECT_EQ(TempFolder::Read(temp), row.written.empty() ? "<missing>" : row.written);
        // What failed, in the system's words, on the standard error.
        EXPECT_THAT(warnings, ::testing::ElementsAre("error: the program could not be written to " + temp + ": " + row.why));
        ASSERT_FALSE(lines.empty());
        EXPECT_THAT(lines.back(), StartsWith("write failed: the program could not be written; "));
        EXPECT_THAT(lines.back(), HasSubstr(row.where));
        if (!row.written.empty()) {
            EXPECT_THAT(lines.back(), HasSubstr("what was written is in " + temp));
        }
        EXPECT_THAT(lines.back(), HasSubstr(row.targetExists ? "; " + target + " is left as it was"
                                                             : "; " + target + " was not made"));
        EXPECT_EQ(summary.target, row.written.empty() ? "" : temp);
        DeleteFileA(temp.c_str());
    }
}

// ---- The move onto the target ----------------------------------------------------

// The plug-in's temporary folder and the target's folder are two volumes:
// the program is copied beside the target and renamed onto it only when the
// copy is whole on the disk.
TEST_F(HostDiskFull, MoveAcrossVolumesNeverLosesTheTarget) {
    // The fake's script: '|' is CR LF (and a key holds at most 2047 characters).
    const std::string script = "%|O4 (RECEIVED)|" + std::string(1500, 'N') + "|M30|%|";
    std::string program;
    for (char c : script) program += c == '|' ? std::string("\r\n") : std::string(1, c);
    const std::string fake = "RECEIVE=" + script + "\r\n";
    struct Row {
        const char* name;
        uint64_t capacity;
        bool shortWrites;
        bool targetExists;
        DWORD error = ERROR_DISK_FULL;
    };
    const Row rows[] = {
        {"room enough", 1 << 20, false, true},
        {"room enough, no target yet", 1 << 20, false, false},
        {"the target's folder is full", 0, false, true},
        {"it fills part-way", 1000, false, true},
        {"it fills part-way with a short write", 1000, true, true},
        {"it fills part-way, no target yet", 1000, false, false},
        {"a write that takes nothing and says nothing", 1000, false, true, NO_ERROR},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string target = targets + "\\prog.nc";
        DeleteFileA(target.c_str());
        if (row.targetExists) TempFolder::WriteFile(target, kOldProgram);
        FullVolume volume(targets, row.capacity);
        volume.shortWrites = row.shortWrites;
        volume.error = row.error;
        const bool fits = row.capacity >= program.size();
        const int code = Receive(fake, target);
        const std::string temp = Temp();
        ASSERT_FALSE(temp.empty());
        EXPECT_FALSE(volume.Holds(temp));
        EXPECT_EQ(volume.refusedMoves(), 1);  // a rename could not be had
        // Nothing is left beside the target: no copy, whole or not.
        EXPECT_EQ(TempFolder::CountEntries(targets), row.targetExists || fits ? 1 : 0);
        if (fits) {
            EXPECT_EQ(code, kExitFinished);
            EXPECT_EQ(TempFolder::Read(target), program);
            EXPECT_FALSE(TempFolder::Exists(temp));
            EXPECT_EQ(volume.used(), program.size());
            continue;
        }
        EXPECT_EQ(code, kExitError);
        EXPECT_EQ(summary.end, RunEnd::kKeepFailed);
        EXPECT_EQ(TempFolder::Read(target), row.targetExists ? kOldProgram : "<missing>");
        EXPECT_EQ(TempFolder::Read(temp), program);
        EXPECT_EQ(summary.target, temp);
        ASSERT_FALSE(lines.empty());
        EXPECT_THAT(lines.back(), StartsWith("error: " + std::to_string(program.size()) + " bytes from the machine, "));
        // In the system's words: Windows says "There is not enough space on
        // the disk.", wine "Disk full.".
        const std::string why =
            row.error == NO_ERROR ? "the system gave no reason" : OneLine(FormatSystemError(ERROR_DISK_FULL));
        EXPECT_THAT(lines.back(), HasSubstr("it could not be copied to " + targets + "\\"));
        EXPECT_THAT(lines.back(), HasSubstr(" (" + why + ")"));
        if (row.targetExists) {
            EXPECT_THAT(lines.back(), HasSubstr("; " + target + " is left as it was"));
        }
        EXPECT_THAT(lines.back(), HasSubstr("; the whole program is in " + temp));
        DeleteFileA(temp.c_str());
    }
}

// On one volume the move is one rename: nothing is copied.
TEST_F(HostDiskFull, MoveOnOneVolumeIsOneRename) {
    const std::string target = folder.Write("targets\\prog.nc", kOldProgram);
    // The temporary folder holds the plug-in's file and the target's folder:
    // one volume, with no room left, so any copy onto it would fail.
    char temp[MAX_PATH] = {};
    ASSERT_NE(GetTempPathA(sizeof temp, temp), 0u);
    FullVolume volume(temp, 0);
    ASSERT_TRUE(volume.Holds(target));
    EXPECT_EQ(Receive("RECEIVE=%|O5|%|\r\n", target), kExitFinished);
    EXPECT_EQ(TempFolder::Read(target), "%\r\nO5\r\n%\r\n");
    EXPECT_EQ(volume.refusedMoves(), 0);
    EXPECT_EQ(volume.failedWrites(), 0);
    EXPECT_EQ(TempFolder::CountEntries(targets), 1);
}

}  // namespace
