// Starting the helper programs and loading the helper DLLs that the tests
// build beside themselves (tests/programs).
#pragma once

#include <windows.h>

#include <string>

// The folder of the running test executable.
std::string TestBinFolder();

// Runs <bin>\<name>.exe with the arguments and waits for it: its exit code,
// or -1 when it could not be started.
int RunTestProgram(const std::string& name, const std::string& arguments);

// Starts it without waiting: the process handle (the caller closes it), or
// null when it could not be started. With out and err (inheritable
// handles), its standard output and error go to them.
HANDLE StartTestProgram(const std::string& name, const std::string& arguments, HANDLE out = nullptr,
                        HANDLE err = nullptr);

// Waits for a started program (up to 60 s), expects exit code 0, closes it.
void ExpectProgramSucceeds(HANDLE process);
