// The command line of didoviri-host.
#include "host/HostCli.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "serial/RunResults.h"
#include "serial/MonitorRing.h"
#include "system/ErrorNumbers.h"
#include "text/CharCodes.h"
#include "text/NumberText.h"

namespace {

// Turns the arguments into checked options, and the results of a transfer back into exit codes and
// lines of text. ParseHostArgs comes first and rejects bad combinations before a transfer is
// tried; SettingsWarnings and SettingsRefusal then judge the settings file. EndOfStatus turns a
// plug-in status into a RunEnd, and ExitCodeFor, IsErrorEnd and FormatSummary all work from that
// value. The functions here print nothing themselves but return text, and only ShownRate keeps
// state between calls. The usage text below repeats options, defaults and exit codes by hand, so
// it has to change along with the code.
const char kUsage[] =
    "usage: didoviri-host COMMAND [OPTIONS]\n"
    "\n"
    "Loads the plug-in DIdoviri.dll as the host program does and drives it.\n"
    "\n"
    "commands:\n"
    "  info              show the plug-in's identifier, version and product text\n"
    "  send FILE         send the NC program FILE to the machine\n"
    "  receive FILE      receive an NC program from the machine into FILE\n"
    "  setup             show the plug-in's setup dialog on a settings file\n"
    "  help              show this text\n"
    "\n"
    "options of send and receive:\n"
    "  --settings FILE   the settings file (section STANDARDSERIAL), which must\n"
    "                    exist; the plug-in adds every missing key with its\n"
    "                    default and rewrites the file in its own layout\n"
    "                    (comments and repeated keys go).\n"
    "                    A file that is no settings file (a program, UTF-16 or\n"
    "                    binary bytes, text without a [section]) is refused and\n"
    "                    left as it is\n"
    "  --port NAME       the port (COM1 ...) for this run only: the plug-in reads a\n"
    "                    copy of the settings file with COMPORT set to NAME, and the\n"
    "                    settings file itself is not changed\n"
    "  --start N         send: the first line to send, counted from 0 (--start 1\n"
    "                    skips one line); a negative N (the default, -1) starts\n"
    "                    at the line holding the start trigger TRAN_STARTTRIG, or\n"
    "                    at the beginning when none is set\n"
    "  --end N           send: the last line to send, counted like --start\n"
    "                    (--start 1 --end 1 sends the second line; default -1: to\n"
    "                    the end of the file)\n"
    "  --monitor         print the data monitor: every chunk read from or written\n"
    "                    to the port, with its direction\n"
    "  --timeout S       end the transfer after S seconds (default 0: no limit)\n"
    "options of setup:\n"
    "  --settings FILE   the settings file the dialog shows and, on OK, writes\n"
    "                    (required; a missing file is made on OK)\n"
    "  --general FILE    the host's general settings (the port list's SERIALPORTS\n"
    "                    keys); default General.ini beside this program\n"
    "  --pictures DIR    show each page in turn, write DIR\\setup-N-NAME.png of the\n"
    "                    dialog with that page, then cancel (nothing is written)\n"
    "options of every command:\n"
    "  --dll PATH        load the plug-in from PATH\n"
    "\n"
    "Warnings about the settings (code lists that are no decimal numbers, an\n"
    "empty TRAN_CRLF) go to the standard error before the transfer starts, and\n"
    "so do errors. A progress line follows each change the plug-in reports (the\n"
    "plug-in counts whole seconds: until the data have moved for a second, no\n"
    "rate and no time are shown); one summary line ends the transfer. Ctrl+C ends a send at once. While receiving, Ctrl+C first\n"
    "asks the plug-in to end the reception, and what came is still moved onto\n"
    "FILE; a second Ctrl+C, or no end within 5 s, stops it at once and leaves\n"
    "what came in the plug-in's temporary file. --timeout ends a transfer the\n"
    "same way as Ctrl+C, with its own exit code. A reception replaces FILE only\n"
    "when it finished and brought something: when nothing came, FILE stays as\n"
    "it was, or is not made. FILE's folder must exist and FILE must not be\n"
    "read-only. From another volume the program is copied beside FILE and\n"
    "renamed onto it only when the copy is whole, so a full disk never leaves\n"
    "FILE cut short.\n"
    "\n"
    "setup ends with one line per file, the settings and the general file, saying\n"
    "what became of it: changed, unchanged, created, not created, removed or not\n"
    "readable. Only OK writes; Cancel, Escape and the close box leave both as they\n"
    "were, and make no file that did not exist.\n"
    "\n"
    "exit codes:\n"
    "  0   finished\n"
    "  1   error: the transfer did not start (port, settings or file), or the\n"
    "      received program could not be moved onto FILE (FILE is then left as it\n"
    "      was, and the whole program is in the temporary file the line names)\n"
    "  2   the plug-in could not be loaded or refused the host's catalog\n"
    "  3   transmit time-out: nothing moved for TRAN_TIMEOUT seconds while sending\n"
    "  4   break count: the machine sent TRAN_BREAKCOUNT bytes during the send\n"
    "  5   --timeout ran out before the plug-in reported an end\n"
    "  6   interrupted by Ctrl+C\n"
    "  7   the line failed: the port vanished, or a read or write failed\n"
    "  8   nothing received: the reception ended before anything came\n"
    "  9   write failed: the received program could not be written (a full disk):\n"
    "      the reception ended at once, FILE is left as it was, and what was\n"
    "      written is in the temporary file the line names\n"
    "  64  wrong command line\n";

// A whole decimal int, optional sign, nothing else.
bool ParseInt(const char* text, int& value) {
    // On failure value keeps what it held, as it is assigned only after the last check.
    if (text == nullptr || *text == '\0') return false;
    const char* p = text;
    if (*p == '+' || *p == '-') ++p;
    if (*p == '\0') return false;
    // strtoll would skip leading white space and stop quietly at the first odd character, so the
    // digits are checked beforehand: " 5", "5x" and "+" all fail, while "+5" gives 5.
    for (const char* q = p; *q != '\0'; ++q)
        if (!isdigit(static_cast<unsigned char>(*q))) return false;
    errno = 0;
    // long is 32 bits wide on Windows, so the text is read as long long and then held against the
    // int range. 2147483648 parses but is refused by the INT_MAX test; a number too long even for
    // long long sets errno, which is why errno is cleared first.
    const long long parsed = strtoll(text, nullptr, 10);
    if (errno != 0 || parsed < INT_MIN || parsed > INT_MAX) return false;
    value = static_cast<int>(parsed);
    return true;
}

// The port name ends up in an INI value and in a device name of 104 bytes.
bool PlainPortName(const std::string& name) {
    // 99 characters leave five of the 104 bytes for the terminator and whatever else the device
    // name needs.
    if (name.empty() || name.size() > 99) return false;
    for (char c : name)
        if (!(isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-')) return false;
    // Only letters, digits, '_', '.' and '-' get here, so the name cannot bring a line break, '='
    // or ';' into the INI value, nor a path separator into the device name.
    return true;
}

// A negative count stands for "not known" and shows as "--"; 0 is a real value and shows as "0".
std::string Dash(int value) { return value < 0 ? "--" : std::to_string(value); }

}  // namespace

// The text has static storage: the pointer stays valid for the whole run and must not be freed.
const char* HostUsageText() { return kUsage; }

// Returns false at the first problem with error set; options may then be half filled and should
// not be used. Options are checked one by one in the loop, while rules that involve several of
// them wait until after it, so the order on the command line does not matter. An option given
// twice keeps its last value.
bool ParseHostArgs(int argc, char** argv, HostOptions& options, std::string& error) {
    // Starts from the defaults, so an object used before carries nothing over.
    options = HostOptions();
    if (argc < 2) {
        error = "no command given";
        return false;
    }
    const std::string command = argv[1];
    if (command == "info") options.command = HostCommand::kInfo;
    else if (command == "send") options.command = HostCommand::kSend;
    else if (command == "receive") options.command = HostCommand::kReceive;
    else if (command == "setup") options.command = HostCommand::kSetup;
    else if (command == "help" || command == "--help" || command == "-h") options.command = HostCommand::kHelp;
    else {
        error = "unknown command \"" + command + "\"";
        return false;
    }
    const bool transfer = options.command == HostCommand::kSend || options.command == HostCommand::kReceive;
    // These record that an argument was present. The values alone cannot tell: "--start -1" equals
    // the default, yet must still be refused for receive.
    bool startGiven = false, endGiven = false, fileGiven = false;

    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as it stands, even one beginning with '-', which is what lets
        // "--end -1" work. It advances i, so the loop does not meet the value again as an option
        // or a file name.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        auto number = [&](int& out) {
            std::string text;
            if (!value(text)) return false;
            if (!ParseInt(text.c_str(), out)) {
                error = arg + " takes a whole number, not \"" + text + "\"";
                return false;
            }
            return true;
        };
        // Tested before the split by command because each command accepts it, help and info
        // included.
        if (arg == "--dll") {
            if (!value(options.dll)) return false;
            continue;
        }
        // setup has its own options and takes no FILE, so a bare file name ends in the refusal
        // below too.
        if (options.command == HostCommand::kSetup) {
            if (arg == "--settings") {
                if (!value(options.settings)) return false;
            } else if (arg == "--general") {
                if (!value(options.general)) return false;
            } else if (arg == "--pictures") {
                if (!value(options.pictures)) return false;
            } else {
                error = "\"" + arg + "\" does not go with setup";
                return false;
            }
            continue;
        }
        // Only info and help get this far without being a transfer, and --dll, the one option they
        // take, is already handled.
        if (!transfer) {
            error = "\"" + arg + "\" does not go with " + command;
            return false;
        }
        if (arg == "--settings") {
            if (!value(options.settings)) return false;
        } else if (arg == "--port") {
            if (!value(options.port)) return false;
            if (!PlainPortName(options.port)) {
                error = "--port takes a port name such as COM5 (letters, digits, '_', '.', '-'), not \"" +
                        options.port + "\"";
                return false;
            }
        } else if (arg == "--start") {
            if (!number(options.startLine)) return false;
            startGiven = true;
        } else if (arg == "--end") {
            if (!number(options.endLine)) return false;
            endGiven = true;
        } else if (arg == "--timeout") {
            if (!number(options.timeoutSeconds)) return false;
            if (options.timeoutSeconds < 0) {
                error = "--timeout takes 0 or more seconds";
                return false;
            }
        } else if (arg == "--monitor") {
            // A "-" on its own fails the length test of the next branch and is therefore taken as
            // a file name; longer words starting with '-' are reported as unknown options.
            options.monitor = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option \"" + arg + "\"";
            return false;
        } else if (fileGiven) {
            // fileGiven decides, not an empty options.file, so an empty argument also counts as
            // the one file.
            error = "one file only (\"" + options.file + "\" and \"" + arg + "\")";
            return false;
        } else {
            options.file = arg;
            fileGiven = true;
        }
    }

    if (options.command == HostCommand::kSetup && options.settings.empty()) {
        error = "setup needs --settings FILE";
        return false;
    }
    // The remaining checks concern send and receive only; info, help and a complete setup are
    // accepted here.
    if (!transfer) return true;
    if (!fileGiven) {
        error = command + " needs a FILE";
        return false;
    }
    // Either one is enough: --port alone works without a settings file, and --settings alone
    // leaves the port to the file.
    if (options.settings.empty() && options.port.empty()) {
        error = "name the port with --port or a settings file with --settings";
        return false;
    }
    if (options.command == HostCommand::kReceive && (startGiven || endGiven)) {
        error = "--start and --end go with send only";
        return false;
    }
    if (options.endLine < -1) {
        error = "--end takes -1 (to the end) or a line number";
        return false;
    }
    // Compared only when both are real line numbers. "--start 5 --end 3" is refused, but "--start
    // -1 --end 3" passes, because the start trigger's line is not known until the file is read.
    // Equal numbers send one line.
    if (options.endLine >= 0 && options.startLine >= 0 && options.endLine < options.startLine) {
        error = "--end must not be below --start";
        return false;
    }
    return true;
}

// The switch has no default, so a compiler can warn when a RunEnd value is added without a code;
// the return after it covers values outside the enumeration. Four ends share kExitError, and only
// the summary line tells them apart.
int ExitCodeFor(RunEnd end) {
    switch (end) {
    case RunEnd::kFinished: return kExitFinished;
    case RunEnd::kTransmitTimeout: return kExitTransmitTimeout;
    case RunEnd::kBreakCount: return kExitBreakCount;
    case RunEnd::kHostTimeout: return kExitHostTimeout;
    case RunEnd::kInterrupted: return kExitInterrupted;
    case RunEnd::kLineFailed: return kExitLineFailed;
    case RunEnd::kNothingReceived: return kExitNothingReceived;
    case RunEnd::kWriteFailed: return kExitWriteFailed;
    case RunEnd::kUnknownStatus:
    case RunEnd::kRunFailed:
    case RunEnd::kKeepFailed:
    case RunEnd::kSetupFailed: return kExitError;
    }
    return kExitError;
}

// Yields only the ends a status can express. Ends such as kHostTimeout, kInterrupted or
// kLineFailed never come from here and have to be set by the caller. Write errors are recognised
// by a test instead of a single case, and whatever is left becomes kUnknownStatus.
RunEnd EndOfStatus(int32_t status) {
    switch (status) {
    case kStatusFinished: return RunEnd::kFinished;
    case kStatusTransmitTimeout: return RunEnd::kTransmitTimeout;
    case kStatusBreakCount: return RunEnd::kBreakCount;
    default: return IsWriteErrorStatus(status) ? RunEnd::kWriteFailed : RunEnd::kUnknownStatus;
    }
}

// Hours appear only from 3600 seconds on: 75 gives "1:15", and 3725 gives "1:02:05" (3725 / 3600 =
// 1, 3725 / 60 % 60 = 2, 3725 % 60 = 5). A negative value means the time is not known.
std::string FormatDuration(int seconds) {
    if (seconds < 0) return "--:--";
    char text[32];
    if (seconds < 3600)
        snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    else
        snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

// A send line may read "progress: 40%, 1200 bytes, 60 lines, 960 bytes/s, 0:02 left". The seconds
// mean time left in a send but time elapsed in a reception, hence the two endings. withRate is the
// caller's decision; ShownRate holds the rule for it.
std::string FormatProgressLine(const RunRecord& record, bool sending, bool withRate) {
    std::string line = "progress: ";
    if (sending) {
        // Dash is not enough here, since a percentage above 100 has to show as "--" as well.
        const int percent = record.percent;
        line += (percent >= 0 && percent <= 100 ? std::to_string(percent) : std::string("--")) + "%, ";
    }
    line += Dash(record.payloadBytes) + " bytes, " + Dash(record.lines) + " lines";
    if (withRate)
        line += ", " + Dash(record.rate) + " bytes/s, " + FormatDuration(record.seconds) +
                (sending ? " left" : " since the first byte");
    if (record.commErrors > 0) line += ", " + std::to_string(record.commErrors) + " comm errors";
    return line;
}

// Keeps the time of the first positive count and of the latest change. A repeated count does not
// move lastMs_, so a stalled transfer gains no time: 100 bytes at 5000 ms and again at 6500 ms
// leave the span at 0, while 200 bytes at 6500 ms make it 1500.
void ShownRate::Saw(int32_t bytes, uint64_t nowMs) {
    if (bytes <= 0) return;
    if (!seen_) {
        seen_ = true;
        lastBytes_ = bytes;
        firstMs_ = lastMs_ = nowMs;
    } else if (bytes != lastBytes_) {
        lastBytes_ = bytes;
        lastMs_ = nowMs;
    }
}

// The subtraction is unsigned, so the times handed to Saw must never run backwards. Before the
// first byte seen_ is false and the two times are not looked at.
bool ShownRate::Shown() const { return seen_ && lastMs_ - firstMs_ >= 1000; }

std::string FormatMonitorEntry(uint32_t kind, const std::string& data) {
    const char* direction = kind == kMonitorSent ? "sent" : kind == kMonitorReceived ? "received" : "unknown";
    // Each byte takes at most five characters of escape notation.
    std::vector<char> text(data.size() * 6 + 16);
    // The 16 spare characters leave room for the terminator and keep the buffer non-empty when
    // data is empty, so text.data() can be used either way.
    BytesToEscapedText(text.data(), reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()),
                       static_cast<int>(text.size()), true);
    char head[64];
    // The fixed widths line up the data of successive entries; a chunk of 10000 bytes or more
    // merely widens its own line.
    snprintf(head, sizeof head, "monitor: %-8s %4zu ", direction, data.size());
    return head + std::string(text.data());
}

std::string CatalogErrorText(int number, char** catalog) {
    // The number is used directly as an index, so a catalog that is passed must have at least
    // 10000 entries, with null where there is no message. An empty result means "no text", and
    // both callers then fall back to the bare number.
    const char* text = number > 0 && number < 10000 && catalog != nullptr ? catalog[number] : nullptr;
    return text != nullptr ? OneLine(text) : std::string();
}

std::string WriteErrorText(int number, char** catalog) {
    // A write that wrote less without failing leaves no error behind (and
    // the catalog's message 1 is no error's text).
    if (number == kUnmappedFailure) return "only part of it was written, and the system gave no reason.";
    // The texts made here end with a full stop, because FormatSummary puts them at the end of its
    // line when they are passed as the detail.
    const std::string text = CatalogErrorText(number, catalog);
    return !text.empty() ? text : "system error number " + std::to_string(number) + ".";
}

// The codes with a meaning of their own are settled first. Whatever remains is taken as a system
// error from opening the transfer file: the catalog's text if it has one, else a sentence with the
// number. port is used only for kOpenPortFailed.
std::string RunErrorText(int code, char** catalog, const std::string& port) {
    switch (code) {
    case kRunNoEngine: return "the plug-in could not create its engine";
    case kOpenEventOrThreadFailed: return "an event or the I/O thread could not be created";
    case kOpenPortFailed:
        return port.empty() ? "no port set: COMPORT is empty" : "the port " + port + " could not be opened";
    case kOpenSetupFailed: return "the port refused its queue sizes, event mask, purge or time-outs";
    case kOpenDcbRefused: return "the port refused the line settings";
    case kStartNotFound: return "the start line or the start trigger is not in the file";
    default: break;
    }
    const std::string text = CatalogErrorText(code, catalog);
    if (!text.empty()) return text;
    return "the transfer file could not be opened (system error number " + std::to_string(code) + ")";
}

namespace {

// Where what came is, for a reception that did not end as finished.
std::string WhatCame(const RunSummary& s) {
    // bytes counts what arrived on the line, so it can be above 0 although nothing reached the
    // program; with 12 such bytes the text is "; 12 bytes came, but none for the program".
    if (s.nothingCame) {
        std::string came = s.bytes > 0 ? "; " + std::to_string(s.bytes) + " bytes came, but none for the program"
                                       : "; nothing came from the machine";
        if (s.target.empty()) return came;
        return came + (s.targetExisted ? "; " + s.target + " is left as it was"
                                       : "; no file was made (" + s.target + " did not exist)");
    }
    // Each text starts with its own "; " and is empty when there is nothing to tell, so
    // FormatSummary can append the result without testing it.
    return s.target.empty() ? "" : "; what came is in " + s.target;
}

}  // namespace

// Builds the counts first and then wraps them in a sentence chosen by s.end. Only kRunFailed and
// kSetupFailed drop the counts. s.detail has to suit its place: after kKeepFailed it continues a
// sentence behind ", but ", elsewhere it follows a colon or a semicolon.
std::string FormatSummary(const RunSummary& s) {
    char counts[160];
    // A reception counts what came on the line and what reached the file
    // apart: the line ends written (CR LF) may differ from those received.
    if (s.sending)
        snprintf(counts, sizeof counts, "sent %d bytes in %d lines, %.1f s, %d comm errors", s.bytes, s.lines,
                 s.seconds, s.commErrors);
    else
        snprintf(counts, sizeof counts, "%d bytes from the machine, %d lines, %s bytes written, %.1f s, %d comm errors",
                 s.bytes, s.lines, std::to_string(s.bytesWritten).c_str(), s.seconds, s.commErrors);
    std::string tail = counts;
    // Appended to the counts, so it shows up in each sentence that uses them, and only when
    // something was dropped.
    if (s.dropped > 0) tail += ", " + std::to_string(s.dropped) + " bytes left out of the monitor";
    switch (s.end) {
    case RunEnd::kFinished:
        return "finished: " + tail + (s.sending || s.target.empty() ? "" : "; the program is in " + s.target);
    case RunEnd::kTransmitTimeout:
        return "transmit time-out: nothing moved for the configured time; " + tail;
    case RunEnd::kLineFailed:
        return "line failed: the port stopped working (it vanished, or a read or write failed); " + tail +
               WhatCame(s);
    case RunEnd::kNothingReceived:
        return "nothing received: " + tail + WhatCame(s);
    case RunEnd::kBreakCount:
        return "break count: the machine sent " + std::to_string(s.rawReceived) + " bytes during the send; " + tail;
    // The cast makes a negative status print as its 32-bit pattern: -1 becomes 0xFFFFFFFF, whose
    // 10 characters and terminator fit the 16 bytes.
    case RunEnd::kUnknownStatus: {
        char status[16];
        snprintf(status, sizeof status, "0x%X", static_cast<unsigned>(s.status));
        return std::string("error: the plug-in ended with the unknown status ") + status + "; " + tail;
    }
    // endUnanswered adds that the plug-in was asked to end and did not answer that either; the
    // interrupted case below uses the same flag.
    case RunEnd::kHostTimeout:
        return "time-out: the plug-in reported no end within " + std::to_string(s.timeoutSeconds) + " s" +
               (s.endUnanswered ? " nor after the end request" : "") + "; " + tail + WhatCame(s);
    case RunEnd::kInterrupted:
        return std::string("interrupted") + (s.endUnanswered ? " before the plug-in answered the end request" : "") +
               ": " + tail + WhatCame(s);
    case RunEnd::kRunFailed:
        return "error: the transfer did not start: " + s.detail + " (ProtocolRun " + std::to_string(s.code) + ")";
    case RunEnd::kKeepFailed:
        return "error: " + tail + ", but " + s.detail;
    case RunEnd::kWriteFailed:
        return "write failed: the program could not be written; " + tail + "; " + s.detail;
    case RunEnd::kSetupFailed:
        return "error: " + s.detail;
    }
    return "error";
}

// Not the same set as the ends with exit code kExitError: kWriteFailed has a code of its own but
// still counts as an error here. Time-outs, a break count, a failed line and an empty reception do
// not.
bool IsErrorEnd(RunEnd end) {
    return end == RunEnd::kUnknownStatus || end == RunEnd::kRunFailed || end == RunEnd::kKeepFailed ||
           end == RunEnd::kWriteFailed || end == RunEnd::kSetupFailed;
}

// A run of CR and LF characters becomes a single space, so "a\r\n\r\nb" gives "a b". Spaces at the
// end are cut, which also removes what a final line break left behind; a break at the very start
// stays as one space.
std::string OneLine(const std::string& text) {
    std::string line;
    bool inBreak = false;
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            if (!inBreak) line += ' ';
            inBreak = true;
            continue;
        }
        inBreak = false;
        line += c;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// An empty result means the file is accepted, and that includes an empty file. Otherwise the text
// is a full message for the user.
std::string SettingsRefusal(SettingsFileKind kind, const std::string& path) {
    const std::string file = "the settings file " + path;
    switch (kind) {
    case SettingsFileKind::kEmpty:
    case SettingsFileKind::kSettings: return "";
    case SettingsFileKind::kUnreadable: return file + " cannot be read (another program holds it, or it is too large)";
    case SettingsFileKind::kUtf16:
        return file + " is UTF-16 text: save it as ANSI or UTF-8 text; it is left as it is";
    case SettingsFileKind::kHasNul:
        return file + " holds NUL bytes, so it is no settings file (a binary file, or UTF-16 text); it is left as it is";
    case SettingsFileKind::kNoSection:
        return file + " holds no [section], so it is no settings file (a program given as --settings?); "
                      "it is left as it is";
    }
    return file + " cannot be used";
}

namespace {

// The code-list keys: comma-separated decimal character codes. A second
// name is a word the key takes instead of a list.
struct CodeListKey {
    const char* key;
    // Entries the table leaves out are null and are skipped. A word counts only as the whole
    // value, in upper or lower case: "auto" passes for RECV_CRLF, whereas "AUTO,13" is treated as
    // a list and AUTO is reported.
    const char* words[3];
};
// Only keys listed here have their code lists checked; a new list key of the plug-in needs a row
// to get warnings.
constexpr CodeListKey kCodeListKeys[] = {
    {"RECV_CRLF", {"AUTO"}},
    {"RECV_OMMITSTRING", {}},
    {"RECV_OMMITLINES", {}},
    {"RECV_REMOVECHAR", {"NONE", "ASCII0", "ASCII0TO31"}},
    {"RECV_STARTTRIG", {}},
    {"RECV_ENDTRIG", {}},
    {"RECV_FEEDSTART", {}},
    {"TRAN_CRLF", {}},
    {"TRAN_OMMITLINES", {}},
    {"TRAN_FEEDSTART", {}},
    {"TRAN_FEEDEND", {}},
    {"TRAN_REMCHAR", {}},
    {"TRAN_STARTTRIG", {}},
    {"TRAN_ENDTRIG", {}},
};

// The flow-control characters: one decimal code each, and their defaults.
struct CharKey {
    const char* key;
    // The code reported when the text holds no number; it must match the plug-in's own default or
    // the warning names the wrong character.
    int defaultCode;
};
constexpr CharKey kCharKeys[] = {{"XONCHAR", 17}, {"XOFFCHAR", 19}};

bool SameNoCase(const std::string& a, const char* b) {
    // Equal lengths are required first, which keeps b[i] within its string in the loop.
    if (a.size() != strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (toupper(static_cast<unsigned char>(a[i])) != toupper(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

std::string Trimmed(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    // Text of nothing but white space leaves begin equal to end and gives an empty string.
    return text.substr(begin, end - begin);
}

// A decimal number, with an optional sign, and white space round it.
bool IsDecimal(const std::string& piece) {
    // Judges the form only, not the size: " 13 " and "-5" pass, as does 300, while an empty text
    // or a lone sign fails. The range is left to the caller.
    const std::string t = Trimmed(piece);
    size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
    if (i == t.size()) return false;
    for (; i < t.size(); ++i)
        if (!isdigit(static_cast<unsigned char>(t[i]))) return false;
    return true;
}

std::string Quoted(const std::string& piece) {
    std::string text;
    // Going through the bytes as unsigned char keeps those from 128 up out of the "below 32" test,
    // so accented or UTF-8 text passes unchanged. Control characters become codes such as \x0A,
    // which keeps a warning on one line.
    for (unsigned char c : piece) {
        if (c < 32 || c == 127) {
            char code[8];
            snprintf(code, sizeof code, "\\x%02X", c);
            text += code;
        } else {
            text += static_cast<char>(c);
        }
    }
    return "\"" + text + "\"";
}

}  // namespace

std::vector<std::string> SettingsWarnings(const GIniFile::KeyMap& keys, bool sending) {
    std::vector<std::string> warnings;
    // A missing key and an empty value look the same from here on; both mean an empty list.
    auto value = [&](const char* key) {
        const auto found = keys.find(key);
        return found == keys.end() ? std::string() : found->second;
    };
    for (const CodeListKey& list : kCodeListKeys) {
        const std::string text = value(list.key);
        bool word = false;
        for (const char* w : list.words)
            if (w != nullptr && SameNoCase(Trimmed(text), w)) word = true;
        if (word) continue;
        // The pieces as the plug-in cuts them: at every ',', empty ones skipped.
        size_t start = 0;
        // The test is <= so that the part after a trailing comma is still visited, as an empty
        // piece. For "13,10" start goes 0, 3, 6: the last piece sets comma to the size, 5, and
        // comma + 1 ends the loop.
        while (start <= text.size()) {
            size_t comma = text.find(',', start);
            if (comma == std::string::npos) comma = text.size();
            const std::string piece = text.substr(start, comma - start);
            // The plug-in holds every number to 0..255.
            const long long code = piece.empty() ? 0 : ParseClampedInt(piece.c_str(), 0, 255);
            // Two different mistakes: text that is no number, and a number outside the range. The
            // second is found by comparing the held value with the unrestricted one: 300 is held
            // to 255, the two differ, and the warning names 255.
            if (!piece.empty() && !IsDecimal(piece)) {
                warnings.push_back("warning: " + std::string(list.key) + ": " + Quoted(piece) +
                                   " is no decimal character code; the plug-in reads it as " +
                                   std::to_string(code) + " (write codes such as 13,10 for CR LF)");
            } else if (!piece.empty() && code != ParseClampedInt(piece.c_str(), LLONG_MIN, LLONG_MAX)) {
                warnings.push_back("warning: " + std::string(list.key) + ": " + Quoted(piece) +
                                   " is no character code (0 to 255); the plug-in reads it as " +
                                   std::to_string(code));
            }
            start = comma + 1;
        }
    }
    for (const CharKey& c : kCharKeys) {
        const std::string text = value(c.key);
        if (text.empty() || IsDecimal(text)) continue;
        // The plug-in's integer reader: atoi, or the default when the text
        // holds no number and no '0' at all (and then writes it back).
        int code = atoi(text.c_str());
        // "abc" gives 0 and holds no '0', so XONCHAR falls back to 17; "0x11" also gives 0 but
        // holds a '0', so it stays 0; "17h" gives 17.
        if (code == 0 && text.find('0') == std::string::npos) code = c.defaultCode;
        // Only the low byte is shown, as the setting is one character: "300x" reads as 300 and is
        // reported as 44.
        warnings.push_back("warning: " + std::string(c.key) + ": " + Quoted(text) +
                           " is no decimal character code; the plug-in reads it as " + std::to_string(code & 0xFF));
    }
    // Checked for a send only, since the key has no bearing on a reception.
    if (sending && value("TRAN_CRLF").empty())
        warnings.push_back("warning: TRAN_CRLF is empty: lines go out without a line end (CR LF is 13,10)");
    return warnings;
}

// Tells a failed line from the plug-in's own transmit time-out. With no time-out possible, in a
// reception or with the setting at 0 or below, the answer is always a failed line. Otherwise it is
// one only when the end came clearly too early: at 10 seconds, 9499 ms gives 9999 < 10000, a
// failure, while 9500 ms counts as the time-out. The cast comes before the multiplication so that
// a large setting does not overflow int.
bool IsLineFailure(bool sending, int tranTimeoutSeconds, uint64_t msSinceActivity) {
    if (!sending || tranTimeoutSeconds <= 0) return true;
    // The plug-in's clock has whole seconds: its time-out comes at least
    // TRAN_TIMEOUT seconds after the last activity.
    return msSinceActivity + 500 < static_cast<uint64_t>(tranTimeoutSeconds) * 1000;
}
