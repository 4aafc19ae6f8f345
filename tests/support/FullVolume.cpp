// A volume that fills up, for tests of the writes of a received program.
#include "support/FullVolume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace {

FullVolume* g_volume = nullptr;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(tolower(c)); });
    return text;
}

// The long full path of an existing folder, lower case, ending in '\'.
std::string FolderKey(const std::string& folder) {
    char full[MAX_PATH * 4];
    DWORD n = GetFullPathNameA(folder.c_str(), sizeof full, full, nullptr);
    if (n == 0 || n >= sizeof full) return Lower(folder);
    char longer[MAX_PATH * 4];
    const DWORD m = GetLongPathNameA(full, longer, sizeof longer);
    std::string key = m > 0 && m < sizeof longer ? std::string(longer, m) : std::string(full, n);
    if (key.empty() || key.back() != '\\') key += '\\';
    return Lower(key);
}

std::string FolderOf(const std::string& path) {
    char full[MAX_PATH * 4];
    const DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    std::string p = n > 0 && n < sizeof full ? std::string(full, n) : path;
    const size_t slash = p.find_last_of('\\');
    return slash == std::string::npos ? p : p.substr(0, slash + 1);
}

}  // namespace

FullVolume::FullVolume(const std::string& folder, uint64_t capacity)
    : folder_(FolderKey(folder)), capacity_(capacity) {
    EXPECT_EQ(g_volume, nullptr) << "one FullVolume at a time";
    saved_ = Files();
    g_volume = this;
    Files().WriteFile = Write;
    Files().MoveFileExA = Move;
}

FullVolume::~FullVolume() {
    Files() = saved_;
    g_volume = nullptr;
}

bool FullVolume::Holds(const std::string& path) const {
    return FolderKey(FolderOf(path)).rfind(folder_, 0) == 0;
}

bool FullVolume::HoldsHandle(HANDLE file) const {
    char path[MAX_PATH * 4];
    const DWORD n = GetFinalPathNameByHandleA(file, path, sizeof path, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0 || n >= sizeof path) return false;
    std::string p(path, n);
    if (p.rfind("\\\\?\\", 0) == 0) p.erase(0, 4);
    return Holds(p);
}

BOOL WINAPI FullVolume::Write(HANDLE file, LPCVOID bytes, DWORD count, LPDWORD written, LPOVERLAPPED overlapped) {
    FullVolume* v = g_volume;
    if (v == nullptr) return ::WriteFile(file, bytes, count, written, overlapped);
    if (!v->HoldsHandle(file)) return v->saved_.WriteFile(file, bytes, count, written, overlapped);
    const uint64_t used = v->used_;
    const uint64_t room = used < v->capacity_ ? v->capacity_ - used : 0;
    if (count <= room || (v->shortWrites && room > 0)) {
        const DWORD take = count <= room ? count : static_cast<DWORD>(room);
        DWORD done = 0;
        const BOOL ok = v->saved_.WriteFile(file, bytes, take, &done, overlapped);
        v->used_ += done;
        if (written != nullptr) *written = done;
        return ok;
    }
    ++v->failed_;
    if (written != nullptr) *written = 0;
    if (v->error == NO_ERROR) return TRUE;
    SetLastError(v->error);
    return FALSE;
}

BOOL WINAPI FullVolume::Move(LPCSTR from, LPCSTR to, DWORD flags) {
    FullVolume* v = g_volume;
    if (v != nullptr && from != nullptr && to != nullptr && v->Holds(from) != v->Holds(to)) {
        // A copying move would write onto the volume behind the table's back.
        EXPECT_FALSE(flags & MOVEFILE_COPY_ALLOWED) << "a copying move across the volume is not simulated";
        ++v->refusedMoves_;
        SetLastError(ERROR_NOT_SAME_DEVICE);
        return FALSE;
    }
    return v != nullptr ? v->saved_.MoveFileExA(from, to, flags) : ::MoveFileExA(from, to, flags);
}
