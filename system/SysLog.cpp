// The system log and its helpers.
#include "system/SysLog.h"

#include <windows.h>

#include <sddl.h>

#include <cctype>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "system/FileAttributes.h"
#include "system/FilesFolders.h"
#include "system/LogAppend.h"
#include "system/Owned.h"
#include "system/PreciseClock.h"
#include "system/ProcessSlots.h"
#include "system/ProductFolders.h"
#include "text/Paths.h"
#include "text/StrBasics.h"

namespace {

struct LogNameRow {
    int type;
    const char* name;
    char kind;
};

constexpr LogNameRow kLogNames[] = {
    {0x111, "System", 'E'},          {0x201, "Autoimport", 'I'},     {0x202, "Quarnel-debug", 'I'},
    {0x203, "Quarnel-recv", 'I'},    {0x301, "MTConnect", 'I'},      {0x302, "MTConnect", 'E'},
    {0x303, "MTConnect-debug", 'I'}, {0x401, "PloveraServer", 'I'},  {0x501, "EMail-SMS", 'I'},
    {0x502, "EMail-debug", 'I'},     {0x601, "QuarnelLink", 'I'},    {0x701, "Plovera", 'I'},
    {0x702, "Plovera", 'E'},         {0x703, "Plovera-debug", 'I'},  {0x704, "Lornet", 'I'},
    {0x705, "Lornet-debug", 'I'},    {0x706, "PloveraClient", 'I'},  {0x707, "SMS-Service", 'I'},
    {0x708, "SMS-Received", 'I'},    {0x709, "ZUVUZUpdate", 'I'},    {0x801, "NetworkIO", 'I'},
    {0x901, "Fandrel", 'I'},         {0xA01, "QuarnelNotify", 'I'},  {0xB01, "SQL", 'I'},
    {0xB02, "SQL", 'E'},             {0xB03, "PloveraSQL", 'I'},     {0xB04, "PloveraSQL", 'E'},
};

constexpr DWORD kMutexWaitMs = 500;
constexpr int64_t kMegabyte = 1048576;

// --- The machine-wide mutex ---

INIT_ONCE g_mutexOnce = INIT_ONCE_STATIC_INIT;
HANDLE g_mutex = nullptr;  // kept for the life of the process

BOOL CALLBACK CreateLogMutex(PINIT_ONCE, PVOID, PVOID*) {
    const char name[] = "Global\\VESKOSYSLOGMTX";
    // Programs of every user and the services of the machine share it:
    // authenticated users and the system account may wait for it and
    // release it (SYNCHRONIZE | MUTEX_MODIFY_STATE), nothing more.
    const DWORD access = SYNCHRONIZE | MUTEX_MODIFY_STATE;
    OwnedLocal descriptor;
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, nullptr, FALSE};
    if (ConvertStringSecurityDescriptorToSecurityDescriptorA("D:(A;;0x00100001;;;AU)(A;;0x00100001;;;SY)",
                                                             SDDL_REVISION_1, descriptor.receive(), nullptr))
        attributes.lpSecurityDescriptor = descriptor.get();
    // Asks only for the rights the list grants, so that opening the mutex
    // another user made succeeds too.
    g_mutex = CreateMutexExA(&attributes, name, 0, access);
    if (g_mutex == nullptr) g_mutex = OpenMutexA(access, FALSE, name);
    return TRUE;
}

// True when this process now holds the mutex (also when its last holder
// ended without releasing it).
bool TakeLogMutex() {
    InitOnceExecuteOnce(&g_mutexOnce, CreateLogMutex, nullptr, nullptr);
    if (g_mutex == nullptr) return false;
    const DWORD result = WaitForSingleObject(g_mutex, kMutexWaitMs);
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

int SizeLimitMb() {
    const int* limit = static_cast<const int*>(GetProcessSlot("REVERELOGSSIZE"));
    if (limit == nullptr) return 1;
    return Clamp(*limit, 1, 1024);
}

bool LocalTimeOf(int64_t seconds, struct tm* out) {
    const __time64_t t = seconds;
    return _localtime64_s(out, &t) == 0;
}

bool AppendWithRetries(const char* path, const char* line, size_t length) {
    if (AppendToFile(path, line, length)) return true;
    Sleep(0);
    if (AppendToFile(path, line, length)) return true;
    Sleep(20);
    return AppendToFile(path, line, length);
}

}  // namespace

const char* SysLogName(int type, char* kind) {
    for (const LogNameRow& row : kLogNames) {
        if (row.type == type) {
            if (kind != nullptr) *kind = row.kind;
            return row.name;
        }
    }
    if (kind != nullptr) *kind = 'I';
    return "System";
}

char* GetSysLogFolder(char* out, const char* sub) {
    const char* published = static_cast<const char*>(GetProcessSlot("REVERELOGSDIR"));
    std::string folder;
    if (published != nullptr && *published != '\0') {
        folder = published;
    } else {
        char data[2048];
        folder = GetDataFolder(data, "%s", "Syslog");
    }
    if (sub != nullptr && *sub != '\0') folder += std::string("\\") + sub;
    StrCopyN(out, folder.c_str(), 1024);
    TidyPath(out);
    return out;
}

void SysLog(int type, const char* format, ...) {
    if (format == nullptr) return;
    const int64_t ms = GetPreciseTimeMs();
    char kind = 'I';
    const char* name = SysLogName(type, &kind);

    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int textLength = vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (textLength < 0) {
        va_end(again);
        return;
    }
    // The line, then "\r\n" and the terminator.
    const size_t size = static_cast<size_t>(textLength) + 65;
    std::unique_ptr<char[]> line(new (std::nothrow) char[size + 2]());
    if (!line) {
        va_end(again);
        return;
    }
    struct tm local = {};
    LocalTimeOf(ms / 1000, &local);
    int n = snprintf(line.get(), size, "%c:", kind);
    n += static_cast<int>(strftime(line.get() + n, size - n, "[%x %X", &local));
    n += snprintf(line.get() + n, size - n, ":%04d]: ", static_cast<int>(ms % 1000));
    if (static_cast<size_t>(n) < size) vsnprintf(line.get() + n, size - n, format, again);
    va_end(again);
    size_t length = strlen(line.get());
    memcpy(line.get() + length, "\r\n", 2);
    length += 2;

    const int limit = SizeLimitMb();
    const bool held = TakeLogMutex();
    char folder[1024];
    GetSysLogFolder(folder, nullptr);
    if (!IsDirectory(folder)) MakeDirTree(folder);
    const std::string logPath = std::string(folder) + "\\" + name + ".log";
    // Only the holder of the mutex moves the file aside: one that waited in
    // vain could otherwise move a fresh log over the old one another
    // process has just made, and the lines in it would be gone.
    if (held && IsPlainFile(logPath.c_str()) &&
        static_cast<int64_t>(GetFileSize64(logPath.c_str())) > limit * kMegabyte) {
        const std::string oldPath = std::string(folder) + "\\" + name + ".old";
        MoveFileReplace(logPath.c_str(), oldPath.c_str());  // a failure leaves the big file in use
    }
    AppendWithRetries(logPath.c_str(), line.get(), length);
    if (held) ReleaseMutex(g_mutex);
}

int FormatLogTimePrefix(char* out, int64_t ms, int64_t counter) {
    if (ms == 0) return 0;
    const int64_t seconds = ms / 1000;
    struct tm local = {};
    int n = 0;
    if (seconds >= 1 && seconds <= 2147483646 && LocalTimeOf(seconds, &local))
        n = static_cast<int>(strftime(out, 64, "%H.%M.%S", &local));
    if (n == 0) n = snprintf(out, 64, "00.00.00");
    n += snprintf(out + n, 64 - n, ".%04" PRId64 ": ", ms % 1000);
    if (counter < 0) return n;
    if (counter < 10000) return n - 1 + snprintf(out + n - 1, 64 - (n - 1), "%04" PRId64 ": ", counter);
    snprintf(out + n - 1, 64 - (n - 1), "....: ");
    return n + 5;
}

char* MakeLogFileNameAt(char* out, const char* folder, int period, int order, const char* name,
                        bool* newPeriod, time_t now) {
    if (period == kLogNoFile) return nullptr;
    struct tm today = {}, yesterday = {};
    LocalTimeOf(now, &today);
    LocalTimeOf(now - 86400, &yesterday);
    char date[128] = "";
    char week[8] = "", lastWeek[8] = "";
    bool fresh = true;
    switch (period) {
    case kLogWeekly:
        strftime(week, sizeof week, "%U", &today);
        strftime(lastWeek, sizeof lastWeek, "%U", &yesterday);
        fresh = strcmp(week, lastWeek) != 0;
        snprintf(date, sizeof date, "%02d-%02d", atoi(week) + 1, today.tm_year % 100);
        break;
    case kLogMonthly: {
        fresh = today.tm_mon != yesterday.tm_mon;
        const size_t n = strftime(date, sizeof date - 8, "%b", &today);
        snprintf(date + n, sizeof date - n, "-%02d", today.tm_year % 100);
        break;
    }
    case kLogOneFile:
        fresh = false;
        break;
    default:
        strftime(date, sizeof date, "%x", &today);
    }
    for (char* p = date; *p != '\0'; ++p)
        if (!isalnum(static_cast<unsigned char>(*p))) *p = '-';
    if (newPeriod != nullptr) *newPeriod = fresh;

    const char* dash = *date != '\0' ? "-" : "";
    if (folder == nullptr) folder = "";
    if (name == nullptr) name = "";
    if (order == 2) snprintf(out, 1024, "%s\\%s.Log", folder, name);
    else if (order == 1 || order == 3) snprintf(out, 1024, "%s\\%s%s%s.Log", folder, name, dash, date);
    else snprintf(out, 1024, "%s\\%s%s%s.Log", folder, date, dash, name);
    return out;
}

char* MakeLogFileName(char* out, const char* folder, int period, int order, const char* name,
                      bool* newPeriod) {
    return MakeLogFileNameAt(out, folder, period, order, name, newPeriod, time(nullptr));
}

uint32_t GetTicks() { return GetTickCount(); }
