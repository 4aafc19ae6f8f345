// A small stand-in for the host program: loads the plug-in by its exports as
// the real host does, owns a message catalog, run records, the window that
// is told of changes, and consumes the data-monitor ring.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "serial/RunRecord.h"

class GIniFile;
#include "system/Owned.h"

// The host's English catalog, by message number: read from the catalog file
// <exe folder>\Msg\msg_en-US.bin, which is written from the host's texts
// whenever it is missing or differs. Set and Clear change this copy only.
class HostCatalog {
public:
    HostCatalog();
    ~HostCatalog();
    HostCatalog(const HostCatalog&) = delete;
    HostCatalog& operator=(const HostCatalog&) = delete;

    char** Table() { return table_.data(); }
    void Set(int number, const char* text);
    void Clear(int number);
    // Entries 0 .. kSize - 1; the catalog texts shared with programs end at 22648.
    static constexpr int kSize = 22649;

    // Writes the host's catalog file when it is missing or differs; its path.
    static std::string InstallEnglishFile();
    // The host's English texts as a table of kSize entries (null where none).
    static std::vector<const char*> EnglishTexts();

private:
    char** file_ = nullptr;  // the table read from the file
    std::vector<std::string> texts_;
    std::vector<char*> table_;
};

// A run record as the host allocates it: zero-filled, with its ring and lock.
class HostRecord {
public:
    explicit HostRecord(bool withRing = true);
    ~HostRecord();
    HostRecord(const HostRecord&) = delete;
    HostRecord& operator=(const HostRecord&) = delete;

    RunRecord* get() { return record_; }
    RunRecord* operator->() { return record_; }

    struct MonitorEntry {
        uint32_t kind;  // 0xED00 received, 0xED01 sent
        std::string data;
    };
    // Takes every pending entry out of the ring, under the record's lock.
    std::vector<MonitorEntry> DrainMonitor();

private:
    RunRecord* record_;
    OwnedHandle ringLock_;  // the record is plain memory: its lock is held here
    std::unique_ptr<uint8_t[]> ring_;
    int readOffset_ = 0;
};

// A file's bytes, or nothing when it cannot be opened.
std::optional<std::string> ReadFileBytes(const std::string& path);

class PluginHost {
public:
    PluginHost() = default;
    ~PluginHost();
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    // Loads the library by full path; "" loads DIdoviri.dll beside this program.
    // False with the system's error in LastError() when it fails.
    bool Load(const std::string& path = "");
    DWORD LastError() const { return lastError_; }

    int (*DllInit)(char**) = nullptr;
    int (*DllVersion)() = nullptr;
    int (*ProtocolInfo)(char*, char*) = nullptr;
    int (*ProtocolRun)(RunRecord*) = nullptr;
    int (*ProtocolStatus)() = nullptr;
    int (*ProtocolStop)(RunRecord*) = nullptr;
    // Null when the plug-in has no setup dialog.
    void (*ProtocolSetup)(GIniFile* settings, GIniFile* general) = nullptr;

    HostCatalog catalog;

    // The message-only window that receives WM_USER+13.
    HWND Window();
    int ChangeNotices() const { return notices_; }
    // Pumps messages until done() holds or the time runs out; true when done.
    template <typename Done>
    bool PumpUntil(Done done, DWORD timeoutMs) {
        const ULONGLONG end = GetTickCount64() + timeoutMs;
        while (!done()) {
            if (GetTickCount64() >= end) return false;
            PumpFor(10);
        }
        return true;
    }
    void PumpFor(DWORD ms);

    static std::string ExeFolder();

private:
    static LRESULT CALLBACK WndProc(HWND, UINT, WPARAM, LPARAM);
    OwnedModule module_;
    DWORD lastError_ = 0;
    HWND window_ = nullptr;
    int notices_ = 0;
};
