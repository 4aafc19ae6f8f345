// The stand-in host's command line: options, exit codes and printed lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "host/HostCli.h"
#include "host/PluginHost.h"
#include "serial/RunResults.h"
#include "serial/MonitorRing.h"

namespace {

using ::testing::HasSubstr;

// Parses a command line written as one string of blank-separated words.
bool Parse(const std::string& line, HostOptions& options, std::string& error) {
    // The first word stands where main() gets the program name, so the command is the second word.
    // An empty line leaves this word alone, which is how the "no command" row below comes about.
    std::vector<std::string> words = {"didoviri-host"};
    size_t pos = 0;
    // The line is cut at single blanks without quoting, so a path with a blank in it cannot be
    // written here. Two blanks in a row would give an empty word, while a blank at the very end
    // adds nothing, because pos then equals the size.
    while (pos < line.size()) {
        const size_t end = line.find(' ', pos);
        words.push_back(line.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        pos = end == std::string::npos ? line.size() : end + 1;
    }
    // The pointers go into the strings' own buffers, so they are taken after the last push_back: a
    // growing vector moves its strings, and the text of a short string can move with it. The list
    // has no closing null pointer as main()'s has, so the parser has to go by the count.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    return ParseHostArgs(static_cast<int>(argv.size()), argv.data(), options, error);
}

// Checks that a good command line fills the options as given and leaves the rest at their
// defaults.
TEST(HostCli, ParsesCommandsAndOptions) {
    struct Row {
        const char* line;
        HostCommand command;
        const char* file;
        const char* settings;
        const char* port;
        // The value expected for an option that is not given is -1 for both line numbers and 0 for
        // the time-out. An explicit "--start -1" or "--timeout 0" therefore gives the same result
        // as leaving the option out.
        int start, end, timeout;
        bool monitor;
        const char* dll;
    };
    // Some rows sit on the edges of what is allowed. "--start -3" is taken, although an --end
    // below -1 is refused in RefusesBadCommandLines. "+3" reads as 3, and an end equal to the
    // start is a valid range of one line. "--start -1 --end 0" passes because 0 is not below -1.
    // The file name may come before or after the options.
    const Row rows[] = {
        // commands
        {"info", HostCommand::kInfo, "", "", "", -1, -1, 0, false, ""},
        {"info --dll C:\\x\\Other.dll", HostCommand::kInfo, "", "", "", -1, -1, 0, false, "C:\\x\\Other.dll"},
        {"help", HostCommand::kHelp, "", "", "", -1, -1, 0, false, ""},
        {"--help", HostCommand::kHelp, "", "", "", -1, -1, 0, false, ""},
        // send and receive
        {"send prog.nc --port COM5", HostCommand::kSend, "prog.nc", "", "COM5", -1, -1, 0, false, ""},
        {"send --settings s.ini prog.nc", HostCommand::kSend, "prog.nc", "s.ini", "", -1, -1, 0, false, ""},
        {"send prog.nc --settings s.ini --port COM12 --start 2 --end 4 --monitor --timeout 30",
         HostCommand::kSend, "prog.nc", "s.ini", "COM12", 2, 4, 30, true, ""},
        {"send prog.nc --port COM1 --start 0", HostCommand::kSend, "prog.nc", "", "COM1", 0, -1, 0, false, ""},
        {"send prog.nc --port COM1 --start -3", HostCommand::kSend, "prog.nc", "", "COM1", -3, -1, 0, false, ""},
        {"send prog.nc --port COM1 --start +3 --end 3", HostCommand::kSend, "prog.nc", "", "COM1", 3, 3, 0, false, ""},
        {"send prog.nc --port COM1 --start -1 --end 0", HostCommand::kSend, "prog.nc", "", "COM1", -1, 0, 0, false, ""},
        {"receive out.nc --port COM3 --timeout 0", HostCommand::kReceive, "out.nc", "", "COM3", -1, -1, 0, false, ""},
        {"receive out.nc --settings a.ini --port my_port-1.x --monitor", HostCommand::kReceive, "out.nc", "a.ini",
         "my_port-1.x", -1, -1, 0, true, ""},
        {"setup --settings s.ini", HostCommand::kSetup, "", "s.ini", "", -1, -1, 0, false, ""},
        {"setup --dll D.dll --settings s.ini", HostCommand::kSetup, "", "s.ini", "", -1, -1, 0, false, "D.dll"},
        // the last of a repeated option counts
        {"send p.nc --port COM1 --port COM2", HostCommand::kSend, "p.nc", "", "COM2", -1, -1, 0, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // Fresh options for each row, so that a value left from the row before cannot make a
        // missing one look right.
        HostOptions options;
        std::string error;
        // A refused line ends the whole test here, since the options would mean nothing after it;
        // the parser's own message is printed with the failure.
        ASSERT_TRUE(Parse(row.line, options, error)) << error;
        EXPECT_EQ(options.command, row.command);
        EXPECT_EQ(options.file, row.file);
        EXPECT_EQ(options.settings, row.settings);
        EXPECT_EQ(options.port, row.port);
        EXPECT_EQ(options.startLine, row.start);
        EXPECT_EQ(options.endLine, row.end);
        EXPECT_EQ(options.timeoutSeconds, row.timeout);
        EXPECT_EQ(options.monitor, row.monitor);
        EXPECT_EQ(options.dll, row.dll);
    }
}

TEST(HostCli, SetupTakesItsFilesAndPictureFolder) {
    HostOptions options;
    std::string error;
    ASSERT_TRUE(Parse("setup --settings s.ini --general g.ini --pictures C:\\pics", options, error)) << error;
    EXPECT_EQ(options.command, HostCommand::kSetup);
    EXPECT_EQ(options.settings, "s.ini");
    EXPECT_EQ(options.general, "g.ini");
    EXPECT_EQ(options.pictures, "C:\\pics");
    // Parses into the options the first call has filled. The two checks below hold only if the
    // parser sets them back to their defaults; otherwise "g.ini" and "C:\\pics" would still be
    // there.
    ASSERT_TRUE(Parse("setup --settings s.ini", options, error)) << error;
    EXPECT_EQ(options.general, "");
    EXPECT_EQ(options.pictures, "");
}

// Checks that a bad command line is refused with a message that names the mistake. The texts are
// matched in part, so the wording around them may change.
TEST(HostCli, RefusesBadCommandLines) {
    struct Row {
        const char* line;
        const char* error;  // part of the message
        const char* why;
    };
    // Where a line breaks two rules, the row also fixes which one is reported: "--end -2" is below
    // -1 and below the default start of -1, and the message about the range is expected.
    // 9999999999 is above the largest 32-bit int, 2147483647, and must be refused, not wrapped
    // into some other number. An option of another command can be "unknown" (--general with send)
    // or "does not go with" the command (--port with setup).
    const Row rows[] = {
        {"", "no command", "nothing given"},
        {"transfer p.nc", "unknown command \"transfer\"", "not a command"},
        {"info p.nc", "does not go with info", "info takes no file"},
        {"info --port COM1", "does not go with info", "info opens no port"},
        {"send --port COM1", "send needs a FILE", "nothing to send"},
        {"receive --port COM1", "receive needs a FILE", "no target"},
        {"send p.nc", "--port or a settings file", "the plug-in would not know the port"},
        {"send p.nc q.nc --port COM1", "one file only", "two files"},
        {"send p.nc --port", "--port needs a value", "value missing at the end"},
        {"send p.nc --port COM1 --verbose", "unknown option \"--verbose\"", "not an option"},
        {"send p.nc --port COM1;DEL", "--port takes a port name", "the name goes into an INI value"},
        {"send p.nc --port COM1 --start 2x", "--start takes a whole number", "trailing garbage"},
        {"send p.nc --port COM1 --start 9999999999", "--start takes a whole number", "beyond int"},
        {"send p.nc --port COM1 --end -", "--end takes a whole number", "a sign alone"},
        {"send p.nc --port COM1 --end -2", "--end takes -1", "no meaning below -1"},
        {"send p.nc --port COM1 --start 5 --end 4", "--end must not be below --start", "nothing to send"},
        {"send p.nc --port COM1 --timeout -1", "--timeout takes 0 or more", "negative time"},
        {"send p.nc --port COM1 --timeout 1.5", "--timeout takes a whole number", "seconds only"},
        {"receive o.nc --port COM1 --start 2", "--start and --end go with send only", "a reception has no lines to skip"},
        {"receive o.nc --port COM1 --end 2", "--start and --end go with send only", "nor an end line"},
        {"setup", "setup needs --settings FILE", "nothing to edit"},
        {"setup --general g.ini", "setup needs --settings FILE", "the general file alone"},
        {"setup --settings s.ini --port COM1", "does not go with setup", "the dialog chooses the port"},
        {"setup --settings s.ini p.nc", "does not go with setup", "no program"},
        {"setup --settings", "--settings needs a value", "value missing"},
        {"setup --settings s.ini --pictures", "--pictures needs a value", "no folder"},
        {"send p.nc --port COM1 --general g.ini", "unknown option \"--general\"", "setup only"},
    };
    for (const Row& row : rows) {
        // The reason goes into the trace only; it is not compared with anything.
        SCOPED_TRACE(std::string(row.line) + " (" + row.why + ")");
        HostOptions options;
        std::string error;
        // The checks do not stop the loop, so one run shows every row that fails.
        EXPECT_FALSE(Parse(row.line, options, error));
        EXPECT_THAT(error, HasSubstr(row.error));
    }
}

TEST(HostCli, ExitCodesTellEachEndApart) {
    struct Row {
        RunEnd end;
        int code;
    };
    // Four ends share code 1: an unknown status, a run that did not start, a received program that
    // could not be kept and a failed setup. A caller who needs to tell these apart has to read the
    // summary line.
    const Row rows[] = {
        {RunEnd::kFinished, 0},     {RunEnd::kTransmitTimeout, 3}, {RunEnd::kBreakCount, 4},
        {RunEnd::kHostTimeout, 5},  {RunEnd::kInterrupted, 6},     {RunEnd::kUnknownStatus, 1},
        {RunEnd::kRunFailed, 1},    {RunEnd::kKeepFailed, 1},      {RunEnd::kSetupFailed, 1},
        {RunEnd::kLineFailed, 7},   {RunEnd::kNothingReceived, 8}, {RunEnd::kWriteFailed, 9},
    };
    for (const Row& row : rows) EXPECT_EQ(ExitCodeFor(row.end), row.code) << static_cast<int>(row.end);
    // The usage text documents every code.
    const std::string usage = HostUsageText();
    // 2 and 64 are not among the codes of the rows above, yet the usage text has to list them as
    // well.
    for (int code : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 64}) {
        char item[16];
        // The leading line break makes the code start a line of the usage text, so a number inside
        // a sentence does not count. With "%-2d" the code 3 becomes two blanks, "3" and three
        // blanks, and 64 becomes two blanks, "64" and two blanks. A change to the table's indent
        // or column width has to be made here too.
        snprintf(item, sizeof item, "\n  %-2d  ", code);
        EXPECT_THAT(usage, HasSubstr(item)) << code;
    }
}

// The status the plug-in leaves is either one of its end values or the error number of a failed
// write. The three known end values share the bit 0x1000000, which alone is no known end.
TEST(HostCli, StatusValuesMapToEnds) {
    EXPECT_EQ(EndOfStatus(0x1800000), RunEnd::kFinished);
    EXPECT_EQ(EndOfStatus(0x1400000), RunEnd::kTransmitTimeout);
    EXPECT_EQ(EndOfStatus(0x1200000), RunEnd::kBreakCount);
    EXPECT_EQ(EndOfStatus(0x1000000), RunEnd::kUnknownStatus);
    // A failed write of the received program: its error number.
    EXPECT_EQ(EndOfStatus(54), RunEnd::kWriteFailed);
    // This and the next three checks fix the range of error numbers: 1 and 0xFFFF still belong to
    // it, 0x10000 and negative values do not.
    EXPECT_EQ(EndOfStatus(1), RunEnd::kWriteFailed);
    EXPECT_EQ(EndOfStatus(0xFFFF), RunEnd::kWriteFailed);
    EXPECT_EQ(EndOfStatus(0x10000), RunEnd::kUnknownStatus);
    EXPECT_EQ(EndOfStatus(-54), RunEnd::kUnknownStatus);
}

// An error number becomes a sentence of the host's catalog, and a number the catalog lacks is
// still shown, so that the cause is not lost.
TEST(HostCli, WriteErrorsInTheSystemsWords) {
    HostCatalog catalog;
    const std::pair<int, const char*> rows[] = {
        {54, "There is not enough space on the disk."},
        {34, "The disk is full."},
        {22, "The medium is write-protected."},
        {1, "only part of it was written, and the system gave no reason."},
        {9999, "system error number 9999."},  // no catalog text
    };
    for (const auto& [number, text] : rows) EXPECT_EQ(WriteErrorText(number, catalog.Table()), text) << number;
}

TEST(HostCli, Durations) {
    // Hours appear from 3600 seconds on, and only then are the minutes padded to two digits: 61
    // gives "1:01", while 7384 = 2 * 3600 + 3 * 60 + 4 gives "2:03:04". A negative time has no
    // reading and shows as dashes.
    const std::pair<int, const char*> rows[] = {
        {0, "0:00"}, {59, "0:59"}, {61, "1:01"}, {3599, "59:59"}, {3600, "1:00:00"}, {7384, "2:03:04"}, {-1, "--:--"},
    };
    for (const auto& [seconds, text] : rows) EXPECT_EQ(FormatDuration(seconds), text) << seconds;
}

// One record gives one line whose parts depend on the direction: a send shows the percentage and
// the time left, a reception leaves out the percentage and shows the time since the first byte.
TEST(HostCli, ProgressLines) {
    struct Row {
        const char* name;
        bool sending;
        int32_t percent, bytes, lines, rate, seconds, commErrors;
        const char* line;
        // Rows that leave this out get true, so only the rows about the missing rate have to name
        // it.
        bool withRate = true;
    };
    // Comm errors are added only when there are some. With the rate switched off, the time goes as
    // well, but the comm errors stay, as the last row shows.
    const Row rows[] = {
        {"send", true, 42, 12345, 310, 960, 13, 0, "progress: 42%, 12345 bytes, 310 lines, 960 bytes/s, 0:13 left"},
        {"send done", true, 100, 20, 2, 20, 0, 0, "progress: 100%, 20 bytes, 2 lines, 20 bytes/s, 0:00 left"},
        {"receive", false, 0, 500, 20, 250, 2, 0, "progress: 500 bytes, 20 lines, 250 bytes/s, 0:02 since the first byte"},
        {"comm errors", true, 5, 1, 1, 1, 75, 2,
         "progress: 5%, 1 bytes, 1 lines, 1 bytes/s, 1:15 left, 2 comm errors"},
        // values a plug-in cannot mean show as dashes, not as garbage
        {"percent below 0", true, -1, 10, 1, 5, 1, 0, "progress: --%, 10 bytes, 1 lines, 5 bytes/s, 0:01 left"},
        {"percent above 100", true, 250, 10, 1, 5, 1, 0, "progress: --%, 10 bytes, 1 lines, 5 bytes/s, 0:01 left"},
        {"negative time and rate", true, 50, 10, 1, -3, -7, 0, "progress: 50%, 10 bytes, 1 lines, -- bytes/s, --:-- left"},
        // within the plug-in's first second: neither its rate nor its time
        {"no rate", true, 10, 300, 3, 0, 0, 0, "progress: 10%, 300 bytes, 3 lines", false},
        {"no rate receiving", false, 0, 300, 3, 0, 0, 1, "progress: 300 bytes, 3 lines, 1 comm errors", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Zeroed first, so that fields the row does not set cannot bring chance values into the
        // line.
        RunRecord record = {};
        record.percent = row.percent;
        record.payloadBytes = row.bytes;
        record.lines = row.lines;
        record.rate = row.rate;
        record.seconds = row.seconds;
        record.commErrors = row.commErrors;
        EXPECT_EQ(FormatProgressLine(record, row.sending, row.withRate), row.line);
    }
}

// The rows agree with one rule: the rate is shown once at least 1000 ms lie between the first look
// that saw bytes and the last look at which their count had grown.
TEST(HostCli, RateIsShownOnceTheBytesMovedForASecond) {
    struct Look {
        int32_t bytes;
        uint64_t ms;
    };
    struct Row {
        const char* name;
        std::vector<Look> looks;
        bool shown;
    };
    // In the silence row the count grows from 1000 ms to 1500 ms and then stays at 600, so the
    // look at 9000 ms adds nothing and the span remains 500 ms. The row from 1000 ms to 2000 ms is
    // exactly one second, which is enough. Bytes that are all there at the first look show no
    // movement, however long the looks go on.
    const Row rows[] = {
        {"nothing seen", {}, false},
        {"no bytes yet", {{0, 100}, {0, 1500}}, false},
        {"everything at the first look", {{500, 100}, {500, 900}, {500, 3000}}, false},
        {"moved for half a second", {{100, 1000}, {300, 1200}, {600, 1500}}, false},
        {"silence after the bytes is no movement", {{100, 1000}, {600, 1500}, {600, 9000}}, false},
        {"moved for a second", {{100, 1000}, {1100, 2000}}, true},
        {"moved for longer", {{100, 0}, {200, 400}, {5000, 60000}}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ShownRate shown;
        // The looks go in by rising time, and the answer is asked for after the last one.
        for (const Look& look : row.looks) shown.Saw(look.bytes, look.ms);
        EXPECT_EQ(shown.Shown(), row.shown);
    }
}

// The line has fixed columns: the direction padded to 8 characters, a blank, the length
// right-aligned in 4, a blank, then the bytes. Control characters show by name and bytes from 128
// on by decimal number, so one entry stays on one line.
TEST(HostCli, MonitorEntriesShowDirectionAndEveryByte) {
    EXPECT_EQ(FormatMonitorEntry(kMonitorSent, "N10 G01 X1.5\r\n"), "monitor: sent       14 N10 G01 X1.5\\CR\\LF");
    EXPECT_EQ(FormatMonitorEntry(kMonitorReceived, "\x13"), "monitor: received    1 \\DC3");
    // The length 3 is given because the text starts with a zero byte, which would otherwise end it
    // at once. The "%" has to come out unchanged, so the bytes must not be used as a format
    // string.
    EXPECT_EQ(FormatMonitorEntry(kMonitorReceived, std::string("\0\x80%", 3)), "monitor: received    3 \\NUL\\128%");
    // An entry of an unknown kind is still printed with its length and bytes.
    EXPECT_EQ(FormatMonitorEntry(0x1234, "A"), "monitor: unknown     1 A");
    // The byte 0x7f takes four characters in the line, so 1024 of them make 4096 after a prefix of
    // 23, 4119 in all. A fixed line buffer that is too small would show here as a shorter result.
    const std::string big(1024, '\x7f');
    const std::string line = FormatMonitorEntry(kMonitorSent, big);
    EXPECT_EQ(line.size(), strlen("monitor: sent     1024 ") + 1024 * 4);
}

// Codes of the run itself get the host's own texts. The port name matters to the failed opening:
// with an empty name the message blames the setting, not the port.
TEST(HostCli, RunErrorTexts) {
    HostCatalog catalog;
    EXPECT_EQ(RunErrorText(kOpenPortFailed, catalog.Table(), "COM99"), "the port COM99 could not be opened");
    EXPECT_EQ(RunErrorText(kOpenPortFailed, catalog.Table(), ""), "no port set: COMPORT is empty");
    EXPECT_EQ(RunErrorText(kStartNotFound, catalog.Table()), "the start line or the start trigger is not in the file");
    // Other codes are the system's error numbers, texts of the catalog.
    EXPECT_EQ(RunErrorText(13, catalog.Table()), "The file could not be found.");
    // A number without a catalog text keeps the number in the message. The checks below add two
    // cases that must not reach into the table: a negative number, which is no index, and a null
    // table.
    EXPECT_EQ(RunErrorText(4711, catalog.Table()),
              "the transfer file could not be opened (system error number 4711)");
    EXPECT_EQ(RunErrorText(-5, catalog.Table()), "the transfer file could not be opened (system error number -5)");
    EXPECT_EQ(RunErrorText(20000, nullptr), "the transfer file could not be opened (system error number 20000)");
}

TEST(HostCli, Summaries) {
    struct Row {
        const char* name;
        RunSummary summary;
        const char* line;
    };
    // Gives the cases a common base, to which the code below adds what is special to each. The
    // time 2.54 is printed as "2.5 s", and the time-out of 10 s shows only in the lines of a host
    // time-out.
    auto make = [](RunEnd end, bool sending) {
        RunSummary s;
        s.end = end;
        s.sending = sending;
        s.bytes = 1200;
        s.lines = 40;
        // 1240 is the 1200 bytes received plus one CR for each of the 40 lines. The two counts
        // differ so that a mix-up of them would show in the text.
        if (!sending) s.bytesWritten = 1240;  // LF lines written with CR LF
        s.seconds = 2.54;
        s.timeoutSeconds = 10;
        return s;
    };
    RunSummary received = make(RunEnd::kFinished, false);
    received.target = "C:\\nc\\out.nc";
    RunSummary breakCount = make(RunEnd::kBreakCount, true);
    breakCount.rawReceived = 3;
    RunSummary unknown = make(RunEnd::kUnknownStatus, true);
    unknown.status = 0x1000000;
    // A run that did not start prints its detail and its code but no counts, although make() has
    // set them.
    RunSummary failed = make(RunEnd::kRunFailed, true);
    failed.code = kOpenPortFailed;
    failed.detail = "the port COM5 could not be opened";
    RunSummary keep = make(RunEnd::kKeepFailed, false);
    // The detail is the second half of a sentence: the summary puts "but" before it, so it has to
    // start in the middle of one.
    keep.detail = "it could not be moved onto C:\\nc\\out.nc (Access denied.); it stays in C:\\t\\~CC1.tmp";
    // The flag changes the opening words to "interrupted before the plug-in answered the end
    // request", and the target is named as the place of what came, not as the finished program.
    RunSummary partial = make(RunEnd::kInterrupted, false);
    partial.target = "C:\\t\\~CC1.tmp";
    partial.endUnanswered = true;
    // No target is set here, so the line ends after the counts and names no file.
    RunSummary unanswered = make(RunEnd::kHostTimeout, false);
    unanswered.endUnanswered = true;
    RunSummary dropped = make(RunEnd::kFinished, true);
    dropped.dropped = 512;
    dropped.commErrors = 2;
    // A failed setup prints its detail alone; the direction and the counts from make() must not
    // appear.
    RunSummary setup = make(RunEnd::kSetupFailed, true);
    setup.detail = "the settings file a.ini does not exist";
    const Row rows[] = {
        {"sent", make(RunEnd::kFinished, true), "finished: sent 1200 bytes in 40 lines, 2.5 s, 0 comm errors"},
        {"received", received,
         "finished: 1200 bytes from the machine, 40 lines, 1240 bytes written, 2.5 s, 0 comm errors; the program is in "
         "C:\\nc\\out.nc"},
        {"transmit time-out", make(RunEnd::kTransmitTimeout, true),
         "transmit time-out: nothing moved for the configured time; sent 1200 bytes in 40 lines, 2.5 s, 0 comm errors"},
        {"break count", breakCount,
         "break count: the machine sent 3 bytes during the send; sent 1200 bytes in 40 lines, 2.5 s, 0 comm errors"},
        {"unknown status", unknown,
         "error: the plug-in ended with the unknown status 0x1000000; sent 1200 bytes in 40 lines, 2.5 s, 0 comm errors"},
        {"host time-out", make(RunEnd::kHostTimeout, true),
         "time-out: the plug-in reported no end within 10 s; sent 1200 bytes in 40 lines, 2.5 s, 0 comm errors"},
        {"interrupted", make(RunEnd::kInterrupted, true), "interrupted: sent 1200 bytes in 40 lines, 2.5 s, 0 comm errors"},
        {"interrupted reception", partial,
         "interrupted before the plug-in answered the end request: 1200 bytes from the machine, 40 lines, 1240 "
         "bytes written, 2.5 s, 0 comm errors; what came is in C:\\t\\~CC1.tmp"},
        {"end request unanswered", unanswered,
         "time-out: the plug-in reported no end within 10 s nor after the end request; 1200 bytes from the "
         "machine, 40 lines, 1240 bytes written, 2.5 s, 0 comm errors"},
        {"did not start", failed, "error: the transfer did not start: the port COM5 could not be opened (ProtocolRun 313)"},
        {"not kept", keep,
         "error: 1200 bytes from the machine, 40 lines, 1240 bytes written, 2.5 s, 0 comm errors, but it could not "
         "be moved onto C:\\nc\\out.nc (Access denied.); it stays in C:\\t\\~CC1.tmp"},
        {"monitor dropped", dropped,
         "finished: sent 1200 bytes in 40 lines, 2.5 s, 2 comm errors, 512 bytes left out of the monitor"},
        {"setup", setup, "error: the settings file a.ini does not exist"},
    };
    for (const Row& row : rows) EXPECT_EQ(FormatSummary(row.summary), row.line) << row.name;
}

// The keys are checked piece by piece, split at commas. The whole list is compared, so the number
// and the order of the warnings count too.
TEST(HostCli, SettingsWarningsNameTheKeyAndThePiece) {
    struct Row {
        const char* name;
        GIniFile::KeyMap keys;
        bool sending;
        std::vector<std::string> warnings;
    };
    // Each warning is put together from these parts: the first for a piece that is no plain
    // decimal number, the third for a number outside 0 to 255. The hint about writing codes goes
    // with the first part for the list keys, but not for XOFFCHAR, which takes a single character.
    const std::string codes = " is no decimal character code; the plug-in reads it as ";
    const std::string hint = " (write codes such as 13,10 for CR LF)";
    const std::string range = " is no character code (0 to 255); the plug-in reads it as ";
    // The value named is what the plug-in will use. "13abc" counts as 13, "0x12" as 0, and "300x"
    // as 300 held to 255, with one warning, not two. 4294967296 is 2 to the power of 32 and must
    // end at 255; cut to 32 bits it would become 0. An empty piece, as in "+20,,-0", passes, but a
    // piece of one blank is reported. Most rows set TRAN_CRLF to 13 so that the warning about an
    // empty line end does not join in.
    const Row rows[] = {
        // Nothing to say.
        {"decimal codes, blanks and signs", {{"TRAN_CRLF", " 13, 10"}, {"TRAN_FEEDEND", "+20,,-0"}}, true, {}},
        {"the words some keys take", {{"TRAN_CRLF", "13"}, {"RECV_CRLF", "auto"}, {"RECV_REMOVECHAR", "ASCII0TO31"}},
         true, {}},
        {"flow-control characters", {{"TRAN_CRLF", "13"}, {"XONCHAR", "17"}, {"XOFFCHAR", " 19 "}}, true, {}},
        // Pieces the plug-in takes for numbers all the same.
        {"names of control characters", {{"TRAN_CRLF", "CR,LF"}}, true,
         {"warning: TRAN_CRLF: \"CR\"" + codes + "0" + hint, "warning: TRAN_CRLF: \"LF\"" + codes + "0" + hint}},
        {"escapes", {{"TRAN_CRLF", "13"}, {"RECV_CRLF", "\\r\\n"}}, true,
         {"warning: RECV_CRLF: \"\\r\\n\"" + codes + "0" + hint}},
        {"hexadecimal", {{"TRAN_CRLF", "13"}, {"TRAN_FEEDSTART", "0x12"}}, true,
         {"warning: TRAN_FEEDSTART: \"0x12\"" + codes + "0" + hint}},
        {"number and text", {{"TRAN_CRLF", "13"}, {"RECV_ENDTRIG", "37,13abc"}}, true,
         {"warning: RECV_ENDTRIG: \"13abc\"" + codes + "13" + hint}},
        {"a blank piece", {{"TRAN_CRLF", "13"}, {"TRAN_REMCHAR", "9, ,32"}}, true,
         {"warning: TRAN_REMCHAR: \" \"" + codes + "0" + hint}},
        {"a character that is no number", {{"TRAN_CRLF", "13"}, {"XOFFCHAR", "DC3"}}, true,
         {"warning: XOFFCHAR: \"DC3\"" + codes + "19"}},
        // Numbers that are no character code: the plug-in holds them to 0..255.
        {"codes above 255 and below 0", {{"TRAN_CRLF", "4294967296,256,255,1000"}, {"TRAN_FEEDEND", " -1 "}}, true,
         {"warning: TRAN_CRLF: \"4294967296\"" + range + "255", "warning: TRAN_CRLF: \"256\"" + range + "255",
          "warning: TRAN_CRLF: \"1000\"" + range + "255", "warning: TRAN_FEEDEND: \" -1 \"" + range + "0"}},
        {"no decimal number, and too large", {{"TRAN_CRLF", "13"}, {"RECV_ENDTRIG", "300x"}}, true,
         {"warning: RECV_ENDTRIG: \"300x\"" + codes + "255" + hint}},
        // The empty line end, when sending only.
        {"empty TRAN_CRLF", {}, true, {"warning: TRAN_CRLF is empty: lines go out without a line end (CR LF is 13,10)"}},
        {"empty TRAN_CRLF when receiving", {}, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SettingsWarnings(row.keys, row.sending), row.warnings);
    }
}

// The arguments are the direction, the configured time-out in seconds and the time passed in
// milliseconds. True means the line failed; false means the end can be taken as the transmit
// time-out.
TEST(HostCli, LineFailureOrTransmitTimeOut) {
    EXPECT_TRUE(IsLineFailure(false, 5, 60000)) << "a reception has no transmit time-out";
    EXPECT_TRUE(IsLineFailure(true, 0, 60000)) << "no transmit time-out set";
    EXPECT_TRUE(IsLineFailure(true, 10, 3000)) << "too soon for the time-out";
    EXPECT_FALSE(IsLineFailure(true, 10, 10000));
    // 900 ms are enough for a time-out of 1 s, so an end slightly early still counts as the
    // time-out, while 3000 ms of 10 s above do not.
    EXPECT_FALSE(IsLineFailure(true, 1, 900));
}

// System texts come with line breaks that would split a message. A run of breaks becomes one
// blank, and blanks or breaks at the end are dropped.
TEST(HostCli, TextsOnOneLine) {
    EXPECT_EQ(OneLine("Access is denied.\r\n"), "Access is denied.");
    EXPECT_EQ(OneLine("first\r\n\r\nsecond\nthird  "), "first second third");
    // The entries are null apart from number 13, so this table stands in for a catalog whose text
    // has a break in the middle.
    char* catalog[32] = {};
    // An array and not a pointer to a literal, because the table holds pointers to writable
    // characters. It has to live until the check below is done.
    char text[] = "The file could not\r\nbe found.\r\n";
    catalog[13] = text;
    EXPECT_EQ(RunErrorText(13, catalog), "The file could not be found.");
}

}  // namespace
