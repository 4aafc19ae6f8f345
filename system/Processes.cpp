// Processes and threads: starting with quoted arguments, capturing output,
// finding and ending by name or path, waits with a forced end, waits on many
// handles, the web server's job, and the start-up settings of a process.
#include "system/Processes.h"

#include <shellapi.h>
#include <tlhelp32.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "system/Owned.h"
#include "system/ProductFolders.h"
#include "system/SystemVersion.h"
#include "text/CodePages.h"

namespace {

constexpr DWORD kWaitStepMs = 200;
constexpr DWORD kGroupSize = MAXIMUM_WAIT_OBJECTS;  // 64
constexpr DWORD kMaxGroups = 64;

// The folder part of a path: the text before the last '\' or '/'.
std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool HasNul(const std::string& text) { return text.find('\0') != std::string::npos; }

// Milliseconds left until deadline (taken from GetTickCount); INFINITE
// stays INFINITE.
class Deadline {
public:
    explicit Deadline(DWORD timeoutMs) : start_(GetTickCount()), timeout_(timeoutMs) {}
    DWORD Left() const {
        if (timeout_ == INFINITE) return INFINITE;
        DWORD spent = TicksSince(start_);
        return spent >= timeout_ ? 0 : timeout_ - spent;
    }

private:
    DWORD start_;
    DWORD timeout_;
};

// The read end of a capture pipe, read with overlapped I/O so that a read
// can be given up at a deadline.
class CaptureReader {
public:
    CaptureReader(HANDLE pipe, HANDLE event) : pipe_(pipe) {
        ZeroMemory(&overlapped_, sizeof overlapped_);
        overlapped_.hEvent = event;
    }
    enum class Status { Data, End, Waiting };

    // Appends what one read gives within waitMs. End: every writer has
    // closed the pipe (or it failed); Waiting: nothing came in time.
    Status ReadInto(std::string& out, DWORD waitMs) {
        DWORD got = 0;
        ResetEvent(overlapped_.hEvent);
        if (!ReadFile(pipe_, block_, sizeof block_, &got, &overlapped_)) {
            if (GetLastError() != ERROR_IO_PENDING) return Status::End;  // ERROR_BROKEN_PIPE: all written
            if (WaitForSingleObject(overlapped_.hEvent, waitMs) != WAIT_OBJECT_0) {
                // The read must be finished before its buffer is left alone.
                CancelIo(pipe_);
                BOOL done = GetOverlappedResult(pipe_, &overlapped_, &got, TRUE);
                if (done && got > 0) out.append(block_, got);
                return done ? Status::Data : Status::Waiting;
            }
            if (!GetOverlappedResult(pipe_, &overlapped_, &got, FALSE)) return Status::End;
        }
        out.append(block_, got);
        return Status::Data;
    }

private:
    HANDLE pipe_;
    OVERLAPPED overlapped_;
    char block_[4096];
};

unsigned long long StillRunningSteps(int seconds) {
    if (seconds < 0) seconds = 0;
    return static_cast<unsigned long long>(seconds) * 1000 / kWaitStepMs + 1;
}

// Waits in steps for an object whose exit code tells whether it still runs.
template <typename ExitCode, typename End>
bool WaitOrEnd(HANDLE handle, int seconds, ExitCode exitCode, End end) {
    DWORD code = 0;
    if (!exitCode(handle, &code)) return true;
    // The wait, not the exit code, tells the end: a program may well exit
    // with 259 (STILL_ACTIVE).
    for (unsigned long long step = 0, steps = StillRunningSteps(seconds); step < steps; ++step)
        if (WaitForSingleObject(handle, kWaitStepMs) != WAIT_TIMEOUT) return true;
    end(handle, 0);
    return false;
}

const char* ExeNameOf(const char* path) {
    const char* slash = strrchr(path, '\\');
    return slash != nullptr ? slash + 1 : path;
}

// Calls f with each process entry until f returns true.
template <typename F>
void ForEachProcess(F f) {
    OwnedFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot.get(), &entry); more; more = Process32Next(snapshot.get(), &entry))
        if (f(entry)) return;
}

bool MainModuleIs(DWORD pid, const char* path) {
    OwnedFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid));
    if (!snapshot) return false;
    MODULEENTRY32 module{};
    module.dwSize = sizeof module;
    return Module32First(snapshot.get(), &module) && _stricmp(module.szExePath, path) == 0;
}

using DpiContextSetter = BOOL(WINAPI*)(HANDLE);

BOOL SetDpiContext(intptr_t context) {
    OwnedModule user32(LoadLibraryA("user32.dll"));
    if (!user32) return 0;
    auto set = reinterpret_cast<DpiContextSetter>(
        reinterpret_cast<void*>(GetProcAddress(user32.get(), "SetProcessDpiAwarenessContext")));
    if (set != nullptr) set(reinterpret_cast<HANDLE>(context));
    return user32.close() ? TRUE : FALSE;
}

constexpr intptr_t kDpiPerMonitorV2 = -4;
constexpr intptr_t kDpiUnawareGdiScaled = -5;

bool WriteTextFile(const std::string& path, const std::string& text) {
    OwnedFile file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file && WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}

}  // namespace

std::string QuoteArgument(const std::string& argument) {
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled and the quote escaped;
        // elsewhere they stand for themselves.
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        out += c;
        backslashes = 0;
    }
    out.append(backslashes * 2, '\\');  // before the closing quote
    out += '"';
    return out;
}

bool BuildArgumentText(const ArgumentList& arguments, std::string& out) {
    out.clear();
    for (const std::string& argument : arguments) {
        if (HasNul(argument)) {
            out.clear();
            return false;
        }
        if (!out.empty()) out += ' ';
        out += QuoteArgument(argument);
    }
    return true;
}

bool BuildCommandLine(const std::string& program, const ArgumentList& arguments, std::string& out) {
    out.clear();
    // The program name is parsed without escapes: it ends at the next quote.
    if (program.empty() || HasNul(program) || program.find('"') != std::string::npos) return false;
    std::string rest;
    if (!BuildArgumentText(arguments, rest)) return false;
    out = "\"" + program + "\"";
    if (!rest.empty()) out += " " + rest;
    return true;
}

bool ShellExecuteAndWait(const std::string& file, const ArgumentList& arguments, bool wait, bool elevate,
                         HWND owner) {
    std::string parameters;
    if (file.empty() || HasNul(file) || !BuildArgumentText(arguments, parameters)) return false;
    std::string folder = FolderOf(file);
    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = wait ? SEE_MASK_NOCLOSEPROCESS : 0;
    info.hwnd = owner;
    info.lpVerb = elevate ? "runas" : "open";
    info.lpFile = file.c_str();
    info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExA(&info)) return false;
    OwnedHandle process(info.hProcess);  // null when the shell handed the file to a running program
    if (wait && process) WaitForSingleObject(process.get(), INFINITE);
    return true;
}

CString RunAndCapture(const std::string& program, const ArgumentList& arguments, DWORD timeoutMs) {
    std::string line;
    if (!BuildCommandLine(program, arguments, line)) return CString();
    static std::atomic<unsigned> serial{0};
    char name[96];
    snprintf(name, sizeof name, "\\\\.\\pipe\\didoviri-capture-%lu-%u", GetCurrentProcessId(), serial++);
    // Our end is not inherited; the child's ends are. A named pipe rather
    // than an anonymous one, because only it can be read with a deadline.
    OwnedFile reader(CreateNamedPipeA(name, PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                   PIPE_TYPE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0, 65536, 0, nullptr));
    if (!reader) return CString();
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    OwnedFile writer(CreateFileA(name, GENERIC_WRITE, 0, &inherit, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    OwnedFile input(CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    OwnedHandle event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!writer || !input || !event) return CString();

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = input.get();
    startup.hStdOutput = writer.get();
    startup.hStdError = writer.get();
    PROCESS_INFORMATION started{};
    std::string commandLine = line;
    Deadline deadline(timeoutMs);
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NEW_CONSOLE, nullptr, nullptr,
                        &startup, &started))
        return CString();
    OwnedHandle process(started.hProcess);
    OwnedHandle thread(started.hThread);
    // Only the child may hold the write end now, so the pipe ends with it.
    writer.reset();
    input.reset();

    // Read while the child runs: a child that writes more than the pipe
    // holds would otherwise block until the time-out and lose the rest.
    std::string output;
    CaptureReader pipe(reader.get(), event.get());
    while (deadline.Left() > 0 && pipe.ReadInto(output, deadline.Left()) == CaptureReader::Status::Data) {
    }
    WaitForSingleObject(process.get(), deadline.Left());
    TerminateProcess(process.get(), 0);
    // What it wrote before it ended is still in the pipe. A process that it
    // started may hold the pipe and write on: that is not waited for.
    WaitForSingleObject(process.get(), 1000);
    Deadline drain(1000);
    while (drain.Left() > 0 && pipe.ReadInto(output, 0) == CaptureReader::Status::Data) {
    }
    return CString(output.data(), static_cast<int>(output.size()));
}

DWORD KillProcessByName(const char* name, bool kill) {
    if (name == nullptr || *name == '\0') return 0;
    DWORD found = 0;
    ForEachProcess([&](const PROCESSENTRY32& entry) {
        if (_stricmp(ExeNameOf(entry.szExeFile), name) != 0) return false;
        found = entry.th32ProcessID;
        return true;
    });
    if (found == 0 || !kill) return found;
    OwnedHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, found));
    if (!process || !TerminateProcess(process.get(), 0)) return 0;
    return found;
}

bool FindProcessByPath(const char* path, DWORD* pid) {
    if (path == nullptr || *path == '\0') return false;
    const char* name = ExeNameOf(path);
    if (strlen(name) > MAX_PATH || *name == '\0') return false;
    bool bare = name == path;
    DWORD found = 0;
    ForEachProcess([&](const PROCESSENTRY32& entry) {
        if (_stricmp(ExeNameOf(entry.szExeFile), name) != 0) return false;
        if (!bare && !MainModuleIs(entry.th32ProcessID, path)) return false;
        found = entry.th32ProcessID;
        return true;
    });
    if (found != 0 && pid != nullptr) *pid = found;
    return found != 0;
}

bool WaitOrTerminateProcess(HANDLE process, int seconds) {
    return WaitOrEnd(process, seconds, GetExitCodeProcess, TerminateProcess);
}

bool WaitOrTerminateThread(HANDLE thread, int seconds) {
    return WaitOrEnd(thread, seconds, GetExitCodeThread, TerminateThread);
}

DWORD WINAPI WaitHandleGroup(LPVOID group) {
    const HandleGroup* g = static_cast<const HandleGroup*>(group);
    return WaitForMultipleObjects(g->count, g->handles, TRUE, g->timeoutMs);
}

DWORD WaitForAllHandles(DWORD count, const HANDLE* handles, DWORD timeoutMs) {
    if (count <= kGroupSize) return WaitForMultipleObjects(count, handles, TRUE, timeoutMs);
    if (handles == nullptr || count > kGroupSize * kMaxGroups) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    HandleGroup groups[kMaxGroups];
    HANDLE threads[kMaxGroups];
    OwnedHandle owners[kMaxGroups];
    DWORD started = 0;
    bool failed = false;
    for (DWORD first = 0; first < count; first += kGroupSize) {
        groups[started] = {count - first < kGroupSize ? count - first : kGroupSize, handles + first, timeoutMs};
        threads[started] = CreateThread(nullptr, 64 * 1024, WaitHandleGroup, &groups[started],
                                        STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
        if (threads[started] == nullptr) {
            failed = true;
            break;
        }
        owners[started].reset(threads[started]);
        ++started;
    }
    // Each thread ends after its own wait of timeoutMs, so this wait ends
    // too; the groups must outlive the threads that read them.
    if (started > 0) WaitForMultipleObjects(started, threads, TRUE, INFINITE);
    DWORD result = WAIT_OBJECT_0;
    DWORD error = failed ? ERROR_NOT_ENOUGH_MEMORY : 0;
    for (DWORD i = 0; i < started; ++i) {
        DWORD r = WAIT_FAILED;
        if (!GetExitCodeThread(threads[i], &r)) r = WAIT_FAILED;
        owners[i].reset();
        if (r == WAIT_FAILED) {
            failed = true;
            if (error == 0) error = ERROR_INVALID_HANDLE;
        } else if (r == WAIT_TIMEOUT) {
            result = WAIT_TIMEOUT;
        } else if (r >= WAIT_ABANDONED_0 && r < WAIT_ABANDONED_0 + kGroupSize && result == WAIT_OBJECT_0) {
            // With all handles waited for, the index says nothing; and
            // indexes above 130 would read as WAIT_TIMEOUT.
            result = WAIT_ABANDONED_0;
        }
    }
    if (failed) {
        SetLastError(error);
        return WAIT_FAILED;
    }
    return result;
}

int StartWebServer(const char* program, const ArgumentList& arguments, const char* folder, std::string* error) {
    std::string exeFolder = GetExeFolderString(nullptr);
    std::string path = exeFolder + "\\" + (program != nullptr ? program : "");
    std::string workFolder = exeFolder;
    if (folder != nullptr && *folder != '\0') workFolder += std::string("\\") + folder;
    std::string line;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    bool ok = program != nullptr && *program != '\0' && BuildCommandLine(path, arguments, line);
    if (ok)
        ok = CreateProcessA(path.c_str(), line.data(), nullptr, nullptr, FALSE,
                            CREATE_NO_WINDOW | CREATE_BREAKAWAY_FROM_JOB, nullptr, workFolder.c_str(), &startup,
                            &started) != FALSE;
    if (!ok) {
        if (error != nullptr) *error = "Could not start web server process.";
        return 0;
    }
    OwnedHandle process(started.hProcess);
    OwnedHandle thread(started.hThread);
    WriteTextFile(exeFolder + "\\WebClient\\pid.error", std::to_string(started.dwProcessId));

    // The job ends the server with this process: its handle is never closed,
    // and the system closes it when this process ends.
    OwnedHandle job(CreateJobObjectA(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!job ||
        !SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits) ||
        !AssignProcessToJobObject(job.get(), process.get())) {
        if (error != nullptr) *error = "Could not setup automatic shutdown of sub process";
        return 1;
    }
    job.release();
    return 1;
}

void InitProcess() {
    AddDllFolderToPath();
    SetDpiContext(kDpiUnawareGdiScaled);
    setlocale(LC_TIME, "");
    SetLocaleCodePage();
    srand(GetCurrentProcessId() ^ GetTickCount());
}

BOOL SetDpiAwareness(bool perMonitor) { return SetDpiContext(perMonitor ? kDpiPerMonitorV2 : kDpiUnawareGdiScaled); }
