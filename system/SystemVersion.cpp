// Windows version tests, ticks and flag waits.
#include "system/SystemVersion.h"

#include <atomic>
#include <string>

namespace {

bool QueryVersion(OSVERSIONINFOA* info) {
    *info = {};
    info->dwOSVersionInfoSize = sizeof *info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return GetVersionExA(info) != FALSE;
#pragma GCC diagnostic pop
}

// A function of a system library, loaded from the system folder only so
// that no library of the same name elsewhere is picked up.
FARPROC SystemFunction(const char* library, const char* name) {
    char folder[MAX_PATH];
    const UINT n = GetSystemDirectoryA(folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return nullptr;
    const std::string path = std::string(folder) + "\\" + library;
    HMODULE module = GetModuleHandleA(path.c_str());
    if (module == nullptr) module = LoadLibraryA(path.c_str());  // kept for the process
    return module != nullptr ? GetProcAddress(module, name) : nullptr;
}

template <typename Flag>
bool WaitFor(DWORD totalMs, const volatile Flag* flag, int divisor) {
    if (flag == nullptr) return false;
    const DWORD rounds = totalMs / static_cast<DWORD>(divisor < 1 ? 1 : divisor);
    for (DWORD i = 0; i < rounds && *flag == 0; ++i) Sleep(100);
    return *flag != 0;
}

}  // namespace

bool IsWinNT() {
    OSVERSIONINFOA info;
    return QueryVersion(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

bool IsVistaOrLater() {
    static const bool vista = [] {
        OSVERSIONINFOA info;
        return QueryVersion(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT &&
               info.dwMajorVersion >= 6;
    }();
    return vista;
}

bool IsPreVista() { return !IsVistaOrLater(); }

bool IsXpOrLaterVersion(DWORD platformId, DWORD major, DWORD minor) {
    return platformId == VER_PLATFORM_WIN32_NT && (major > 5 || (major == 5 && minor >= 1));
}

bool IsXpOrLaterCached() {
    // 0 not known yet, 1 yes, 2 no; a failed query is asked again next time.
    static std::atomic<int> known{0};
    if (known.load() == 0) {
        OSVERSIONINFOA info;
        if (!QueryVersion(&info)) return false;
        known.store(IsXpOrLaterVersion(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion) ? 1 : 2);
    }
    return known.load() == 1;
}

bool IsWow64() {
    using Fn = BOOL(WINAPI*)(HANDLE, PBOOL);
    auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(SystemFunction("kernel32.dll", "IsWow64Process")));
    BOOL wow = FALSE;
    return fn != nullptr && fn(GetCurrentProcess(), &wow) && wow;
}

bool IsDwmCompositionEnabled() {
    using Fn = HRESULT(WINAPI*)(BOOL*);
    auto fn = reinterpret_cast<Fn>(
        reinterpret_cast<void*>(SystemFunction("dwmapi.dll", "DwmIsCompositionEnabled")));
    BOOL on = FALSE;
    return fn != nullptr && SUCCEEDED(fn(&on)) && on;
}

int GetOsVersionCode(unsigned char* extra) {
    if (extra != nullptr) *extra = 0;
    OSVERSIONINFOA info;
    if (!QueryVersion(&info)) return 0x203;
    if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) return info.dwMinorVersion == 0 ? 0x101 : 0x102;
    if (info.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        if (info.dwMajorVersion <= 3) return 0x201;
        if (info.dwMajorVersion == 4) return 0x202;
    }
    return 0x203;
}

DWORD TicksUntil(DWORD deadline, DWORD now) {
    return deadline - (now == kTicksNow ? GetTickCount() : now);
}

DWORD TicksSince(DWORD start, DWORD now) { return (now == kTicksNow ? GetTickCount() : now) - start; }

DWORD TicksElapsed(DWORD start, DWORD now) { return TicksSince(start, now); }

bool WaitForFlag(DWORD totalMs, const volatile int* flag, int divisor) {
    return WaitFor(totalMs, flag, divisor);
}

bool WaitForFlagByte(DWORD totalMs, const volatile unsigned char* flag, int divisor) {
    return WaitFor(totalMs, flag, divisor);
}
