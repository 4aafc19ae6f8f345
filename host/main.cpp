// didoviri-host: loads the plug-in as the host program does and drives it.
// The usage text (HostCli.cpp) lists the commands and the exit codes.
#include <atomic>
#include <cstdio>
#include <string>

#include "host/HostCli.h"
#include "host/HostSetup.h"
#include "host/HostTransfer.h"
#include "host/PluginHost.h"
#include "system/ErrorNumbers.h"

namespace {

std::atomic<int> g_interrupts{0};

BOOL WINAPI OnConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    ++g_interrupts;
    return TRUE;
}

// Lines go out at once: scripts wait for the "started:" line.
void PrintLine(const std::string& line) {
    fputs(line.c_str(), stdout);
    fputc('\n', stdout);
    fflush(stdout);
}

// Warnings and errors go to the standard error, named for the program.
void PrintError(const std::string& line) {
    fprintf(stderr, "didoviri-host: %s\n", line.c_str());
    fflush(stderr);
}

int Info(PluginHost& host) {
    const int init = host.DllInit(host.catalog.Table());
    char id[16] = {};
    char text[1024] = {};
    const int version = host.ProtocolInfo(id, text);
    printf("Identifier: %s\nVersion:    %d\nProduct:    %s\n", id, version, text);
    printf("DllInit:    %d\nDllVersion: %d\n", init, host.DllVersion());
    return init == 0 ? kExitFinished : kExitPlugin;
}

}  // namespace

int main(int argc, char** argv) {
    HostOptions options;
    std::string error;
    if (!ParseHostArgs(argc, argv, options, error)) {
        fprintf(stderr, "didoviri-host: %s\nsee \"didoviri-host.exe help\" for the commands, options and exit codes\n",
                error.c_str());
        return kExitUsage;
    }
    if (options.command == HostCommand::kHelp) {
        fputs(HostUsageText(), stdout);
        return kExitFinished;
    }
    PluginHost host;
    if (!host.Load(options.dll)) {
        fprintf(stderr, "didoviri-host: cannot load the plug-in %s: %s (error %lu)\n",
                options.dll.empty() ? "DIdoviri.dll" : options.dll.c_str(),
                OneLine(FormatSystemError(static_cast<int>(host.LastError()))).c_str(), host.LastError());
        return kExitPlugin;
    }
    if (options.command == HostCommand::kInfo) return Info(host);

    const int init = host.DllInit(host.catalog.Table());
    if (init != 0) {
        fprintf(stderr, "didoviri-host: the plug-in refused the host's catalog (DllInit %d)\n", init);
        return kExitPlugin;
    }
    if (options.command == HostCommand::kSetup) {
        SetupIo io;
        io.print = PrintLine;
        io.error = PrintError;
        return RunSetup(host, options, io);
    }
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    TransferIo io;
    io.print = PrintLine;
    io.interrupts = [] { return g_interrupts.load(); };
    io.warn = PrintError;
    io.error = PrintError;
    return RunTransfer(host, options, io);
}
