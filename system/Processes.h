// Starting, finding, waiting for and ending processes and threads, and the
// start-up settings of a process.
//
// Commands are never pasted together from outside text: a program path and
// its arguments are passed separately, and each is put on the command line
// in double quotes with the escapes that the C run time's parser undoes, so
// that the child sees exactly the arguments it was given.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/CString.h"

using ArgumentList = std::vector<std::string>;

// One argument in double quotes, with '"' and the backslashes before it (or
// before the closing quote) escaped by the rules of CommandLineToArgvW.
std::string QuoteArgument(const std::string& argument);

// The quoted program and its quoted arguments, separated by blanks, into
// out. False (out emptied) when the program is empty or holds '"', or any
// text holds a NUL: none of them can be passed on a command line.
bool BuildCommandLine(const std::string& program, const ArgumentList& arguments, std::string& out);
// The quoted arguments alone (for ShellExecute's parameters); false as above.
bool BuildArgumentText(const ArgumentList& arguments, std::string& out);

// Starts file with the arguments through the shell (ShellExecuteExA, verb
// "runas" with elevate, else "open"; working folder the file's folder,
// SW_SHOWNORMAL). With wait set, waits without a time limit until the
// process has ended. False when it could not be started.
bool ShellExecuteAndWait(const std::string& file, const ArgumentList& arguments, bool wait, bool elevate,
                         HWND owner);

// Runs program with the arguments in a hidden new console, its standard
// output and error into one pipe, and returns everything it wrote, however
// much, while it runs and until it closes the pipe or timeoutMs have passed;
// then the process is ended (exit code 0) if it still runs. Its standard
// input is the NUL device. "" when it cannot be started.
CString RunAndCapture(const std::string& program, const ArgumentList& arguments, DWORD timeoutMs);

// The id of the first process whose exe file name is name (any case), 0 when
// none. With kill set that process is ended (exit code 0); 0 when it cannot
// be opened for that or does not end.
DWORD KillProcessByName(const char* name, bool kill);

// True when a process runs from path: when path is a bare file name, any
// process with that exe name; otherwise one whose main module is path (any
// case). Its id goes to *pid when pid is not null.
bool FindProcessByPath(const char* path, DWORD* pid);

// Waits in steps of 200 ms, seconds x 1000 / 200 + 1 of them, for the
// process (thread) to end. True when it ended in that time or cannot be
// waited for; otherwise it is ended by force (code 0) and the result false.
bool WaitOrTerminateProcess(HANDLE process, int seconds);
bool WaitOrTerminateThread(HANDLE thread, int seconds);

// Up to 64 handles in one group, as WaitForMultipleObjects takes them.
struct HandleGroup {
    DWORD count;
    const HANDLE* handles;
    DWORD timeoutMs;
};

// Thread routine of WaitForAllHandles: waits for all handles of the group
// (HandleGroup*) and returns the WaitForMultipleObjects result.
DWORD WINAPI WaitHandleGroup(LPVOID group);

// Waits until all handles are signalled, or timeoutMs pass: WAIT_OBJECT_0,
// WAIT_TIMEOUT, a value from WAIT_ABANDONED_0 on (all signalled, one of them
// an abandoned mutex; WAIT_ABANDONED_0 itself above 64 handles), or
// WAIT_FAILED (last error set). Up to 64 handles this is one
// WaitForMultipleObjects; up to 4096 one thread per group of 64 waits, each
// for its own group (so the handles are not taken all at one instant), and
// the result is a time-out when any group timed out. More than 4096 handles,
// or a group thread that cannot be started, give WAIT_FAILED.
DWORD WaitForAllHandles(DWORD count, const HANDLE* handles, DWORD timeoutMs);

// Starts <exe folder>\program with the arguments, in <exe folder>\folder,
// without a window and outside this process's job; writes its process id
// ("%d") to <exe folder>\WebClient\pid.error, and puts it in a job that ends
// it when this process ends (the job stays open for this process's life).
// 1 when started, else 0 and *error (when not null) "Could not start web
// server process."; when the job cannot be set up, *error is "Could not
// setup automatic shutdown of sub process" and the result still 1.
int StartWebServer(const char* program, const ArgumentList& arguments, const char* folder, std::string* error);

// Start-up settings of a program that links the library: the Dll folder in
// front of PATH, DPI awareness "unaware, GDI scaled", the user's time formats
// (LC_TIME), the code page of the text functions, and a seed for rand().
void InitProcess();

// Sets the process's DPI awareness: per monitor (v2) with perMonitor, else
// unaware with GDI scaling. Nonzero when user32.dll, loaded for the call,
// was freed again; 0 when it cannot be loaded.
BOOL SetDpiAwareness(bool perMonitor);
