// The command line of didoviri-host: its options, its exit codes, and the
// lines it prints (progress, data monitor, summary). Kept apart from the
// program's main so that tests can check each piece.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/GIniFile.h"
#include "serial/RunRecord.h"

enum class HostCommand { kNone, kHelp, kInfo, kSend, kReceive, kSetup };

struct HostOptions {
    HostCommand command = HostCommand::kNone;
    std::string file;      // send: the program; receive: the target
    std::string dll;       // "" = DIdoviri.dll beside the program
    std::string settings;  // settings file (section "STANDARDSERIAL")
    std::string general;   // setup: the host's general settings file; "" = General.ini beside the program
    std::string pictures;  // setup: the folder for a PNG of each page; "" = the user works the dialog
    std::string port;      // COMPORT for this run only; "" = the settings file's
    // Record start line: negative starts at the start trigger of the
    // settings, or at the beginning when none is set; that is the default,
    // and it keeps the percent on the file position.
    int startLine = -1;
    int endLine = -1;      // record end line (-1: to the end)
    bool monitor = false;  // print the data monitor
    int timeoutSeconds = 0;  // 0 = no limit of the host's own
};

// Exit codes of didoviri-host.
enum HostExit : int {
    kExitFinished = 0,         // the plug-in reported the transfer finished
    kExitError = 1,            // the transfer could not start or its result could not be kept
    kExitPlugin = 2,           // the plug-in could not be loaded or refused the catalog
    kExitTransmitTimeout = 3,  // the plug-in's transmit time-out ended the send
    kExitBreakCount = 4,       // the machine sent the break count of bytes during a send
    kExitHostTimeout = 5,      // --timeout ran out before the plug-in reported an end
    kExitInterrupted = 6,      // Ctrl+C ended the transfer
    kExitLineFailed = 7,       // the line failed: the port vanished, a read or write failed
    kExitNothingReceived = 8,  // the reception ended before anything for the program came
    kExitWriteFailed = 9,      // the received program could not be written (a full disk)
    kExitUsage = 64,           // the command line is wrong
};

// How a transfer ended, as the host saw it.
enum class RunEnd {
    kFinished,
    kTransmitTimeout,
    kLineFailed,       // the port vanished, or a read or write failed
    kNothingReceived,  // receive: the plug-in finished, but nothing for the program came
    kBreakCount,
    kUnknownStatus,  // a status value the host does not know
    kHostTimeout,
    kInterrupted,
    kRunFailed,   // ProtocolRun refused (its code in RunSummary::code)
    kKeepFailed,  // received, but the file could not be moved onto the target
    kWriteFailed, // receive: the plug-in could not write the program (the error number in RunSummary::code)
    kSetupFailed, // the host could not prepare the run (paths, settings copy)
};

// Parses argv[1..argc-1]. False with the reason in error; options then
// holds what was read so far.
bool ParseHostArgs(int argc, char** argv, HostOptions& options, std::string& error);

// The usage text, exit codes included.
const char* HostUsageText();

int ExitCodeFor(RunEnd end);
// The end a record's status stands for; 0 (still running) gives kUnknownStatus.
// An error number (IsWriteErrorStatus) gives kWriteFailed.
RunEnd EndOfStatus(int32_t status);

// "1:05" below an hour, "2:03:04" from an hour on; "--:--" when negative.
std::string FormatDuration(int seconds);

// One progress line from the record's counters. Sending shows the percent
// and the time left; receiving the time since the first byte; without
// withRate the plug-in's rate and time are left out (ShownRate). Values the
// plug-in cannot mean (a percent outside 0..100, negative times or rates)
// show as "--".
std::string FormatProgressLine(const RunRecord& record, bool sending, bool withRate = true);

// Whether progress lines show the plug-in's rate and time. The plug-in
// counts whole seconds since the first byte, so within the first one its
// rate and time are 0: they are shown once the payload bytes have moved
// for a second. The host cannot tell the line's rate itself: the plug-in
// hands bytes on as its reads end, up to a second after they came.
class ShownRate {
public:
    // One look at the record: its payload bytes at the host's clock (ms).
    void Saw(int32_t bytes, uint64_t nowMs);
    bool Shown() const;

private:
    bool seen_ = false;  // payload bytes were seen
    int32_t lastBytes_ = 0;
    uint64_t firstMs_ = 0, lastMs_ = 0;  // when they were first seen and last moved
};

// One data-monitor entry: its direction, its length and its bytes in the
// escape notation ("N10 G01\CR\LF").
std::string FormatMonitorEntry(uint32_t kind, const std::string& data);

// The host catalog's text of a system error number on one line; "" when
// the catalog has none.
std::string CatalogErrorText(int number, char** catalog);

// Why a write failed, in the system's words: the host catalog's message of
// the error number, or the number when the catalog has no text for it.
std::string WriteErrorText(int number, char** catalog);

// The text of a ProtocolRun result; other codes are the system's error
// numbers, whose text is the host catalog's message of that number. port
// is the COMPORT the plug-in read, named when it could not be opened.
std::string RunErrorText(int code, char** catalog, const std::string& port = "");

struct RunSummary {
    RunEnd end = RunEnd::kFinished;
    bool sending = true;
    int32_t status = 0;     // the record's status as the host last saw it
    int code = 0;           // kRunFailed: the ProtocolRun result; kWriteFailed: the write's error number
    int32_t bytes = 0;      // payload bytes
    int32_t lines = 0;
    int64_t bytesWritten = 0;  // receive: the size of the file the plug-in wrote
    int32_t rawReceived = 0;
    int32_t commErrors = 0;
    int64_t dropped = 0;    // monitor bytes the plug-in dropped
    double seconds = 0;     // the host's clock, from ProtocolRun to the end
    int timeoutSeconds = 0;
    bool endUnanswered = false;  // receive: the end request brought no end
    bool nothingCame = false;    // receive: nothing reached the program; the target is untouched
    bool targetExisted = true;   // receive: the target was there before the run
    std::string target;     // receive: where the program now is
    std::string detail;     // kRunFailed, kKeepFailed, kSetupFailed: why; kWriteFailed: where things are
};

// The one-line summary printed at the end.
std::string FormatSummary(const RunSummary& summary);
// Whether the summary is an error (the host could not do what it was
// asked): it then goes to the standard error.
bool IsErrorEnd(RunEnd end);

// The text on one line: every run of CR and LF becomes one blank, and
// trailing blanks go (system texts end with CR LF).
std::string OneLine(const std::string& text);

// Why a file of this kind is refused as the settings file ("" when it is
// usable: empty, missing, or settings).
std::string SettingsRefusal(SettingsFileKind kind, const std::string& path);

// Warnings about the settings of section "STANDARDSERIAL" that surprise a
// hand-written file: every code-list piece and flow-control character that
// is no decimal number (the plug-in reads it as a number all the same),
// every code-list number that is no character code (above 255 or below 0:
// the plug-in holds it to 0..255), and when sending, an empty TRAN_CRLF.
// One line each.
std::vector<std::string> SettingsWarnings(const GIniFile::KeyMap& keys, bool sending);

// The plug-in reports a failed line with the transmit time-out's status:
// it is a transmit time-out only while sending, with TRAN_TIMEOUT set, and
// when nothing moved for about that long.
bool IsLineFailure(bool sending, int tranTimeoutSeconds, uint64_t msSinceActivity);
