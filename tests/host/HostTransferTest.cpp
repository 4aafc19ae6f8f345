// The stand-in host's run of one transfer, against a scripted plug-in
// (tests/programs/FakePluginDll.cpp) that ends the transfer each way a
// real one can end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/HostTransfer.h"
#include "system/TempFolder.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Runs RunTransfer against a plug-in whose behaviour each test scripts in the [FAKE] section of
// the settings file that the host hands on. Settings() writes that file, Options() combines it
// with a command and a program or target, and Run() performs the transfer while collecting the
// printed lines, the warnings and the summary. The plug-in writes what it was given into the
// report file, so a test can check the host's output on one side and Report() on the other. SetUp
// must have loaded and initialised the plug-in before Run() is called.
class HostTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT here ends the set-up and keeps the test body from running, so no test
        // calls into a DLL that did not load.
        ASSERT_TRUE(host.Load(PluginHost::ExeFolder() + "\\FakePluginDll.dll")) << "error " << host.LastError();
        ASSERT_EQ(host.DllInit(host.catalog.Table()), 0);
        // Only the path is fixed here. Several tests take the absence of the file as proof that
        // ProtocolRun was never reached, so nothing may create it beforehand.
        report = folder.Sub("report.txt");
    }

    // A settings file with the port, more keys of the protocol and the fake's script.
    std::string Settings(const std::string& fake, const std::string& name = "settings.ini",
                         const std::string& standard = "") {
        // The order matters: keys in standard must stand before [FAKE] to belong to
        // [STANDARDSERIAL], and the script's keys must follow it. Each key passed in needs its own
        // CR LF, otherwise the next key or section header would run on in the same line.
        return folder.Write(name, "[STANDARDSERIAL]\r\nCOMPORT=COM1\r\n" + standard + "[FAKE]\r\nREPORT=" + report +
                                      "\r\n" + fake);
    }
    HostOptions Options(HostCommand command, const std::string& settings, const std::string& file) {
        HostOptions options;
        options.command = command;
        options.settings = settings;
        options.file = file;
        return options;
    }
    int Run(const HostOptions& options) {
        // Tests call Run() several times, so the output of the last run is dropped first; lines
        // and warnings then describe one run only.
        lines.clear();
        warnings.clear();
        TransferIo io;
        io.print = [this](const std::string& line) { lines.push_back(line); };
        io.warn = [this](const std::string& line) { warnings.push_back(line); };
        // Without a wanted interrupt the callback stays unset. Otherwise it returns the number of
        // presses so far, worked out from the lines already printed, which ties the presses to the
        // host's progress and not to a clock.
        if (interruptAfterStart > 0)
            io.interrupts = [this] {
                // No press counts before the first line says the transfer has started, so the
                // interrupt cannot hit the checks that come before the run.
                if (lines.empty() || lines[0].rfind("started:", 0) != 0) return 0;
                // One press, then a second one after the host asked for the end.
                for (const std::string& line : lines)
                    if (line.find("asking the plug-in") != std::string::npos) return interruptAfterStart;
                // With interruptAfterStart at 2 the count goes 0, 1, and then 2 once the end
                // request has been printed; with 1 it stays at 1 even after the request.
                return 1;
            };
        return RunTransfer(host, options, io, &summary);
    }
    std::vector<std::string> Progress() const {
        std::vector<std::string> progress;
        for (const std::string& line : lines)
            if (line.rfind("progress:", 0) == 0) progress.push_back(line);
        return progress;
    }
    std::string Report() const { return TempFolder::Read(report); }

    // Members are destroyed in reverse order, so the host and its plug-in go before the folder
    // that holds their files.
    TempFolder folder;
    PluginHost host;
    std::string report;
    std::vector<std::string> lines;
    std::vector<std::string> warnings;
    // Filled by RunTransfer; its target tells where the received program ended up, which is not
    // always the file asked for.
    RunSummary summary;
    int interruptAfterStart = 0;  // 1: Ctrl+C once; 2: a second time after the end request
};

TEST_F(HostTransferTest, FinishedSendShowsProgressAndSummary) {
    const std::string program = folder.Write("prog.nc", "%\r\nN10 G01\r\n%\r\n");
    // The posts over more than a second: the plug-in's rate and time count.
    HostOptions options = Options(HostCommand::kSend, Settings("NOTICES=2\r\nPACE=1100\r\n"), program);
    // A range other than the default, to show that both numbers reach the plug-in's record; the
    // report must repeat them as start=2 and end=7.
    options.startLine = 2;
    options.endLine = 7;
    EXPECT_EQ(Run(options), kExitFinished);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "started: sending " + program + " on COM1");
    const std::vector<std::string> progress = Progress();
    ASSERT_FALSE(progress.empty());
    // Only the first and the last progress line are compared, so the number of lines between them
    // is free. The first has no rate or time left yet, the last has both.
    EXPECT_EQ(progress.front(), "progress: 25%, 100 bytes, 5 lines");
    EXPECT_EQ(progress.back(), "progress: 100%, 200 bytes, 10 lines, 50 bytes/s, 0:01 left");
    EXPECT_THAT(lines.back(), StartsWith("finished: sent 200 bytes in 10 lines, "));
    // The record as the host filled it in.
    const std::string seen = Report();
    // The line feed closes each value: "end=7" alone would also match "end=70".
    for (const char* field : {"mode=1\n", "progress=1\n", "start=2\n", "end=7\n", "window=1\n", "ring=0\n"})
        EXPECT_THAT(seen, HasSubstr(field));
    EXPECT_THAT(seen, HasSubstr("path=" + program + "\n"));
    EXPECT_THAT(seen, HasSubstr("settings=" + folder.Sub("settings.ini") + "\n"));
    EXPECT_THAT(seen, HasSubstr("stopped\n"));
}

TEST_F(HostTransferTest, EachEndHasItsExitCode) {
    // The script, the exit code it must lead to and a part of the last printed line. The default
    // for standard lets rows without extra protocol keys leave it out.
    struct Row {
        const char* fake;
        int code;
        const char* summary;
        const char* standard = "";  // more keys of the protocol's section
    };
    // STATUS is how a started transfer ends, RUN what ProtocolRun returns in place of a start. The
    // numbers 13 and 18 are the plug-in's own: as Windows error numbers they would have other
    // texts than the two expected here. For STATUS=timeout the time decides: a quiet of 1200
    // outlasts TRAN_TIMEOUT=1 and counts as the transmit time-out, while an end at once under
    // TRAN_TIMEOUT=30 does not.
    const Row rows[] = {
        {"STATUS=finished\r\n", kExitFinished, "finished: sent"},
        {"STATUS=timeout\r\nQUIET=1200\r\n", kExitTransmitTimeout, "transmit time-out: ", "TRAN_TIMEOUT=1\r\n"},
        {"STATUS=break\r\n", kExitBreakCount, "break count: the machine sent 3 bytes during the send"},
        {"STATUS=0x1000000\r\n", kExitError, "error: the plug-in ended with the unknown status 0x1000000"},
        {"RUN=313\r\n", kExitError, "error: the transfer did not start: the port COM1 could not be opened (ProtocolRun 313)"},
        {"RUN=13\r\n", kExitError, "error: the transfer did not start: The file could not be found. (ProtocolRun 13)"},
        {"RUN=18\r\n", kExitError, "error: the transfer did not start: Access is denied. (ProtocolRun 18)"},
        // The plug-in's status for a line that failed is the transmit
        // time-out's: without TRAN_TIMEOUT, or long before it could
        // have passed, it is the line.
        {"STATUS=timeout\r\n", kExitLineFailed, "line failed: the port stopped working", ""},
        {"STATUS=timeout\r\n", kExitLineFailed, "line failed: the port stopped working", "TRAN_TIMEOUT=30\r\n"},
    };
    const std::string program = folder.Write("prog.nc", "N10\r\n");
    for (const Row& row : rows) {
        // Both strings go into the trace because two rows share the same script and differ only in
        // TRAN_TIMEOUT.
        SCOPED_TRACE(std::string(row.fake) + row.standard);
        // A report left by the previous row would satisfy the check for "stopped" below even if
        // this run never reached ProtocolStop.
        DeleteFileA(report.c_str());
        EXPECT_EQ(Run(Options(HostCommand::kSend, Settings(row.fake, "settings.ini", row.standard), program)),
                  row.code);
        ASSERT_FALSE(lines.empty());
        EXPECT_THAT(lines.back(), HasSubstr(row.summary));
        // ProtocolStop frees the engine of a failed run too.
        EXPECT_THAT(Report(), HasSubstr("stopped\n"));
    }
}

TEST_F(HostTransferTest, HostTimeoutStopsASendWithoutEnd) {
    // STATUS=none makes a plug-in that never reports an end, so only the host's own limit can
    // finish this run.
    HostOptions options = Options(HostCommand::kSend, Settings("STATUS=none\r\n"), folder.Write("p.nc", "N1\r\n"));
    options.timeoutSeconds = 1;
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(Run(options), kExitHostTimeout);
    // The limit is in seconds, the tick count in milliseconds. Only the lower bound is checked,
    // since a loaded machine may take longer.
    EXPECT_GE(GetTickCount64() - start, 1000u);
    EXPECT_THAT(lines.back(), StartsWith("time-out: the plug-in reported no end within 1 s; sent 0 bytes"));
    EXPECT_THAT(Report(), HasSubstr("stopped\n"));
}

TEST_F(HostTransferTest, CtrlCStopsASendAtOnce) {
    // One press is enough for a send, whereas a reception is first asked to end and takes a second
    // press to be abandoned. The script reports no end, so the exit can only come from the press.
    interruptAfterStart = 1;
    EXPECT_EQ(Run(Options(HostCommand::kSend, Settings("STATUS=none\r\n"), folder.Write("p.nc", "N1\r\n"))),
              kExitInterrupted);
    EXPECT_THAT(lines.back(), StartsWith("interrupted: sent 0 bytes"));
    EXPECT_THAT(Report(), HasSubstr("stopped\n"));
}

TEST_F(HostTransferTest, ReceivedProgramIsMovedOntoTheTarget) {
    const std::string target = folder.Write("out.nc", "an older program");
    // In the script each | becomes CR LF: "%|O1|%|" arrives as three lines, as the next check
    // spells out.
    EXPECT_EQ(Run(Options(HostCommand::kReceive, Settings("RECEIVE=%|O1|%|\r\n"), target)), kExitFinished);
    EXPECT_EQ(TempFolder::Read(target), "%\r\nO1\r\n%\r\n");
    EXPECT_EQ(summary.target, target);
    EXPECT_THAT(lines.front(), StartsWith("started: receiving into " + target));
    EXPECT_THAT(lines.back(), HasSubstr("; the program is in " + target));
    EXPECT_THAT(Report(), HasSubstr("mode=2\n"));
    // Without a range in the options the record holds 0 and -1. The single search text also
    // demands that the two lines stand next to each other.
    EXPECT_THAT(Report(), HasSubstr("start=0\nend=-1\n"));
}

TEST_F(HostTransferTest, OwnTemporaryTargetIsWrittenInPlace) {
    // Sub gives a path without making the file, and that matters: once a file with such a name
    // exists, the host takes the other way, through a separate temporary file.
    const std::string target = folder.Sub("~CC12345.TMP");
    EXPECT_EQ(Run(Options(HostCommand::kReceive, Settings("RECEIVE=O2|\r\n"), target)), kExitFinished);
    EXPECT_EQ(TempFolder::Read(target), "O2\r\n");
    EXPECT_EQ(summary.target, target);
}

// An existing target with a temporary name is not handed over to be
// emptied at once: it is replaced only by what came.
TEST_F(HostTransferTest, ExistingOwnTemporaryTargetIsReplacedOnlyByWhatCame) {
    const std::string target = folder.Write("~CC777.TMP", "O1 (THE OLD PROGRAM)\r\n");
    // The plug-in ends normally but brings no bytes, which the host reports as nothing received
    // and not as finished.
    EXPECT_EQ(Run(Options(HostCommand::kReceive, Settings("STATUS=finished\r\n"), target)), kExitNothingReceived);
    EXPECT_EQ(TempFolder::Read(target), "O1 (THE OLD PROGRAM)\r\n");
    EXPECT_THAT(lines.back(), HasSubstr(target + " is left as it was"));
    // The second run on the same target does bring a program, so the old content was kept because
    // nothing came and not because of the file's name.
    EXPECT_EQ(Run(Options(HostCommand::kReceive, Settings("RECEIVE=O8|\r\n"), target)), kExitFinished);
    EXPECT_EQ(TempFolder::Read(target), "O8\r\n");
}

TEST_F(HostTransferTest, TargetThatCannotBeReplacedKeepsTheTemporaryFile) {
    // A folder stands where the target file should go, so the reception succeeds and only the
    // final move fails.
    const std::string target = folder.MakeFolder("out.nc");
    EXPECT_EQ(Run(Options(HostCommand::kReceive, Settings("RECEIVE=O3|\r\n"), target)), kExitError);
    EXPECT_EQ(summary.end, RunEnd::kKeepFailed);
    ASSERT_FALSE(summary.target.empty());
    EXPECT_NE(summary.target, target);
    EXPECT_EQ(TempFolder::Read(summary.target), "O3\r\n");
    EXPECT_THAT(lines.back(), HasSubstr("could not be moved onto " + target));
    // The host leaves this file behind as the only copy of the program, so the test has to remove
    // it.
    DeleteFileA(summary.target.c_str());
}

TEST_F(HostTransferTest, CtrlCEndsAReceptionThroughTheEndRequest) {
    interruptAfterStart = 1;
    const std::string target = folder.Sub("out.nc");
    EXPECT_EQ(Run(Options(HostCommand::kReceive, Settings("RECEIVE=O4|\r\nENDREQUEST=1\r\n"), target)),
              kExitInterrupted);
    // This line is also what the interrupt callback looks for, so a change of its wording must be
    // made in Run() too.
    EXPECT_THAT(lines, ::testing::Contains("interrupted: asking the plug-in to end the reception"));
    // What came is kept where it was asked for.
    EXPECT_EQ(TempFolder::Read(target), "O4\r\n");
    // The 4 bytes are O, 4, CR and LF. The line count is 0 although a whole line is in the file,
    // so it is not taken from the file's content.
    EXPECT_THAT(lines.back(), StartsWith("interrupted: 4 bytes from the machine, 0 lines, 4 bytes written, "));
    EXPECT_THAT(lines.back(), HasSubstr("what came is in " + target));
}

TEST_F(HostTransferTest, HostTimeoutEndsAReceptionThroughTheEndRequest) {
    const std::string target = folder.Sub("out.nc");
    // ENDREQUEST=1 makes the plug-in answer the host's request to end. The time-out therefore
    // closes the reception in order, and what came still reaches the target.
    HostOptions options = Options(HostCommand::kReceive, Settings("RECEIVE=O5|\r\nENDREQUEST=1\r\n"), target);
    options.timeoutSeconds = 1;
    EXPECT_EQ(Run(options), kExitHostTimeout);
    EXPECT_THAT(lines, ::testing::Contains("time-out: asking the plug-in to end the reception"));
    EXPECT_EQ(TempFolder::Read(target), "O5\r\n");
}

TEST_F(HostTransferTest, SecondCtrlCLeavesWhatCameInTheTemporaryFile) {
    // The script has no ENDREQUEST and never reports an end, so the request stays unanswered and
    // the second press ends the wait. What came then stays in the temporary file and the target is
    // not made.
    interruptAfterStart = 2;
    const std::string target = folder.Sub("out.nc");
    EXPECT_EQ(Run(Options(HostCommand::kReceive, Settings("RECEIVE=O6|\r\nSTATUS=none\r\n"), target)),
              kExitInterrupted);
    EXPECT_FALSE(TempFolder::Exists(target));
    ASSERT_FALSE(summary.target.empty());
    EXPECT_EQ(TempFolder::Read(summary.target), "O6\r\n");
    EXPECT_THAT(lines.back(), StartsWith("interrupted before the plug-in answered the end request: "));
    EXPECT_THAT(lines.back(), HasSubstr("what came is in " + summary.target));
    DeleteFileA(summary.target.c_str());
}

TEST_F(HostTransferTest, PortOptionChangesOnlyACopyOfTheSettings) {
    const std::string settings = Settings("");
    const std::string before = TempFolder::Read(settings);
    HostOptions options = Options(HostCommand::kSend, settings, folder.Write("p.nc", "N1\r\n"));
    options.port = "COM7";
    EXPECT_EQ(Run(options), kExitFinished);
    EXPECT_EQ(lines.front(), "started: sending " + folder.Sub("p.nc") + " on COM7");
    const std::string seen = Report();
    // The started line shows only what the host believes; this shows that the plug-in itself read
    // COM7 from its settings.
    EXPECT_THAT(seen, HasSubstr("comport=COM7\n"));
    EXPECT_EQ(TempFolder::Read(settings), before);
    // The copy the plug-in read is gone again.
    const size_t at = seen.find("settings=");
    ASSERT_NE(at, std::string::npos);
    // "settings=" has 9 characters. With the key at 10 and the line feed at 40, the path starts at
    // 19 and is 40 - 10 - 9 = 21 characters long.
    const std::string copy = seen.substr(at + 9, seen.find('\n', at) - at - 9);
    EXPECT_NE(copy, settings);
    EXPECT_FALSE(TempFolder::Exists(copy)) << copy;
}

TEST_F(HostTransferTest, PortOptionWithoutSettingsFile) {
    // The fake finds its script nowhere: it starts, finishes and reports
    // nothing; the host still tells it the port.
    HostOptions options = Options(HostCommand::kSend, "", folder.Write("p.nc", "N1\r\n"));
    // An empty settings path together with a port is accepted, unlike a path that names a file
    // which does not exist.
    options.port = "COM9";
    EXPECT_EQ(Run(options), kExitFinished);
    EXPECT_EQ(lines.front(), "started: sending " + folder.Sub("p.nc") + " on COM9");
}

TEST_F(HostTransferTest, MonitorPrintsEachEntryWithItsDirection) {
    HostOptions options = Options(HostCommand::kSend, Settings("MONITOR=1\r\n"), folder.Write("p.nc", "N10\r\n"));
    options.monitor = true;
    EXPECT_EQ(Run(options), kExitFinished);
    // The 5 counts the bytes of N10 with CR and LF; control characters are printed by name after a
    // backslash, so each entry stays on one line.
    EXPECT_THAT(lines, ::testing::Contains("monitor: sent        5 N10\\CR\\LF"));
    EXPECT_THAT(lines, ::testing::Contains("monitor: received    1 \\DC1"));
    // The plug-in gets a ring only when the monitor is asked for; the plain send in the first test
    // reports ring=0.
    EXPECT_THAT(Report(), HasSubstr("ring=1\n"));
}

TEST_F(HostTransferTest, MissingSettingsFileStopsBeforeTheRun) {
    EXPECT_EQ(Run(Options(HostCommand::kSend, folder.Sub("none.ini"), folder.Write("p.nc", "N1\r\n"))), kExitError);
    // The error is the only line, so no "started:" was printed before it.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "error: the settings file " + folder.Sub("none.ini") + " does not exist");
    EXPECT_FALSE(TempFolder::Exists(report));  // ProtocolRun never ran
}

// ---- Files the host refuses before the run -------------------------------------

TEST_F(HostTransferTest, FileThatIsNoSettingsFileIsRefusedAndLeftAsItIs) {
    struct Row {
        const char* name;
        std::string bytes;
        const char* why;
    };
    // The two texts with NUL bytes need their lengths, 8 and 33. Built from the bare literal, a
    // string would end at the first NUL: the third row would shrink to its first 30 bytes, an
    // ordinary settings file that gives no reason for a refusal. The lengths must follow any
    // change to the texts.
    const Row rows[] = {
        {"an NC program", "%\r\nO1234\r\nN10 G01 X1. F100\r\nM30\r\n%\r\n", "holds no [section]"},
        {"UTF-16", std::string("\xFF\xFE[\0S\0]\0", 8), "is UTF-16 text"},
        {"NUL bytes", std::string("[STANDARDSERIAL]\r\nCOMPORT=COM1\0\r\n", 33), "holds NUL bytes"},
    };
    const std::string program = folder.Write("p.nc", "N1\r\n");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string settings = folder.Write("wrong.ini", row.bytes);
        for (HostCommand command : {HostCommand::kSend, HostCommand::kReceive}) {
            HostOptions options = Options(command, settings, command == HostCommand::kSend ? program : folder.Sub("out.nc"));
            if (command == HostCommand::kReceive) options.port = "COM1";  // the copy is refused too
            EXPECT_EQ(Run(options), kExitError);
            ASSERT_EQ(lines.size(), 1u);
            // The message names the file the user gave, even when the port option makes the host
            // work from a copy.
            EXPECT_THAT(lines[0], StartsWith("error: the settings file " + settings + " "));
            EXPECT_THAT(lines[0], HasSubstr(row.why));
            EXPECT_TRUE(TempFolder::Read(settings) == row.bytes);
            EXPECT_FALSE(TempFolder::Exists(report));  // ProtocolRun never ran
        }
    }
}

TEST_F(HostTransferTest, TargetWhoseResultCouldNotBeKeptIsRefused) {
    const std::string readOnly = folder.Write("old.nc", "O1 (KEEP)\r\n");
    // Has to be set after the file was written, and the attribute is taken off again at the end
    // because Windows does not delete read-only files.
    ASSERT_TRUE(SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    struct Row {
        std::string target;
        std::string error;
    };
    const Row rows[] = {
        {folder.Sub("no-such-folder\\out.nc"), "error: the folder " + folder.Sub("no-such-folder") +
                                                   " of the target does not exist"},
        {readOnly, "error: the target " + readOnly + " is read-only: the received program could not replace it"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.target);
        // The script would deliver a program, so the refusal must come from the check of the
        // target before the run.
        EXPECT_EQ(Run(Options(HostCommand::kReceive, Settings("RECEIVE=O9|\r\n"), row.target)), kExitError);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], row.error);
        EXPECT_FALSE(TempFolder::Exists(report));
    }
    EXPECT_EQ(TempFolder::Read(readOnly), "O1 (KEEP)\r\n");
    SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// ---- Receptions that did not bring a program ------------------------------------

TEST_F(HostTransferTest, ReceptionThatBringsNothingNeverReplacesTheTarget) {
    // The interrupts field is the value for interruptAfterStart, so 0 leaves the run without a
    // press.
    struct Row {
        const char* name;
        const char* fake;
        int interrupts;
        int code;
        const char* summary;
    };
    const Row rows[] = {
        {"the plug-in finished", "STATUS=finished\r\n", 0, kExitNothingReceived, "nothing received: 0 bytes from the machine, 0 lines, 0 bytes written, "},
        {"Ctrl+C: the end request", "ENDREQUEST=1\r\n", 1, kExitInterrupted, "interrupted: 0 bytes from the machine, 0 lines, 0 bytes written, "},
        {"the line failed", "STATUS=timeout\r\n", 0, kExitLineFailed, "line failed: the port stopped working"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The path after "temp=" is read from the first match below, so the report must hold this
        // row's run alone.
        DeleteFileA(report.c_str());
        // Written anew for each row, so damage done by one row cannot carry over into the next.
        const std::string target = folder.Write("out.nc", "O1 (THE OLD PROGRAM)\r\n");
        interruptAfterStart = row.interrupts;
        EXPECT_EQ(Run(Options(HostCommand::kReceive, Settings(row.fake), target)), row.code);
        EXPECT_EQ(TempFolder::Read(target), "O1 (THE OLD PROGRAM)\r\n");
        EXPECT_THAT(lines.back(), StartsWith(row.summary));
        EXPECT_THAT(lines.back(), HasSubstr("; nothing came from the machine; " + target + " is left as it was"));
        EXPECT_TRUE(summary.nothingCame);
        // The plug-in's empty temporary file is gone.
        const std::string seen = Report();
        const size_t at = seen.find("temp=");
        ASSERT_NE(at, std::string::npos);
        // Cuts the value out from behind the 5 characters of "temp=" up to the end of its line.
        const std::string temp = seen.substr(at + 5, seen.find('\n', at) - at - 5);
        EXPECT_FALSE(TempFolder::Exists(temp)) << temp;
    }
    interruptAfterStart = 0;
}

TEST_F(HostTransferTest, FailedLineDuringAReceptionTellsWhereWhatCameIs) {
    const std::string target = folder.Write("out.nc", "O1 (THE OLD PROGRAM)\r\n");
    EXPECT_EQ(Run(Options(HostCommand::kReceive, Settings("RECEIVE=O7|N1|\r\nSTATUS=timeout\r\n"), target)),
              kExitLineFailed);
    // Part of a program must not take the place of a whole one: after a failed line the old target
    // stays, and the bytes that came are kept apart from it.
    EXPECT_EQ(TempFolder::Read(target), "O1 (THE OLD PROGRAM)\r\n");
    ASSERT_FALSE(summary.target.empty());
    EXPECT_NE(summary.target, target);
    EXPECT_EQ(TempFolder::Read(summary.target), "O7\r\nN1\r\n");
    // Two lines of 4 bytes each, O7 and N1 with their CR LF, make the 8 bytes both received and
    // written.
    EXPECT_THAT(lines.back(), StartsWith("line failed: the port stopped working (it vanished, or a read or write "
                                         "failed); 8 bytes from the machine, 0 lines, 8 bytes written, "));
    EXPECT_THAT(lines.back(), HasSubstr("; what came is in " + summary.target));
    DeleteFileA(summary.target.c_str());
}

// ---- Warnings about the settings ---------------------------------------------------

TEST_F(HostTransferTest, SettingsWarningsComeBeforeTheRunAndChangeNothing) {
    const std::string settings = Settings("", "settings.ini", "TRAN_CRLF=CR,LF\r\nXONCHAR=0x11\r\n");
    const std::string before = TempFolder::Read(settings);
    EXPECT_EQ(Run(Options(HostCommand::kSend, settings, folder.Write("p.nc", "N1\r\n"))), kExitFinished);
    // The value is split at the comma and each part judged by itself, so "CR,LF" gives two
    // warnings. ElementsAre fixes both their number and their order. The run still finishes,
    // because a warning does not stop it.
    EXPECT_THAT(warnings, ::testing::ElementsAre(
                              "warning: TRAN_CRLF: \"CR\" is no decimal character code; the plug-in reads it as 0 "
                              "(write codes such as 13,10 for CR LF)",
                              "warning: TRAN_CRLF: \"LF\" is no decimal character code; the plug-in reads it as 0 "
                              "(write codes such as 13,10 for CR LF)",
                              "warning: XONCHAR: \"0x11\" is no decimal character code; the plug-in reads it as 0"));
    EXPECT_EQ(TempFolder::Read(settings), before);
    // An empty line end gets its one line.
    EXPECT_EQ(Run(Options(HostCommand::kSend, Settings(""), folder.Sub("p.nc"))), kExitFinished);
    // Settings("") writes no TRAN_CRLF at all, and a missing key is reported in the same way as an
    // empty one.
    EXPECT_THAT(warnings, ::testing::ElementsAre(
                              "warning: TRAN_CRLF is empty: lines go out without a line end (CR LF is 13,10)"));
    // Receiving does not use TRAN_CRLF.
    EXPECT_EQ(Run(Options(HostCommand::kReceive, Settings("RECEIVE=O1|\r\n"), folder.Sub("out.nc"))), kExitFinished);
    // The key is missing here as well, so the empty list comes from the command and not from the
    // settings.
    EXPECT_TRUE(warnings.empty());
}

}  // namespace
