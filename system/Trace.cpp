// The debug trace.
#include "system/Trace.h"

#include <windows.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "system/LogAppend.h"
#include "system/Owned.h"
#include "text/StrBasics.h"

namespace {

constexpr int kLineBuffer = 4096;
// Prefix and text together; the "\n" and the terminator follow.
constexpr int kLineLimit = 4064;

// The critical section is made once and never deleted: the entry point's
// unload line and other exit-time code may still write after static
// destructors ran.
INIT_ONCE g_once = INIT_ONCE_STATIC_INIT;
CRITICAL_SECTION g_lock;
// Guarded by g_lock; g_on mirrors "path not empty" for lock-free tests.
char g_path[1025];
std::atomic<bool> g_on{false};
// Raised while a line is being written, inside g_lock.
int g_inUse = 0;

BOOL CALLBACK InitLock(PINIT_ONCE, PVOID, PVOID*) {
    InitializeCriticalSection(&g_lock);
    return TRUE;
}

void Enter() {
    InitOnceExecuteOnce(&g_once, InitLock, nullptr, nullptr);
    EnterCriticalSection(&g_lock);
    ++g_inUse;
}

void Leave() {
    if (g_inUse > 0) --g_inUse;
    LeaveCriticalSection(&g_lock);
}

// When the process ends while a thread was inside a line (ExitProcess has
// ended that thread), the lock would stay held and the unload trace of the
// entry point would wait for ever: release it here.
struct ReleaseAtExit {
    ~ReleaseAtExit() {
        if (g_inUse > 0) {
            --g_inUse;
            LeaveCriticalSection(&g_lock);
        }
    }
} g_releaseAtExit;

void LocalTime(struct tm* out) {
    const __time64_t now = _time64(nullptr);
    if (_localtime64_s(out, &now) != 0) memset(out, 0, sizeof *out);
}

void WriteLineV(const char* format, va_list args) {
    char line[kLineBuffer];
    struct tm now;
    LocalTime(&now);
    int n = snprintf(line, sizeof line, "%08d ", static_cast<int>(GetTickCount()));
    n += static_cast<int>(strftime(line + n, sizeof line - n, "[%x %H:%M:%S] ", &now));
    n += snprintf(line + n, sizeof line - n, "%d\t", static_cast<int>(GetCurrentThreadId()));
    const int room = kLineLimit - n;
    const int wanted = vsnprintf(line + n, static_cast<size_t>(room) + 1, format, args);
    if (wanted > 0) n += wanted < room ? wanted : room;
    line[n++] = '\n';
    AppendToFile(g_path, line, static_cast<size_t>(n));
}

}  // namespace

bool IsTraceOn() { return g_on.load(); }

bool TraceOpen(const char* path, bool truncate) {
    Enter();
    StrCopyN(g_path, path ? path : "", sizeof g_path);
    bool ok = g_path[0] != '\0';
    if (ok) {
        OwnedFile file(CreateFileA(g_path, truncate ? GENERIC_WRITE : FILE_APPEND_DATA,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   truncate ? CREATE_ALWAYS : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        ok = file.valid();
    }
    if (!ok) g_path[0] = '\0';
    g_on.store(ok);
    Leave();
    if (ok && truncate) {
        struct tm now;
        LocalTime(&now);
        char started[128];
        if (strftime(started, sizeof started, "%c", &now) == 0) started[0] = '\0';
        TraceLine("Trace started : %s", started);
        TraceLine("%s", "--------------------------------------------------------");
    }
    return IsTraceOn();
}

void TraceLine(const char* format, ...) {
    if (format == nullptr) return;
    Enter();
    if (g_path[0] != '\0') {
        va_list args;
        va_start(args, format);
        WriteLineV(format, args);
        va_end(args);
    }
    Leave();
}
