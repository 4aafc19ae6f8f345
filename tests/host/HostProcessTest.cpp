// The stand-in host as a user runs it: a process of its own, whose standard
// output and standard error are read apart. The scripted plug-in
// (tests/programs/FakePluginDll.cpp) plays the transfers; the shipped one
// the ports.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/PtyRig.h"
#include "support/TestPrograms.h"
#include "system/Owned.h"
#include "system/TempFolder.h"

namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

// Result of one run. The code keeps its -1 when an output file could not be opened or the process
// not started, a value no test here expects, so such a run also fails the caller's check of the
// exit code.
struct HostRun {
    int code = -1;
    std::vector<std::string> out;  // the lines of the standard output
    std::vector<std::string> err;  // the lines of the standard error
};

// Splits at LF and drops one CR before it. A line end at the very end adds no empty line:
// "a\r\nb\r\n" gives "a" and "b", because start then equals the size of 6. A blank line in the
// middle is kept as an empty string, and an empty text gives no lines, which is what the IsEmpty
// checks rely on.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without LF runs to the end of the text; start then becomes size + 1 and the
        // loop ends.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The TRUE in the security attributes makes the handle one that a child process can inherit.
// CREATE_ALWAYS empties the file: RunHost uses the same two names for each run, so a row of a
// table must not see the output of the row before it.
OwnedFile Inheritable(const std::string& path) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    return OwnedFile(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Runs didoviri-host.exe with the arguments, its output into files of scratch.
HostRun RunHost(const TempFolder& scratch, const std::string& arguments) {
    HostRun run;
    const std::string outPath = scratch.Sub("host-out.txt");
    const std::string errPath = scratch.Sub("host-err.txt");
    {
        // The files and the process handle live only in this block, so that they are given up
        // before the two files are read back below.
        OwnedFile out = Inheritable(outPath);
        OwnedFile err = Inheritable(errPath);
        EXPECT_TRUE(out.valid() && err.valid());
        // The EXPECT above records the failure but does not stop, and an ASSERT cannot be used in
        // a function that returns a value, hence the return by hand.
        if (!out.valid() || !err.valid()) return run;
        OwnedHandle process(StartTestProgram("didoviri-host", arguments, out.get(), err.get()));
        EXPECT_TRUE(process) << GetLastError();
        if (!process) return run;
        // The wait is at most 60 s. A host still running after that is recorded as a failure and
        // the function goes on; the exit code is then STILL_ACTIVE (259), which no test here
        // expects.
        EXPECT_EQ(WaitForSingleObject(process.get(), 60000), WAIT_OBJECT_0) << arguments;
        DWORD code = 0;
        GetExitCodeProcess(process.get(), &code);
        run.code = static_cast<int>(code);
    }
    run.out = Lines(TempFolder::Read(outPath));
    run.err = Lines(TempFolder::Read(errPath));
    return run;
}

// Keeps a path with a space, such as the "no folder" target below, one argument. A quote inside
// the path is not escaped.
std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// Keeps the order of the lines, so that neighbours can be compared. rfind with position 0 looks at
// the start of the line only, which makes it a test for a prefix.
std::vector<std::string> ProgressLines(const std::vector<std::string>& lines) {
    std::vector<std::string> progress;
    for (const std::string& line : lines)
        if (line.rfind("progress:", 0) == 0) progress.push_back(line);
    return progress;
}

class HostProcess : public ::testing::Test {
protected:
    // A settings file for the scripted plug-in.
    std::string FakeSettings(const std::string& fake, const std::string& name = "settings.ini") {
        // The caller's lines land in the [FAKE] section and bring their own CR LF. TRAN_CRLF is
        // given in numbers because a list such as CR,LF would add warnings to the standard error.
        // A second file of the same name in one test takes the place of the first.
        return folder.Write(name, "[STANDARDSERIAL]\r\nCOMPORT=COM1\r\nTRAN_CRLF=13,10\r\n[FAKE]\r\n" + fake);
    }
    // Begins with a space so that it can be appended straight to other arguments.
    std::string FakeDll() const { return " --dll " + Quoted(TestBinFolder() + "\\FakePluginDll.dll"); }

    // Holds the programs, settings and targets of a test. The host's output files are kept out of
    // it, in scratch.
    TempFolder folder;
    TempFolder scratch;  // the host's output
};

// ---- The command line

TEST_F(HostProcess, WrongCommandLineGivesItsReasonAndPointsToHelp) {
    struct Row {
        const char* arguments;
        const char* reason;
    };
    // In the last row "2x" must be refused as a whole, not read as the number 2.
    const Row rows[] = {
        {"", "didoviri-host: no command given"},
        {"transfer p.nc", "didoviri-host: unknown command \"transfer\""},
        {"send", "didoviri-host: send needs a FILE"},
        {"send p.nc --port COM1 --start 2x", "didoviri-host: --start takes a whole number, not \"2x\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments);
        const HostRun run = RunHost(scratch, row.arguments);
        EXPECT_EQ(run.code, 64);
        EXPECT_THAT(run.out, IsEmpty());
        // ElementsAre asks for exactly these two lines in this order, so any further line on the
        // standard error fails the row.
        EXPECT_THAT(run.err, ElementsAre(row.reason, "see \"didoviri-host.exe help\" for the commands, options and "
                                                     "exit codes"));
    }
}

TEST_F(HostProcess, HelpGoesToTheStandardOutput) {
    // Help that was asked for is a success with code 0, unlike the wrong command lines above,
    // which end with 64 and only point to it.
    const HostRun run = RunHost(scratch, "help");
    EXPECT_EQ(run.code, 0);
    EXPECT_THAT(run.err, IsEmpty());
    ASSERT_FALSE(run.out.empty());
    EXPECT_THAT(run.out.front(), StartsWith("usage: didoviri-host COMMAND"));
    EXPECT_THAT(run.out, Contains("  64  wrong command line"));
}

// ---- Errors on the standard error, progress and summary on the output

TEST_F(HostProcess, ErrorsGoToTheStandardError) {
    // The file has to exist, so that the fault each row sets up is the only one the host can
    // report.
    const std::string program = folder.Write("p.nc", "N1\r\n");
    struct Row {
        const char* name;
        std::string arguments;
        int code;
        std::string error;
    };
    const std::string missing = folder.Sub("none.ini");
    // The settings files of all rows are written while this table is built, before the first run.
    // The RUN=13 file therefore needs a name of its own; under the default name the last row would
    // overwrite it and the plug-in would no longer refuse.
    const Row rows[] = {
        {"the settings file is missing", "send " + Quoted(program) + " --settings " + Quoted(missing), 1,
         "didoviri-host: error: the settings file " + missing + " does not exist"},
        {"the plug-in refused the run", "send " + Quoted(program) + " --settings " + Quoted(FakeSettings("RUN=13\r\n", "run13.ini")),
         1, "didoviri-host: error: the transfer did not start: The file could not be found. (ProtocolRun 13)"},
        {"the target's folder is missing",
         "receive " + Quoted(folder.Sub("no folder\\out.nc")) + " --settings " + Quoted(FakeSettings("")), 1,
         "didoviri-host: error: the folder " + folder.Sub("no folder") + " of the target does not exist"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const HostRun run = RunHost(scratch, row.arguments + FakeDll());
        EXPECT_EQ(run.code, row.code);
        EXPECT_THAT(run.err, ElementsAre(row.error));
        // Not even a "started:" line may appear, since none of these transfers began.
        EXPECT_THAT(run.out, IsEmpty());
    }
}

TEST_F(HostProcess, SetupErrorsGoToTheStandardError) {
    // A real program stands in for a settings file picked by mistake; its text is compared again
    // after the runs.
    const std::string program = folder.Write("prog.nc", "%\r\nN10 G01\r\n%\r\n");
    const std::string general = folder.Write("General.ini", "[SERIALPORTS]\r\nUSER0=COM1\r\n");
    struct Row {
        const char* name;
        std::string arguments;
        int code;
        std::string error;
    };
    const Row rows[] = {
        {"a program given as the settings file",
         "setup --settings " + Quoted(program) + " --general " + Quoted(general), 1,
         "didoviri-host: error: the settings file " + program + " holds no [section]"},
        {"a plug-in without a setup dialog", "setup --settings " + Quoted(FakeSettings("")) + FakeDll(), 2,
         "didoviri-host: error: the plug-in has no setup dialog (no ProtocolSetup)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const HostRun run = RunHost(scratch, row.arguments);
        EXPECT_EQ(run.code, row.code);
        // Checked before err[0] is used. An ASSERT leaves the whole test, so the rows after a
        // failing one are not run.
        ASSERT_EQ(run.err.size(), 1u) << ::testing::PrintToString(run.err);
        EXPECT_THAT(run.err[0], StartsWith(row.error));
        EXPECT_THAT(run.out, IsEmpty());
    }
    // Setup must have refused the program without writing any settings into it.
    EXPECT_EQ(TempFolder::Read(program), "%\r\nN10 G01\r\n%\r\n");
}

TEST_F(HostProcess, WarningsGoToTheStandardErrorAndTheSummaryToTheOutput) {
    // Written without FakeSettings, which would set TRAN_CRLF to valid numbers. Each of the two
    // names in CR,LF gives a warning of its own, yet the transfer runs and ends with 0.
    const std::string settings = folder.Write(
        "settings.ini", "[STANDARDSERIAL]\r\nCOMPORT=COM1\r\nTRAN_CRLF=CR,LF\r\n[FAKE]\r\nNOTICES=1\r\n");
    const HostRun run = RunHost(scratch, "send " + Quoted(folder.Write("p.nc", "N1\r\n")) + " --settings " +
                                             Quoted(settings) + FakeDll());
    EXPECT_EQ(run.code, 0);
    ASSERT_EQ(run.err.size(), 2u);
    EXPECT_THAT(run.err[0], StartsWith("didoviri-host: warning: TRAN_CRLF: \"CR\""));
    EXPECT_THAT(run.err[1], StartsWith("didoviri-host: warning: TRAN_CRLF: \"LF\""));
    ASSERT_GE(run.out.size(), 3u);
    EXPECT_THAT(run.out.front(), StartsWith("started: sending "));
    EXPECT_THAT(run.out[1], StartsWith("progress: "));
    // One notice of the scripted plug-in stands for 100 bytes and 5 lines; the tests with
    // NOTICES=2 and 3 below expect 200 bytes in 10 lines and 300 in 15.
    EXPECT_THAT(run.out.back(), StartsWith("finished: sent 100 bytes in 5 lines, "));
}

// ---- The port

TEST_F(HostProcess, PortThatCannotBeOpenedIsNamed) {
    const std::string program = folder.Write("p.nc", "N1\r\n");
    struct Row {
        const char* name;
        std::string settings;  // the options that give the port
        const char* error;
    };
    // A COMPORT that is empty and one that is missing must give the same message, while a port
    // that was named is repeated in the error.
    const Row rows[] = {
        // COM numbers the tests' lines never use (try.sh: 40 to 49, the rig: 50 to 99).
        {"a port that does not exist", "--port COM231",
         "didoviri-host: error: the transfer did not start: the port COM231 could not be opened (ProtocolRun 313)"},
        {"a settings file's port", "--settings " + Quoted(folder.Write("com.ini", "[STANDARDSERIAL]\r\nCOMPORT=COM232\r\n")),
         "didoviri-host: error: the transfer did not start: the port COM232 could not be opened (ProtocolRun 313)"},
        {"an empty COMPORT", "--settings " + Quoted(folder.Write("empty.ini", "[STANDARDSERIAL]\r\nCOMPORT=\r\n")),
         "didoviri-host: error: the transfer did not start: no port set: COMPORT is empty (ProtocolRun 313)"},
        {"no COMPORT", "--settings " + Quoted(folder.Write("none.ini", "[STANDARDSERIAL]\r\nBAUDRATE=9600\r\n")),
         "didoviri-host: error: the transfer did not start: no port set: COMPORT is empty (ProtocolRun 313)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // No --dll is given, so these runs do not use the scripted plug-in.
        const HostRun run = RunHost(scratch, "send " + Quoted(program) + " " + row.settings);
        EXPECT_EQ(run.code, 1);
        // Contains, not ElementsAre: other lines may stand beside this one on the standard error.
        EXPECT_THAT(run.err, Contains(row.error));
        EXPECT_THAT(run.out, IsEmpty());
    }
}

// ---- The target of a reception

TEST_F(HostProcess, TargetThatNeverExistedIsNotMade) {
    struct Row {
        const char* name;
        const char* target;
    };
    const Row rows[] = {
        {"a target of any name", "new.nc"},
        {"a temporary name, written in place", "~CCnew.tmp"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string target = folder.Sub(row.target);
        // The script has a STATUS but no RECEIVE, so the plug-in reports a finished reception that
        // brought no data. The host must not pass that on as success: it ends with 8 instead of 0.
        const HostRun run =
            RunHost(scratch, "receive " + Quoted(target) + " --settings " + Quoted(FakeSettings("STATUS=finished\r\n")) +
                                 FakeDll());
        EXPECT_EQ(run.code, 8);
        ASSERT_FALSE(run.out.empty());
        // The wording depends on whether the target was there before: "left as it was" would be
        // untrue for a file that never existed. The next test expects that phrase for one that
        // did.
        EXPECT_THAT(run.out.back(), AllOf(StartsWith("nothing received: "),
                                          HasSubstr("; no file was made (" + target + " did not exist)"),
                                          Not(HasSubstr("left as it was"))));
        EXPECT_FALSE(TempFolder::Exists(target));
    }
}

TEST_F(HostProcess, ExistingTargetIsLeftAsItWas) {
    const std::string target = folder.Write("old.nc", "O1\r\n");
    const HostRun run = RunHost(
        scratch, "receive " + Quoted(target) + " --settings " + Quoted(FakeSettings("STATUS=finished\r\n")) + FakeDll());
    EXPECT_EQ(run.code, 8);
    ASSERT_FALSE(run.out.empty());
    EXPECT_THAT(run.out.back(), HasSubstr("; " + target + " is left as it was"));
    EXPECT_EQ(TempFolder::Read(target), "O1\r\n");
}

// ---- Progress lines

// The plug-in's once-a-second posts while nothing moves: one line each
// time something changed, none again.
TEST_F(HostProcess, RepeatedProgressIsPrintedOnce) {
    // Two notices, each repeated, give posts with equal contents for the host to drop.
    const HostRun run = RunHost(scratch, "send " + Quoted(folder.Write("p.nc", "N1\r\n")) + " --settings " +
                                             Quoted(FakeSettings("NOTICES=2\r\nREPEAT=3\r\nPACE=100\r\n")) + FakeDll());
    EXPECT_EQ(run.code, 0);
    const std::vector<std::string> progress = ProgressLines(run.out);
    // With fewer than two lines the loop below would compare nothing and pass.
    ASSERT_GE(progress.size(), 2u);
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_NE(progress[i], progress[i - 1]) << i;
    EXPECT_THAT(progress.back(), StartsWith("progress: 100%, 200 bytes, 10 lines"));
}

// Within its first second the plug-in's rate is 0 and its time left too:
// the host shows neither.
TEST_F(HostProcess, ShortTransferShowsNoRateOfZero) {
    const HostRun run = RunHost(scratch, "send " + Quoted(folder.Write("p.nc", "N1\r\n")) + " --settings " +
                                             Quoted(FakeSettings("NOTICES=3\r\nRATE=0\r\nPACE=100\r\n")) + FakeDll());
    EXPECT_EQ(run.code, 0);
    const std::vector<std::string> progress = ProgressLines(run.out);
    ASSERT_GE(progress.size(), 2u);
    for (const std::string& line : progress) {
        // The figures are to be left out altogether, so the unit itself must be missing, not just
        // the zero.
        EXPECT_THAT(line, Not(HasSubstr(" bytes/s"))) << line;
        EXPECT_THAT(line, Not(HasSubstr(" left"))) << line;
    }
    EXPECT_THAT(progress.back(), StartsWith("progress: 100%, 300 bytes, 15 lines"));
}

// The shipped plug-in on a real line: a program of a few lines goes out in
// well under a second.
TEST_F(HostProcess, ShortSendOnALineShowsNoRateOfZero) {
    PtyRig rig;
    ASSERT_TRUE(rig.ok()) << rig.error();
    // 3 + 4 + 12 + 9 + 3 = 31 bytes in 5 lines, the totals the last progress line must show.
    const std::string program = "%\r\nO1\r\nN10 G01 X1\r\nN20 M30\r\n%\r\n";
    const std::string settings =
        folder.Write("line.ini", "[STANDARDSERIAL]\r\nCOMPORT=" + rig.portName() + "\r\nTRAN_CRLF=13,10\r\n");
    // The host's own limit of 20 s ends a stuck transfer well before RunHost gives up at 60 s.
    const HostRun run =
        RunHost(scratch, "send " + Quoted(folder.Write("p.nc", program)) + " --settings " + Quoted(settings) +
                             " --timeout 20");
    EXPECT_EQ(run.code, 0) << ::testing::PrintToString(run.out) << ::testing::PrintToString(run.err);
    // With TRAN_CRLF=13,10 the line ends go out as they stand in the file, so the machine's side
    // must get the very same bytes.
    EXPECT_EQ(rig.MachineRead(program.size(), 5000), program);
    const std::vector<std::string> progress = ProgressLines(run.out);
    ASSERT_FALSE(progress.empty());
    for (size_t i = 0; i < progress.size(); ++i) {
        // The leading space matters: a true rate such as "120 bytes/s" is allowed here and does
        // not match, because its last 0 follows a digit.
        EXPECT_THAT(progress[i], Not(HasSubstr(" 0 bytes/s"))) << progress[i];
        if (i > 0) {
            EXPECT_NE(progress[i], progress[i - 1]) << i;
        }
    }
    EXPECT_THAT(progress.back(), StartsWith("progress: 100%, " + std::to_string(program.size()) + " bytes, 5 lines"));
}

}  // namespace
