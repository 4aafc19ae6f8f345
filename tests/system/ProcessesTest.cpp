#include "system/Processes.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TestPrograms.h"
#include "system/Owned.h"

namespace {

std::string BinFolder() { return TestBinFolder(); }

std::string Child() { return BinFolder() + "\\ProcessChild.exe"; }

// What RunAndCapture gives, as a std::string (NULs and all).
std::string Capture(const std::string& program, const ArgumentList& arguments, DWORD timeoutMs) {
    CString output = RunAndCapture(program, arguments, timeoutMs);
    return std::string(output.GetString(), output.GetLength());
}

std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A folder of its own under the temporary folder, removed with its files.
class TempFolder {
public:
    TempFolder() {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        path_ = std::string(temp) + "didoviri-proc-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(GetTickCount());
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~TempFolder() {
        for (const std::string& file : files_) DeleteFileA(file.c_str());
        RemoveDirectoryA(path_.c_str());
    }
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) {
        files_.push_back(path_ + "\\" + name);
        return files_.back();
    }

private:
    std::string path_;
    std::vector<std::string> files_;
};

// Starts a program without waiting; the process handle, null on failure.
// Its standard handles are the NUL device: under wine a child otherwise
// shares this test's output pipe, and one that wine fails to end would keep
// the test from ending.
HANDLE Start(const std::string& exe, const ArgumentList& arguments) {
    std::string line;
    if (!BuildCommandLine(exe, arguments, line)) return nullptr;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    OwnedFile nul(CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                              OPEN_EXISTING, 0, nullptr));
    if (!nul.valid()) return nullptr;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nul.get();
    PROCESS_INFORMATION info{};
    BOOL started = CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                  nullptr, &startup, &info);
    nul.reset();
    if (!started) return nullptr;
    OwnedHandle thread(info.hThread);
    return info.hProcess;  // the caller's
}

// Starts the child sleeping and waits until it runs its own code: a process
// that is ended while wine still starts it may never go away.
HANDLE StartRunning(const std::string& exe, DWORD sleepMs) {
    std::string ready = "didoviri-ready-" + std::to_string(GetCurrentProcessId()) + "-" +
                        std::to_string(GetTickCount());
    OwnedHandle event(CreateEventA(nullptr, TRUE, FALSE, ready.c_str()));
    if (!event.valid()) return nullptr;
    HANDLE process = Start(exe, {"ready", ready, std::to_string(sleepMs)});
    if (process != nullptr) {
        HANDLE both[] = {event.get(), process};
        WaitForMultipleObjects(2, both, FALSE, 30000);
    }
    event.reset();
    return process;
}

DWORD ExitCodeAfterEnd(HANDLE process) {
    DWORD code = STILL_ACTIVE;
    if (WaitForSingleObject(process, 10000) != WAIT_OBJECT_0) return STILL_ACTIVE;
    GetExitCodeProcess(process, &code);
    return code;
}

// ---- Quoting --------------------------------------------------------------

std::vector<std::string> ParsedBack(const std::string& line) {
    std::wstring wide(line.begin(), line.end());
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(wide.c_str(), &count);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        std::wstring w(argv[i]);
        out.emplace_back(w.begin(), w.end());
    }
    LocalFree(argv);
    return out;
}

const std::vector<std::string> kTrickyArguments = {
    "",
    "plain",
    "two words",
    "tab\there",
    "quote\"inside",
    "\"",
    "trailing\\",
    "C:\\Program Files\\x\\",
    "back\\\\\"quote",
    "\\\\server\\share",
    "%1",
    "a&b|c>d<e^f",
    "\" & calc.exe & \"",
};

TEST(Processes, QuotesEachArgumentAsTheParserReadsItBack) {
    const struct {
        const char* argument;
        const char* quoted;
    } rows[] = {
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"two words", "\"two words\""},
        {"quote\"inside", "\"quote\\\"inside\""},
        {"trailing\\", "\"trailing\\\\\""},
        {"a\\b", "\"a\\b\""},
        {"a\\\\\"b", "\"a\\\\\\\\\\\"b\""},
    };
    for (const auto& row : rows) EXPECT_EQ(QuoteArgument(row.argument), row.quoted) << row.argument;

    std::string line;
    ASSERT_TRUE(BuildCommandLine("C:\\Program Files\\Tool\\tool.exe", kTrickyArguments, line));
    std::vector<std::string> expected = {"C:\\Program Files\\Tool\\tool.exe"};
    expected.insert(expected.end(), kTrickyArguments.begin(), kTrickyArguments.end());
    EXPECT_EQ(ParsedBack(line), expected) << line;
}

TEST(Processes, RefusesWhatCannotBePassedOnACommandLine) {
    std::string line = "junk";
    const struct {
        std::string program;
        ArgumentList arguments;
        const char* why;
    } bad[] = {
        {"", {}, "no program"},
        {"C:\\a\"b.exe", {}, "a quote ends the program name early"},
        {std::string("C:\\a\0b.exe", 10), {}, "a NUL in the program"},
        {"C:\\tool.exe", {std::string("x\0y", 3)}, "a NUL in an argument"},
    };
    for (const auto& c : bad) {
        EXPECT_FALSE(BuildCommandLine(c.program, c.arguments, line)) << c.why;
        EXPECT_EQ(line, "") << c.why;
        EXPECT_EQ(Capture(c.program, c.arguments, 1000), "") << c.why;
    }
    EXPECT_TRUE(BuildCommandLine("tool.exe", {}, line));
    EXPECT_EQ(line, "\"tool.exe\"");
}

// ---- Capturing ------------------------------------------------------------

TEST(Processes, ChildReceivesEveryArgumentUnchanged) {
    ArgumentList arguments = {"args"};
    arguments.insert(arguments.end(), kTrickyArguments.begin(), kTrickyArguments.end());
    std::string expected;
    for (const std::string& a : kTrickyArguments) expected += "[" + a + "]\n";
    EXPECT_EQ(Capture(Child(), arguments, 20000), expected);
}

// Former bug: the pipe was read only after the wait, so a child that wrote
// more than the pipe holds blocked until the time-out and its output was cut.
TEST(Processes, CaptureReturnsTheWholeOutputHoweverLarge) {
    const long size = 3 * 1024 * 1024;
    std::string output = Capture(Child(), {"flood", std::to_string(size)}, 60000);
    ASSERT_EQ(output.size(), static_cast<size_t>(size) + 8);
    for (long i = 0; i < size; i += 4099) ASSERT_EQ(output[i], 'a' + i % 26) << "at " << i;
    EXPECT_EQ(output.substr(size), "<stderr>");  // standard error goes into the same pipe
}

TEST(Processes, CaptureEndsAChildThatOutlivesTheTimeOut) {
    DWORD start = GetTickCount();
    // Long enough for the child to start and write even on a busy machine.
    EXPECT_EQ(Capture(Child(), {"printsleep", "early words", "60000"}, 3000), "early words");
    EXPECT_LT(GetTickCount() - start, 30000u) << "waited for the child instead of the time-out";
}

TEST(Processes, CaptureOfAProgramThatCannotStartIsEmpty) {
    EXPECT_EQ(Capture(BinFolder() + "\\NoSuchProgram.exe", {}, 1000), "");
}

// ---- Shell start ----------------------------------------------------------

TEST(Processes, ShellStartWaitsAndRunsInTheFilesFolder) {
    TempFolder temp;
    std::string marker = temp.File("cwd.txt");
    ASSERT_TRUE(ShellExecuteAndWait(Child(), {"cwd", marker}, true, false, nullptr));
    std::string cwd = ReadFileText(marker);
    EXPECT_EQ(CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, cwd.c_str(), -1, BinFolder().c_str(), -1),
              CSTR_EQUAL)
        << cwd;
}

// ---- Finding and ending by name and path -----------------------------------

// A copy of the child under a name no other test uses, started sleeping.
class NamedChild {
public:
    NamedChild() {
        name_ = "pc" + std::to_string(GetCurrentProcessId()) + ".exe";
        path_ = temp_.File(name_);
        copied_ = CopyFileA(Child().c_str(), path_.c_str(), FALSE) != FALSE;
        if (copied_) process_.reset(StartRunning(path_, 60000));
    }
    ~NamedChild() {
        if (!process_) return;
        TerminateProcess(process_.get(), 1);
        WaitForSingleObject(process_.get(), 5000);
    }
    bool ok() const { return process_.valid(); }
    HANDLE process() const { return process_.get(); }
    DWORD pid() const { return GetProcessId(process_.get()); }
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    const std::string& folder() const { return temp_.path(); }

private:
    TempFolder temp_;
    std::string name_;
    std::string path_;
    bool copied_ = false;
    OwnedHandle process_;
};

TEST(Processes, KillProcessByNameFindsAndEndsTheProcess) {
    NamedChild child;
    ASSERT_TRUE(child.ok());
    EXPECT_EQ(KillProcessByName(child.name().c_str(), false), child.pid());
    EXPECT_EQ(WaitForSingleObject(child.process(), 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "only looked for";
    std::string upper = child.name();
    for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(KillProcessByName(upper.c_str(), true), child.pid());
    EXPECT_EQ(ExitCodeAfterEnd(child.process()), 0u);
    EXPECT_EQ(KillProcessByName(child.name().c_str(), false), 0u);
    EXPECT_EQ(KillProcessByName("no-such-program.exe", true), 0u);
    EXPECT_EQ(KillProcessByName("", true), 0u);
    EXPECT_EQ(KillProcessByName(nullptr, true), 0u);
}

TEST(Processes, FindProcessByPathMatchesTheMainModule) {
    NamedChild child;
    ASSERT_TRUE(child.ok());
    DWORD pid = 0;
    EXPECT_TRUE(FindProcessByPath(child.path().c_str(), &pid));
    EXPECT_EQ(pid, child.pid());
    std::string upper = child.path();
    for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(FindProcessByPath(upper.c_str(), nullptr));
    // A bare name is any process of that name.
    pid = 0;
    EXPECT_TRUE(FindProcessByPath(child.name().c_str(), &pid));
    EXPECT_EQ(pid, child.pid());
    // The same name in another folder is another program.
    pid = 12345;
    EXPECT_FALSE(FindProcessByPath((BinFolder() + "\\" + child.name()).c_str(), &pid));
    EXPECT_EQ(pid, 12345u);
    EXPECT_FALSE(FindProcessByPath("", &pid));
    EXPECT_FALSE(FindProcessByPath(nullptr, &pid));
}

// ---- Waits with a forced end ----------------------------------------------

TEST(Processes, WaitOrTerminateProcessEndsALateProcess) {
    OwnedHandle sleeper(StartRunning(Child(), 60000));
    ASSERT_TRUE(sleeper.valid());
    DWORD start = GetTickCount();
    EXPECT_FALSE(WaitOrTerminateProcess(sleeper.get(), 0));  // one wait of 200 ms
    EXPECT_LT(GetTickCount() - start, 20000u);
    EXPECT_EQ(ExitCodeAfterEnd(sleeper.get()), 0u);
}

TEST(Processes, WaitOrTerminateProcessSeesAProcessEndInTime) {
    // Former bug: a program that exits with 259 looked as if it still ran.
    for (const char* code : {"7", "259"}) {
        OwnedHandle quick(Start(Child(), {"exit", code}));
        ASSERT_TRUE(quick.valid());
        EXPECT_TRUE(WaitOrTerminateProcess(quick.get(), 20)) << code;
        EXPECT_EQ(ExitCodeAfterEnd(quick.get()), static_cast<DWORD>(atoi(code)));
    }
}

DWORD WINAPI WaitForEvent(LPVOID event) { return WaitForSingleObject(static_cast<HANDLE>(event), INFINITE); }
DWORD WINAPI ReturnAtOnce(LPVOID) { return 3; }

TEST(Processes, WaitOrTerminateThreadWaitsOrEndsTheThread) {
    OwnedHandle never(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    OwnedHandle stuck(CreateThread(nullptr, 0, WaitForEvent, never.get(), 0, nullptr));
    ASSERT_TRUE(stuck.valid());
    EXPECT_FALSE(WaitOrTerminateThread(stuck.get(), 0));
    EXPECT_EQ(WaitForSingleObject(stuck.get(), 5000), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD code = 1;
    GetExitCodeThread(stuck.get(), &code);
    EXPECT_EQ(code, 0u);
    stuck.reset();
    never.reset();

    OwnedHandle quick(CreateThread(nullptr, 0, ReturnAtOnce, nullptr, 0, nullptr));
    ASSERT_TRUE(quick.valid());
    EXPECT_TRUE(WaitOrTerminateThread(quick.get(), 10));
    GetExitCodeThread(quick.get(), &code);
    EXPECT_EQ(code, 3u);
}

// ---- Waits on many handles ------------------------------------------------

class Events {
public:
    explicit Events(size_t n) {
        for (size_t i = 0; i < n; ++i) {
            owners_.emplace_back(CreateEventA(nullptr, TRUE, TRUE, nullptr));
            handles.push_back(owners_.back().get());
        }
    }
    std::vector<HANDLE> handles;  // the events, for the waits; a test may swap one for a moment

private:
    std::vector<OwnedHandle> owners_;
};

TEST(Processes, WaitForAllHandlesInOneGroupOrMany) {
    const struct {
        size_t count;
        long unset;  // index of the one event left unset, -1 for none
        DWORD expected;
    } rows[] = {
        {1, -1, WAIT_OBJECT_0},
        {64, -1, WAIT_OBJECT_0},
        {65, -1, WAIT_OBJECT_0},
        {130, -1, WAIT_OBJECT_0},
        {4096, -1, WAIT_OBJECT_0},
        {64, 63, WAIT_TIMEOUT},
        // Former bug: above 64 handles a time-out came back as success.
        {65, 64, WAIT_TIMEOUT},
        {65, 0, WAIT_TIMEOUT},
        {200, 150, WAIT_TIMEOUT},
        {4096, 4095, WAIT_TIMEOUT},
    };
    for (const auto& row : rows) {
        Events events(row.count);
        if (row.unset >= 0) ResetEvent(events.handles[row.unset]);
        EXPECT_EQ(WaitForAllHandles(static_cast<DWORD>(row.count), events.handles.data(), 50), row.expected)
            << row.count << " handles, unset " << row.unset;
    }
}

TEST(Processes, WaitForAllHandlesWaitsForALateEvent) {
    Events events(100);
    ResetEvent(events.handles[80]);
    std::thread later([&] {
        Sleep(100);
        SetEvent(events.handles[80]);
    });
    EXPECT_EQ(WaitForAllHandles(100, events.handles.data(), 20000), static_cast<DWORD>(WAIT_OBJECT_0));
    later.join();
}

// A mutex whose owner thread ended holding it.
HANDLE AbandonedMutex() {
    HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
    std::thread owner([&] { WaitForSingleObject(mutex, INFINITE); });
    owner.join();
    return mutex;
}

TEST(Processes, WaitForAllHandlesReportsAbandonedAndBadWaits) {
    // With all handles asked for, the system gives a value in the abandoned
    // range; above 64 handles it is WAIT_ABANDONED_0 itself.
    for (size_t count : {10, 100}) {
        Events events(count);
        OwnedHandle mutex(AbandonedMutex());
        HANDLE real = events.handles[count - 3];
        events.handles[count - 3] = mutex.get();
        DWORD result = WaitForAllHandles(static_cast<DWORD>(count), events.handles.data(), 1000);
        events.handles[count - 3] = real;
        mutex.reset();
        EXPECT_GE(result, static_cast<DWORD>(WAIT_ABANDONED_0)) << count;
        EXPECT_LT(result, static_cast<DWORD>(WAIT_ABANDONED_0 + count)) << count;
        if (count > 64) {
            EXPECT_EQ(result, static_cast<DWORD>(WAIT_ABANDONED_0));
        }
    }

    Events events(100);
    Events many(4097);
    SetLastError(0);
    EXPECT_EQ(WaitForAllHandles(4097, many.handles.data(), 10), static_cast<DWORD>(WAIT_FAILED));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    std::vector<HANDLE> closed(events.handles);
    closed[90] = reinterpret_cast<HANDLE>(static_cast<intptr_t>(0x7ff0));  // no such handle
    EXPECT_EQ(WaitForAllHandles(100, closed.data(), 10), static_cast<DWORD>(WAIT_FAILED));
}

TEST(Processes, WaitHandleGroupWaitsForItsGroup) {
    Events events(3);
    HandleGroup group{3, events.handles.data(), 50};
    EXPECT_EQ(WaitHandleGroup(&group), static_cast<DWORD>(WAIT_OBJECT_0));
    ResetEvent(events.handles[1]);
    EXPECT_EQ(WaitHandleGroup(&group), static_cast<DWORD>(WAIT_TIMEOUT));
}

// ---- The web server -------------------------------------------------------

// The value of a "name=value" line of a child's report.
std::string Field(const std::string& report, const std::string& name) {
    std::string text = "\n" + report;
    size_t at = text.find("\n" + name + "=");
    if (at == std::string::npos) return "<none>";
    at += name.size() + 2;
    return text.substr(at, text.find('\n', at) - at);
}


TEST(Processes, WebServerRunsInAJobThatEndsItWithItsStarter) {
    std::string webClient = BinFolder() + "\\WebClient";
    CreateDirectoryA(webClient.c_str(), nullptr);
    std::string pidFile = webClient + "\\pid.error";
    DeleteFileA(pidFile.c_str());
    // The child starts the server and ends; its job handle goes with it.
    std::string report = Capture(Child(), {"webserver"}, 20000);
    EXPECT_EQ(Field(report, "started"), "1") << report;
    EXPECT_EQ(Field(report, "error"), "") << report;
    EXPECT_EQ(Field(report, "injob"), "1") << report;
    DWORD pid = static_cast<DWORD>(atol(ReadFileText(pidFile).c_str()));
    ASSERT_NE(pid, 0u);
    EXPECT_EQ(Field(report, "pid"), std::to_string(pid));
    OwnedHandle server(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid));
    if (!server.valid()) return;  // already ended with its starter
    DWORD waited = WaitForSingleObject(server.get(), 10000);
    if (waited != WAIT_OBJECT_0) TerminateProcess(server.get(), 1);
    server.reset();
    EXPECT_EQ(waited, static_cast<DWORD>(WAIT_OBJECT_0)) << "the server outlived its starter";
}

TEST(Processes, WebServerThatCannotStartSaysSo) {
    std::string error;
    EXPECT_EQ(StartWebServer("NoSuchServer.exe", {}, nullptr, &error), 0);
    EXPECT_EQ(error, "Could not start web server process.");
    EXPECT_EQ(StartWebServer(nullptr, {}, nullptr, nullptr), 0);
}

// ---- Start-up settings ----------------------------------------------------

// Wine 8 knows neither of the two DPI contexts (it answers 87 to both), so
// there the awareness cannot change; on Windows a second attempt gets 5.
constexpr const char* kDpiContextUnknown = "87";

TEST(Processes, InitProcessSetsPathAndLocales) {
    std::string report = Capture(Child(), {"init"}, 20000);
    std::string path = Field(report, "path");
    std::string bin = BinFolder();
    std::string parent = bin.substr(0, bin.find_last_of('\\'));
    EXPECT_TRUE(path == bin + "\\Dll" || path == parent + "\\Dll") << report;
    std::string ctype = Field(report, "ctype");
    std::string acp = "." + std::to_string(GetACP());
    EXPECT_TRUE(ctype.size() > acp.size() && ctype.compare(ctype.size() - acp.size(), acp.size(), acp) == 0)
        << report;
    EXPECT_NE(Field(report, "time"), "C") << report;
}

TEST(Processes, InitProcessMakesTheProcessDpiUnawareWithGdiScaling) {
    std::string report = Capture(Child(), {"init"}, 20000);
    if (Field(report, "again") == kDpiContextUnknown)
        GTEST_SKIP() << "the system does not know the DPI context \"unaware, GDI scaled\"";
    EXPECT_EQ(Field(report, "dpi"), "5") << report;
}

TEST(Processes, SetDpiAwarenessPerMonitorOrGdiScaled) {
    std::string perMonitor = Capture(Child(), {"dpi", "1"}, 20000);
    std::string scaled = Capture(Child(), {"dpi", "0"}, 20000);
    EXPECT_EQ(Field(perMonitor, "result"), "1") << perMonitor;  // user32.dll was loaded and freed
    EXPECT_EQ(Field(scaled, "result"), "1") << scaled;
    if (Field(perMonitor, "again") == kDpiContextUnknown || Field(scaled, "again") == kDpiContextUnknown)
        GTEST_SKIP() << "the system does not know the DPI contexts (per monitor v2, GDI scaled)";
    EXPECT_EQ(Field(perMonitor, "dpi"), "2") << perMonitor;
    EXPECT_EQ(Field(scaled, "dpi"), "5") << scaled;
}

}  // namespace
