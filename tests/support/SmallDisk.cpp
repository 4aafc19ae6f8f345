// A small tmpfs mounted for a test.
#include "support/SmallDisk.h"

#include <atomic>
#include <cctype>
#include <cstring>

namespace {

constexpr DWORD kStartLimitMs = 10000;
constexpr DWORD kStopLimitMs = 8000;

// Arguments: $1 alive file, $2 mount folder, $3 size, $4 ready mark, $5
// error file. Written without double quotes and backslashes: it travels as
// one quoted argument of a Windows command line. A file system that is
// still busy when the test lets go (wineserver closes its descriptors a
// little later) is tried again, then detached lazily.
constexpr char kScript[] =
    "alive=$1; dir=$2; size=$3; ready=$4; err=$5; "
    "fail() { echo $* > $err.tmp; mv $err.tmp $err; exit 1; }; "
    "exec </dev/null >/dev/null 2>&1; "
    "[ $(id -u) = 0 ] || fail mounting a small file system needs root; "
    "mkdir -p $dir || fail cannot make $dir; "
    "mount -t tmpfs -o size=$size,mode=0777 tmpfs $dir 2>$err.log || { rmdir $dir; fail the mount was refused: $(cat $err.log); }; "
    "rm -f $err.log; : > $ready; "
    "while [ -e $alive ]; do sleep 0.05; done; "
    "i=0; until umount $dir; do i=$((i+1)); [ $i -gt 60 ] && { umount -l $dir; break; }; sleep 0.05; done; "
    "rmdir $dir; rm -f $ready";

bool Exists(const std::string& windowsPath) {
    return GetFileAttributesA(windowsPath.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ReadSmallFile(const std::string& windowsPath) {
    OwnedFile h(CreateFileA(windowsPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr));
    if (!h) return "";
    char buffer[2048];
    DWORD n = 0;
    ReadFile(h.get(), buffer, sizeof buffer, &n, nullptr);
    std::string text(buffer, n);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

bool SafeUnixPath(const std::string& path) {
    if (path.empty() || path[0] != '/') return false;
    for (char c : path)
        if (!(isalnum(static_cast<unsigned char>(c)) || strchr("/._-+", c))) return false;
    return true;
}

std::string Backslashed(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

}  // namespace

SmallDisk::SmallDisk(int kilobytes) { ok_ = Start(kilobytes); }

SmallDisk::~SmallDisk() {
    if (alive_.valid()) {
        alive_.reset();
        // The script removes the ready mark last, once the file system is gone.
        const ULONGLONG end = GetTickCount64() + kStopLimitMs;
        while (!ready_.empty() && Exists(ready_) && GetTickCount64() < end) Sleep(10);
    }
    if (!errorFile_.empty()) DeleteFileA(errorFile_.c_str());
}

bool SmallDisk::Start(int kilobytes) {
    if (GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") == nullptr) {
        error_ = "a small file system is mounted only under wine";
        return false;
    }
    char prefixBuffer[1024];
    const DWORD n = GetEnvironmentVariableA("WINEPREFIX", prefixBuffer, sizeof prefixBuffer);
    const std::string prefix(prefixBuffer, n < sizeof prefixBuffer ? n : 0);
    if (!SafeUnixPath(prefix)) {
        error_ = "WINEPREFIX must be set to a plain absolute path (got \"" + prefix + "\")";
        return false;
    }
    const std::string dir = prefix + "/small-disks";
    CreateDirectoryA(("Z:" + dir).c_str(), nullptr);
    static std::atomic<int> counter{0};
    const std::string base = dir + "/disk-" + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(GetTickCount64()) + "-" + std::to_string(++counter);
    const std::string mount = base + ".fs", alive = base + ".alive", err = base + ".err";
    ready_ = "Z:" + base + ".ready";
    errorFile_ = "Z:" + err;
    alive_.reset(CreateFileA(("Z:" + alive).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!alive_.valid()) {
        error_ = "cannot create " + alive + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    std::string command = "Z:\\bin\\sh -c \"" + std::string(kScript) + "\" disk " + alive + " " + mount + " " +
                          std::to_string(kilobytes) + "k " + base + ".ready " + err;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    // A native program gets no process handle from wine; the script reports
    // through its ready mark and error file instead.
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        error_ = "cannot start /bin/sh to mount a small file system (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    OwnedHandle process(info.hProcess), thread(info.hThread);  // not waited for
    const ULONGLONG end = GetTickCount64() + kStartLimitMs;
    while (!Exists(ready_)) {
        if (Exists(errorFile_)) {
            error_ = ReadSmallFile(errorFile_);
            return false;
        }
        if (GetTickCount64() >= end) {
            error_ = "the small file system was not mounted within 10 s";
            return false;
        }
        Sleep(5);
    }
    path_ = Backslashed("Z:" + mount);
    return true;
}
