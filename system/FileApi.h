// The Win32 calls by which a received program reaches its file: the
// transfer file's writes (GFile) and the host's move of the program onto
// its target. Reached through one table so that a test can put a volume
// that fills up behind them. Production code calls the same functions by
// the same names: Files().WriteFile(h, bytes, n, &written, nullptr).
#pragma once

#include <windows.h>

struct FileApi {
    decltype(&::CreateFileA) CreateFileA = ::CreateFileA;
    decltype(&::ReadFile) ReadFile = ::ReadFile;
    decltype(&::WriteFile) WriteFile = ::WriteFile;
    decltype(&::FlushFileBuffers) FlushFileBuffers = ::FlushFileBuffers;
    decltype(&::MoveFileExA) MoveFileExA = ::MoveFileExA;
    decltype(&::DeleteFileA) DeleteFileA = ::DeleteFileA;
};

// The table in use: the real functions unless a test has replaced them. A
// test swaps it only while no file of this module is being written.
FileApi& Files();
