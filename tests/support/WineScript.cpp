// Shell scripts started under wine for the tests' machine-side rigs.
#include "support/WineScript.h"

#include <cctype>
#include <cstring>

#include "system/Owned.h"

namespace winescript {

namespace {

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

}  // namespace

bool UnderWine() { return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr; }

bool Prefix(std::string* prefix, std::string* error) {
    char buffer[1024];
    const DWORD n = GetEnvironmentVariableA("WINEPREFIX", buffer, sizeof buffer);
    prefix->assign(buffer, n < sizeof buffer ? n : 0);
    if (SafeUnixPath(*prefix)) return true;
    *error = "WINEPREFIX must be set to a plain absolute path (got \"" + *prefix + "\")";
    return false;
}

bool Exists(const std::string& windowsPath) {
    return GetFileAttributesA(windowsPath.c_str()) != INVALID_FILE_ATTRIBUTES;
}

HANDLE HoldFile(const std::string& windowsPath) {
    return CreateFileA(windowsPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

bool Start(const char* script, const std::string& args, DWORD* error) {
    std::string command = "Z:\\bin\\sh -c \"" + std::string(script) + "\" " + args;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        *error = GetLastError();
        return false;
    }
    OwnedHandle process(info.hProcess), thread(info.hThread);  // not waited for
    return true;
}

Outcome WaitReady(const std::string& ready, const std::string& errorFile, DWORD limitMs, std::string* report) {
    const ULONGLONG end = GetTickCount64() + limitMs;
    while (!Exists(ready)) {
        if (Exists(errorFile)) {
            *report = ReadSmallFile(errorFile);
            return Outcome::kFailed;
        }
        if (GetTickCount64() >= end) return Outcome::kTimedOut;
        Sleep(5);
    }
    return Outcome::kReady;
}

void WaitGone(const std::string& ready, DWORD limitMs) {
    const ULONGLONG end = GetTickCount64() + limitMs;
    while (!ready.empty() && Exists(ready) && GetTickCount64() < end) Sleep(5);
}

}  // namespace winescript
