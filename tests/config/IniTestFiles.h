// Helpers of the settings-store tests: a fresh folder per test in the
// prefix's temporary folder, raw file bytes, write times and a readable
// dump of a store's content.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "config/GIniFile.h"
#include "system/Owned.h"

namespace initest {

inline std::string ReadRaw(const std::string& path) {
    std::string bytes;
    OwnedCFile f(fopen(path.c_str(), "rb"));
    if (!f) return "<missing>";
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f.get())) > 0) bytes.append(buf, n);
    return bytes;
}

inline void WriteRaw(const std::string& path, const std::string& bytes) {
    OwnedCFile f(fopen(path.c_str(), "wb"));
    ASSERT_TRUE(f.valid()) << path;
    ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f.get()), bytes.size());
    ASSERT_TRUE(f.close()) << path;
}

inline bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline int64_t WriteTime(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return static_cast<int64_t>((uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                                data.ftLastWriteTime.dwLowDateTime);
}

// File systems stamp times coarsely; a test that rewrites a file right
// after the store read it moves the time on by whole seconds to be seen.
inline void ShiftWriteTime(const std::string& path, int seconds) {
    OwnedFile file(CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file.valid());
    HANDLE h = file.get();
    FILETIME t;
    GetFileTime(h, nullptr, nullptr, &t);
    uint64_t v = ((uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime) + uint64_t(seconds) * 10000000;
    t.dwLowDateTime = static_cast<DWORD>(v);
    t.dwHighDateTime = static_cast<DWORD>(v >> 32);
    ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &t));
}

// The content as text: [section]{key=<value>,...} in map order.
inline std::string Dump(GIniFile& ini) {
    std::string out;
    for (const std::string& name : ini.GetSectionNames()) {
        out += "[" + name + "]{";
        bool first = true;
        for (const auto& [key, value] : ini.GetSection(name.c_str())) {
            if (!first) out += ",";
            out += key + "=<" + value + ">";
            first = false;
        }
        out += "}";
    }
    return out;
}

// A fresh, empty folder for one test, removed with what it holds.
class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        char base[MAX_PATH];
        GetTempPathA(sizeof base, base);
        char name[MAX_PATH + 64];
        snprintf(name, sizeof name, "%sinistore_%lu_%d", base, GetCurrentProcessId(), counter++);
        path_ = name;
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~TempFolder() {
        WIN32_FIND_DATAA found;
        OwnedFind h(FindFirstFileA((path_ + "\\*").c_str(), &found));
        if (h) {
            do {
                std::string entry = path_ + "\\" + found.cFileName;
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                    SetFileAttributesA(entry.c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileA(entry.c_str());
                }
            } while (FindNextFileA(h.get(), &found));
            h.reset();
        }
        RemoveDirectoryA(path_.c_str());
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string File(const char* name) const { return path_ + "\\" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Holds a file open with the given sharing, as another process would.
class HeldFile {
public:
    HeldFile(const std::string& path, DWORD access, DWORD share, DWORD disposition = OPEN_EXISTING)
        : handle_(CreateFileA(path.c_str(), access, share, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldFile() { Close(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool ok() const { return handle_.valid(); }
    void Close() { handle_.reset(); }
    HANDLE get() const { return handle_.get(); }

private:
    OwnedFile handle_;
};

}  // namespace initest
