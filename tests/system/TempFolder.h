// A fresh folder under the temporary folder of the test's own wine prefix
// (GetTempPath), taken away with everything in it when the test ends.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "system/Owned.h"

class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        char temp[MAX_PATH + 1];
        DWORD n = GetTempPathA(sizeof temp, temp);
        EXPECT_GT(n, 0u);
        // Wine reuses process ids quickly, and a folder left by an earlier
        // process must not fail this one: take the next free name.
        bool made = false;
        for (int attempt = 0; attempt < 100 && !made; ++attempt) {
            char name[64];
            snprintf(name, sizeof name, "dvt-%lu-%llu-%d", GetCurrentProcessId(),
                     static_cast<unsigned long long>(GetTickCount64()), counter++);
            path_ = std::string(temp) + name;
            made = CreateDirectoryA(path_.c_str(), nullptr) != FALSE;
        }
        EXPECT_TRUE(made) << path_;
    }
    ~TempFolder() { RemoveAll(Wide(path_)); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    const char* c_str() const { return path_.c_str(); }
    std::string Sub(const std::string& relative) const { return path_ + "\\" + relative; }

    // Writes bytes to relative (its folders made first); returns the path.
    std::string Write(const std::string& relative, const std::string& bytes) const {
        std::string full = Sub(relative);
        MakeParents(full);
        WriteFile(full, bytes);
        return full;
    }
    std::string MakeFolder(const std::string& relative) const {
        std::string full = Sub(relative);
        MakeParents(full + "\\x");
        return full;
    }

    static void WriteFile(const std::string& full, const std::string& bytes) {
        OwnedCFile f(fopen(full.c_str(), "wb"));
        ASSERT_TRUE(f.valid()) << full;
        fwrite(bytes.data(), 1, bytes.size(), f.get());
    }
    // The file's bytes, or "<missing>".
    static std::string Read(const std::string& full) {
        OwnedCFile f(fopen(full.c_str(), "rb"));
        if (!f) return "<missing>";
        std::string bytes;
        char block[4096];
        size_t n;
        while ((n = fread(block, 1, sizeof block, f.get())) > 0) bytes.append(block, n);
        return bytes;
    }
    static bool Exists(const std::string& full) {
        return GetFileAttributesA(full.c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    // Entries of a folder other than "." and "..".
    static int CountEntries(const std::string& folder) {
        WIN32_FIND_DATAA data;
        OwnedFind find(FindFirstFileA((folder + "\\*").c_str(), &data));
        if (!find) return 0;
        int count = 0;
        do {
            std::string name = data.cFileName;
            if (name != "." && name != "..") ++count;
        } while (FindNextFileA(find.get(), &data));
        return count;
    }

private:
    static void MakeParents(const std::string& full) {
        for (size_t pos = full.find('\\', 3); pos != std::string::npos; pos = full.find('\\', pos + 1))
            CreateDirectoryA(full.substr(0, pos).c_str(), nullptr);
    }
    static std::wstring Wide(const std::string& text) {
        int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
        std::wstring wide(static_cast<size_t>(n), L'\0');
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), n);
        wide.resize(static_cast<size_t>(n - 1));
        return wide;
    }
    static void RemoveAll(const std::wstring& folder) {
        WIN32_FIND_DATAW data;
        OwnedFind find(FindFirstFileW((folder + L"\\*").c_str(), &data));
        if (find) {
            do {
                std::wstring name = data.cFileName;
                if (name == L"." || name == L"..") continue;
                std::wstring entry = folder + L"\\" + name;
                SetFileAttributesW(entry.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveAll(entry);
                else
                    DeleteFileW(entry.c_str());
            } while (FindNextFileW(find.get(), &data));
            find.reset();
        }
        SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_DIRECTORY);
        RemoveDirectoryW(folder.c_str());
    }

    std::string path_;
};

// A drive letter no drive has ("Y:" down to "D:"), or "" when all are taken.
inline std::string UnusedDrive() {
    DWORD drives = GetLogicalDrives();
    for (char d = 'Y'; d >= 'D'; --d)
        if ((drives & (1u << (d - 'A'))) == 0) return std::string(1, d) + ":";
    return "";
}
