// One send or receive through the loaded plug-in, driven as the host program
// drives it: the run record filled, ProtocolRun, the messages pumped and the
// record's counters shown after each WM_USER+13, ProtocolStop, and for a
// reception the received program moved from the plug-in's temporary file
// onto the requested target.
#pragma once

#include <functional>
#include <string>

#include "host/HostCli.h"
#include "host/PluginHost.h"

struct TransferIo {
    // Prints one line (no line end); the lines of a run come in order:
    // "started: ...", progress and monitor lines, then the summary. A
    // progress line the same as the one before is not printed again.
    std::function<void(const std::string&)> print;
    // How many times Ctrl+C was pressed so far; null: never.
    std::function<int()> interrupts;
    // Prints one line for the standard error: a warning about the settings,
    // before the transfer starts; null: they go to print.
    std::function<void(const std::string&)> warn;
    // Prints an error: what failed when the plug-in could not write the
    // received program, and a summary that is an error (IsErrorEnd); null:
    // the first goes to warn, the summary to print.
    std::function<void(const std::string&)> error;
};

// The time the plug-in gets to end a reception after the host's end request.
constexpr unsigned kEndRequestGraceMs = 5000;

// Runs the send or receive of options through host, whose DllInit has
// succeeded. Returns the exit code (HostExit) of the summary it printed;
// summary, when given, receives it.
int RunTransfer(PluginHost& host, const HostOptions& options, const TransferIo& io, RunSummary* summary = nullptr);
