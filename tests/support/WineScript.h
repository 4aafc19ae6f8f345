// A /bin/sh script that a test starts under wine to set something up on the
// machine's side (a tmpfs, a pty pair) and keep it while this process holds
// a file open with delete-on-close: when that file goes, however the process
// ends, the script undoes what it did. wine hands out no process handle for
// a native program, so the script reports through a ready mark (made once
// all is in place, removed last) and an error file (one line, written whole).
#pragma once

#include <windows.h>

#include <string>

namespace winescript {

// True under wine, where Z: is the machine's root.
bool UnderWine();

// $WINEPREFIX in *prefix, when it is a plain absolute path that may stand
// unquoted in a script's command line; else false with why in *error.
bool Prefix(std::string* prefix, std::string* error);

bool Exists(const std::string& windowsPath);

// Opened with delete-on-close: the file lives exactly as long as this
// process holds it, and a second holder is refused. INVALID_HANDLE_VALUE
// when it cannot be made.
HANDLE HoldFile(const std::string& windowsPath);

// Starts `/bin/sh -c "script" args`. The script must hold no double quotes
// or backslashes: it travels as one quoted argument of a Windows command
// line. The process is not waited for. False with the system's error number
// in *error when it cannot start.
bool Start(const char* script, const std::string& args, DWORD* error);

enum class Outcome { kReady, kFailed, kTimedOut };
// Waits up to limitMs for the ready mark; kFailed with the script's report
// in *report once the error file appears first.
Outcome WaitReady(const std::string& ready, const std::string& errorFile, DWORD limitMs, std::string* report);

// Waits up to limitMs for the ready mark to go: the script has undone all.
void WaitGone(const std::string& ready, DWORD limitMs);

}  // namespace winescript
