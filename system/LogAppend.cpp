// Appending lines to shared log files.
#include "system/LogAppend.h"

#include <windows.h>

#include "system/Owned.h"

namespace {

// A byte far beyond any log's end that every writer locks around its write.
// Windows appends through FILE_APPEND_DATA in one step, but wine finds the
// end and writes in two (lines of concurrent processes overwrote each other
// there); the lock makes the append whole on both. It never covers data, so
// readers are not hindered.
constexpr DWORD kLockOffsetLow = 0xFFFFFFF0;
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

}  // namespace

bool AppendToFile(const char* path, const void* data, size_t size) {
    if (path == nullptr || *path == '\0' || size > MAXDWORD) return false;
    // FILE_APPEND_DATA without FILE_WRITE_DATA: every write goes to the end.
    // Byte-range locks need read or write access: FILE_READ_DATA gives it.
    OwnedFile owned(CreateFileA(path, FILE_APPEND_DATA | FILE_READ_DATA,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!owned) return false;
    HANDLE file = owned.get();
    OVERLAPPED at = {};
    at.Offset = kLockOffsetLow;
    at.OffsetHigh = kLockOffsetHigh;
    // Waits for the other writers; should locking fail, the write still goes.
    const BOOL locked = LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at);
    DWORD written = 0;
    const BOOL ok = WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr);
    if (locked) UnlockFileEx(file, 0, 1, 0, &at);
    return ok && written == size;
}
