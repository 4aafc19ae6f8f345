// The child that the process tests start. The first argument is the mode:
//   args A B ...        prints each further argument as "[A]" on its own line
//   flood N             writes N pattern bytes to standard output, then
//                       "<stderr>" to standard error
//   printsleep TEXT MS  writes TEXT, then sleeps MS ms
//   sleep MS            sleeps MS ms
//   ready EVENT MS      sets the named event EVENT, then sleeps MS ms
//   exit CODE           ends with that exit code
//   cwd PATH            writes its working folder into the file PATH
//   init                calls InitProcess, prints PATH's first entry, the
//                       LC_CTYPE and LC_TIME locales and the DPI awareness
//   dpi 0|1             calls SetDpiAwareness, prints its result and awareness
// (both also print the error of setting the DPI context once more, which
// tells whether the system knows it; each field is a line "name=value")
//   webserver           starts "ProcessChild.exe sleep 30000" with
//                       StartWebServer, prints its result and error text,
//                       the id in the pid file and whether that is in a job
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "system/Owned.h"
#include "system/Processes.h"

namespace {

// The thread's DPI awareness: 2 per monitor (v2), 5 unaware with GDI
// scaling, else 100 + the awareness; -1 where the system cannot say. The
// functions are looked up, as the headers hide them below Windows 10.
int Awareness() {
    using GetContext = HANDLE(WINAPI*)();
    using Equal = BOOL(WINAPI*)(HANDLE, HANDLE);
    using Awareness = int(WINAPI*)(HANDLE);
    HMODULE user32 = GetModuleHandleA("user32.dll");
    auto get = reinterpret_cast<GetContext>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
    auto equal =
        reinterpret_cast<Equal>(reinterpret_cast<void*>(GetProcAddress(user32, "AreDpiAwarenessContextsEqual")));
    auto awareness = reinterpret_cast<Awareness>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
    if (get == nullptr || equal == nullptr || awareness == nullptr) return -1;
    HANDLE context = get();
    if (equal(context, reinterpret_cast<HANDLE>(static_cast<intptr_t>(-4)))) return 2;
    if (equal(context, reinterpret_cast<HANDLE>(static_cast<intptr_t>(-5)))) return 5;
    return awareness(context) + 100;
}

// The error of setting the process's DPI awareness context once more: 5
// (access denied) when it has been set already, 87 when the system does not
// know the context.
unsigned long SetAgainError(intptr_t context) {
    using Set = BOOL(WINAPI*)(HANDLE);
    auto set = reinterpret_cast<Set>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "SetProcessDpiAwarenessContext")));
    if (set == nullptr) return ERROR_PROC_NOT_FOUND;
    SetLastError(0);
    return set(reinterpret_cast<HANDLE>(context)) ? 0 : GetLastError();
}

}  // namespace

int main(int argc, char** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "args") {
        for (int i = 2; i < argc; ++i) printf("[%s]\n", argv[i]);
    } else if (mode == "flood" && argc > 2) {
        long n = atol(argv[2]);
        for (long i = 0; i < n; ++i) putchar('a' + static_cast<int>(i % 26));
        fflush(stdout);
        fputs("<stderr>", stderr);
    } else if (mode == "printsleep" && argc > 3) {
        fputs(argv[2], stdout);
        fflush(stdout);
        Sleep(static_cast<DWORD>(atol(argv[3])));
    } else if (mode == "ready" && argc > 3) {
        OwnedHandle ready(OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[2]));
        if (!ready.valid()) return 3;
        SetEvent(ready.get());
        ready.reset();
        Sleep(static_cast<DWORD>(atol(argv[3])));
    } else if (mode == "sleep" && argc > 2) {
        Sleep(static_cast<DWORD>(atol(argv[2])));
    } else if (mode == "exit" && argc > 2) {
        return atoi(argv[2]);
    } else if (mode == "cwd" && argc > 2) {
        char cwd[MAX_PATH];
        GetCurrentDirectoryA(sizeof cwd, cwd);
        FILE* f = fopen(argv[2], "wb");
        if (f == nullptr) return 2;
        fputs(cwd, f);
        fclose(f);
    } else if (mode == "init") {
        InitProcess();
        char path[32768];
        DWORD n = GetEnvironmentVariableA("PATH", path, sizeof path);
        std::string first(path, n < sizeof path ? n : 0);
        printf("path=%s\n", first.substr(0, first.find(';')).c_str());
        printf("ctype=%s\n", setlocale(LC_CTYPE, nullptr));
        printf("time=%s\n", setlocale(LC_TIME, nullptr));
        printf("dpi=%d\n", Awareness());
        printf("again=%lu\n", SetAgainError(-5));
    } else if (mode == "dpi" && argc > 2) {
        bool perMonitor = atoi(argv[2]) != 0;
        BOOL freed = SetDpiAwareness(perMonitor);
        printf("result=%d\ndpi=%d\n", freed, Awareness());
        printf("again=%lu\n", SetAgainError(perMonitor ? -4 : -5));
    } else if (mode == "webserver") {
        std::string error;
        int started = StartWebServer("ProcessChild.exe", {"sleep", "30000"}, nullptr, &error);
        printf("started=%d\nerror=%s\n", started, error.c_str());
        // The server's id from its file, and whether it runs in a job.
        char exe[MAX_PATH];
        GetModuleFileNameA(nullptr, exe, MAX_PATH);
        std::string pidFile = exe;
        pidFile = pidFile.substr(0, pidFile.find_last_of('\\')) + "\\WebClient\\pid.error";
        FILE* f = fopen(pidFile.c_str(), "rb");
        unsigned long pid = 0;
        if (f != nullptr) {
            if (fscanf(f, "%lu", &pid) != 1) pid = 0;
            fclose(f);
        }
        OwnedHandle server(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid));
        BOOL inJob = FALSE;
        if (server.valid()) {
            IsProcessInJob(server.get(), nullptr, &inJob);
            server.reset();
        }
        printf("pid=%lu\ninjob=%d\n", pid, inJob);
    } else {
        fprintf(stderr, "unknown mode\n");
        return 99;
    }
    fflush(stdout);
    return 0;
}
