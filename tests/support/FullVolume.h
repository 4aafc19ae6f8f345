// A volume that fills up, behind the file table (system/FileApi.h): the
// writes through the table to files in one folder take capacity bytes in
// all, then fail with error (ERROR_DISK_FULL) and write nothing, as Windows
// fails a write that does not fit; with error NO_ERROR they succeed with 0
// bytes instead (a write that says nothing). With shortWrites the write
// that crosses the capacity writes what still fits and succeeds with fewer
// bytes, as a full disk does under wine. A move through the table between the
// folder and anywhere else is refused with ERROR_NOT_SAME_DEVICE, as
// between two volumes. Space is never given back by deleting.
//
// One at a time; the real functions are back when it goes. Create it
// before the files under test are written and let it outlive them.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "system/FileApi.h"

class FullVolume {
public:
    FullVolume(const std::string& folder, uint64_t capacity);
    ~FullVolume();
    FullVolume(const FullVolume&) = delete;
    FullVolume& operator=(const FullVolume&) = delete;

    bool shortWrites = false;
    DWORD error = ERROR_DISK_FULL;

    uint64_t used() const { return used_; }
    int failedWrites() const { return failed_; }
    int refusedMoves() const { return refusedMoves_; }
    // Whether a path (its folder, which must exist) lies on the volume.
    bool Holds(const std::string& path) const;

private:
    static BOOL WINAPI Write(HANDLE file, LPCVOID bytes, DWORD count, LPDWORD written, LPOVERLAPPED overlapped);
    static BOOL WINAPI Move(LPCSTR from, LPCSTR to, DWORD flags);
    bool HoldsHandle(HANDLE file) const;

    FileApi saved_;
    std::string folder_;  // its long full path, lower case, ending in '\'
    uint64_t capacity_;
    std::atomic<uint64_t> used_{0};
    std::atomic<int> failed_{0};
    std::atomic<int> refusedMoves_{0};
};
