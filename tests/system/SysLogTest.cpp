#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TestPrograms.h"
#include "system/ProcessSlots.h"
#include "system/Owned.h"
#include "system/ProductFolders.h"
#include "system/SysLog.h"
#include "system/TempFolder.h"

namespace {

// "E:" or "I:", "[%x %X", ":%04d]: " milliseconds, the text, CR LF.
const std::regex kLine(R"(([EI]):\[\d\d/\d\d/\d\d \d\d:\d\d:\d\d:\d{4}\]: (.*))");

std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    if (start != bytes.size()) lines.push_back("<unterminated: " + bytes.substr(start) + ">");
    return lines;
}

// "E text" of a line, or "<bad line>".
std::string KindAndText(const std::string& line) {
    std::smatch m;
    return std::regex_match(line, m, kLine) ? m[1].str() + " " + m[2].str() : "<bad line: " + line + ">";
}

// Holds the machine-wide log mutex on this thread for its lifetime. Other
// test processes write system log lines at the same time, and only the
// holder of the mutex moves a log aside; SysLog on this thread then takes
// the mutex at once (a thread may take a mutex it holds again).
class LogMutexHeld {
public:
    LogMutexHeld() {
        mutex_.reset(CreateMutexExA(nullptr, "Global\\VESKOSYSLOGMTX", 0, SYNCHRONIZE | MUTEX_MODIFY_STATE));
        EXPECT_TRUE(mutex_.valid()) << GetLastError();
        const DWORD result = mutex_ ? WaitForSingleObject(mutex_.get(), 60000) : WAIT_FAILED;
        EXPECT_TRUE(result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) << result;
    }
    ~LogMutexHeld() {
        if (mutex_) ReleaseMutex(mutex_.get());
    }
    LogMutexHeld(const LogMutexHeld&) = delete;
    LogMutexHeld& operator=(const LogMutexHeld&) = delete;

private:
    OwnedHandle mutex_;
};

// Publishes a log folder of its own (and optionally a size limit) for the test.
class SysLogs : public testing::Test {
protected:
    void SetUp() override {
        folder = dir.Sub("logs");
        ASSERT_TRUE(SetProcessSlot("REVERELOGSDIR", folder.data()));
        ASSERT_TRUE(SetProcessSlot("REVERELOGSSIZE", nullptr));
    }
    void TearDown() override {
        SetProcessSlot("REVERELOGSDIR", nullptr);
        SetProcessSlot("REVERELOGSSIZE", nullptr);
    }
    std::string Log(const std::string& name) const { return folder + "\\" + name + ".log"; }
    std::string Old(const std::string& name) const { return folder + "\\" + name + ".old"; }
    static void MakeFileOfSize(const std::string& path, int64_t size) {
        OwnedFile f(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        ASSERT_TRUE(f.valid());
        LARGE_INTEGER at;
        at.QuadPart = size;
        ASSERT_TRUE(SetFilePointerEx(f.get(), at, nullptr, FILE_BEGIN));
        ASSERT_TRUE(SetEndOfFile(f.get()));
    }
    TempFolder dir;
    std::string folder;
};

// Every type the system knows, logged once: which file each line lands in
// and with which kind is what a reader of the logs sees. Types of no log of
// their own go to "System" as information.
TEST_F(SysLogs, EachTypeGoesToTheLogOfItsName) {
    const int types[] = {0x111, 0x201, 0x202, 0x203, 0x301, 0x302, 0x303, 0x401, 0x501, 0x502,
                         0x601, 0x701, 0x702, 0x703, 0x704, 0x705, 0x706, 0x707, 0x708, 0x709,
                         0x801, 0x901, 0xA01, 0xB01, 0xB02, 0xB03, 0xB04,
                         0x999, 0x101, 0x112, 0};
    for (int type : types) SysLog(type, "%x", type);

    std::map<std::string, std::string> logs;  // log name -> "kind text" lines, '|' between
    WIN32_FIND_DATAA data;
    OwnedFind find(FindFirstFileA((folder + "\\*.log").c_str(), &data));
    ASSERT_TRUE(find.valid());
    do {
        std::string name = data.cFileName;
        std::string lines;
        for (const std::string& line : Lines(TempFolder::Read(folder + "\\" + name)))
            lines += (lines.empty() ? "" : "|") + KindAndText(line);
        logs[name.substr(0, name.size() - 4)] = lines;
    } while (FindNextFileA(find.get(), &data));

    const std::map<std::string, std::string> expected = {
        {"System", "E 111|I 999|I 101|I 112|I 0"},
        {"Autoimport", "I 201"},
        {"Quarnel-debug", "I 202"},
        {"Quarnel-recv", "I 203"},
        {"MTConnect", "I 301|E 302"},
        {"MTConnect-debug", "I 303"},
        {"PloveraServer", "I 401"},
        {"EMail-SMS", "I 501"},
        {"EMail-debug", "I 502"},
        {"QuarnelLink", "I 601"},
        {"Plovera", "I 701|E 702"},
        {"Plovera-debug", "I 703"},
        {"Lornet", "I 704"},
        {"Lornet-debug", "I 705"},
        {"PloveraClient", "I 706"},
        {"SMS-Service", "I 707"},
        {"SMS-Received", "I 708"},
        {"ZUVUZUpdate", "I 709"},
        {"NetworkIO", "I 801"},
        {"Fandrel", "I 901"},
        {"QuarnelNotify", "I a01"},
        {"SQL", "I b01|E b02"},
        {"PloveraSQL", "I b03|E b04"},
    };
    EXPECT_EQ(logs, expected);
}

TEST_F(SysLogs, LinesGoToTheFileOfTheirLogName) {
    SysLog(0x702, "failed: %d", 5);
    SysLog(0x701, "%s", "started");
    SysLog(0x999, "other %s", "type");
    const std::vector<std::string> plovera = Lines(TempFolder::Read(Log("Plovera")));
    ASSERT_EQ(plovera.size(), 2u);
    EXPECT_EQ(KindAndText(plovera[0]), "E failed: 5");
    EXPECT_EQ(KindAndText(plovera[1]), "I started");
    const std::vector<std::string> system = Lines(TempFolder::Read(Log("System")));
    ASSERT_EQ(system.size(), 1u);
    EXPECT_EQ(KindAndText(system[0]), "I other type");
}

TEST_F(SysLogs, MutexHeldElsewhereDelaysTheLineButNeverLosesIt) {
    SysLog(0x999, "makes the mutex");
    OwnedHandle mutex(OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, "Global\\VESKOSYSLOGMTX"));
    ASSERT_TRUE(mutex.valid()) << GetLastError();
    // Another thread holds it beyond the wait of 500 ms; the log is too big.
    OwnedHandle taken(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    OwnedHandle done(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    std::thread holder([&] {
        WaitForSingleObject(mutex.get(), INFINITE);
        SetEvent(taken.get());
        WaitForSingleObject(done.get(), 10000);
        ReleaseMutex(mutex.get());
    });
    ASSERT_EQ(WaitForSingleObject(taken.get(), 10000), WAIT_OBJECT_0);
    MakeFileOfSize(Log("System"), 1048577);
    const DWORD start = GetTickCount();
    SysLog(0x999, "without the mutex");
    EXPECT_GE(GetTickCount() - start, 450u);
    SetEvent(done.get());
    holder.join();
    // Appended, and not moved aside without the mutex.
    EXPECT_FALSE(TempFolder::Exists(Old("System")));
    const std::string bytes = TempFolder::Read(Log("System"));
    const std::vector<std::string> added = Lines(bytes.substr(1048577));
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(KindAndText(added[0]), "I without the mutex");
    taken.reset();
}

TEST_F(SysLogs, MissingFoldersAreMade) {
    folder = dir.Sub("a\\b\\c");
    ASSERT_TRUE(SetProcessSlot("REVERELOGSDIR", folder.data()));
    SysLog(0x111, "deep");
    EXPECT_EQ(Lines(TempFolder::Read(Log("System"))).size(), 1u);
}

TEST_F(SysLogs, LogPassingTheLimitIsMovedAside) {
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    LogMutexHeld held;
    // Exactly at the limit (1 MB, nothing published): appended to.
    MakeFileOfSize(Log("System"), 1048576);
    SysLog(0x999, "first");
    EXPECT_FALSE(TempFolder::Exists(Old("System")));
    // One line beyond it now: moved aside before the next line.
    SysLog(0x999, "second");
    ASSERT_TRUE(TempFolder::Exists(Old("System")));
    const std::string old = TempFolder::Read(Old("System"));
    EXPECT_GT(old.size(), 1048576u);
    EXPECT_NE(old.find("]: first\r\n"), std::string::npos);
    const std::vector<std::string> lines = Lines(TempFolder::Read(Log("System")));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(KindAndText(lines[0]), "I second");
    // The next rotation replaces the older ".old".
    MakeFileOfSize(Log("System"), 1048577);
    SysLog(0x999, "third");
    EXPECT_EQ(TempFolder::Read(Old("System")).size(), 1048577u);
}

TEST_F(SysLogs, PublishedLimitIsClampedTo1To1024Mb) {
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    LogMutexHeld held;
    struct Case {
        int published;
        int64_t size;
        bool moved;
    };
    const Case cases[] = {
        {0, 1048577, true},     {-5, 1048577, true},       {3, 3 * 1048576, false},
        {3, 3 * 1048576 + 1, true}, {5000, 1024LL * 1048576, false}, {5000, 1024LL * 1048576 + 1, true},
    };
    for (const Case& c : cases) {
        int limit = c.published;
        ASSERT_TRUE(SetProcessSlot("REVERELOGSSIZE", &limit));
        DeleteFileA(Old("SQL").c_str());
        MakeFileOfSize(Log("SQL"), c.size);  // sparse where the file system allows
        SysLog(0xB01, "line");
        EXPECT_EQ(TempFolder::Exists(Old("SQL")), c.moved) << c.published << " " << c.size;
    }
    DeleteFileA(Log("SQL").c_str());
    DeleteFileA(Old("SQL").c_str());
}

TEST_F(SysLogs, ConcurrentThreadsAndProcessesLoseNoLine) {
    constexpr int kLines = 300;
    HANDLE workers[2];
    for (int p = 0; p < 2; ++p) {
        workers[p] = StartTestProgram("SystemWorker", "syslog \"" + folder + "\" " + std::to_string(kLines) +
                                                          " P" + std::to_string(p));
        ASSERT_NE(workers[p], nullptr);
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) SysLog(0x999, "T%d %d", t, i);
        });
    for (std::thread& t : threads) t.join();
    for (HANDLE w : workers) ExpectProgramSucceeds(w);
    std::map<std::string, int> seen;
    const std::vector<std::string> lines = Lines(TempFolder::Read(Log("System")));
    ASSERT_EQ(lines.size(), 6u * kLines);
    for (const std::string& line : lines) ++seen[KindAndText(line)];
    EXPECT_EQ(seen.size(), 6u * kLines);
    for (const auto& [text, count] : seen) EXPECT_EQ(count, 1) << text;
}

TEST(GetSysLogFolder, PublishedFolderOrTheDataFolder) {
    char folder[] = "C:\\logs\\\\here\\";
    ASSERT_TRUE(SetProcessSlot("REVERELOGSDIR", folder));
    char out[1024];
    EXPECT_STREQ(GetSysLogFolder(out, nullptr), "C:\\logs\\here");
    EXPECT_STREQ(GetSysLogFolder(out, ""), "C:\\logs\\here");
    EXPECT_STREQ(GetSysLogFolder(out, "sub"), "C:\\logs\\here\\sub");
    char data[2048];
    const std::string expected = std::string(GetDataFolder(data, nullptr)) + "\\Syslog";
    char empty[] = "";
    ASSERT_TRUE(SetProcessSlot("REVERELOGSDIR", empty));
    EXPECT_EQ(GetSysLogFolder(out, nullptr), expected);
    ASSERT_TRUE(SetProcessSlot("REVERELOGSDIR", nullptr));
    EXPECT_EQ(GetSysLogFolder(out, "x"), expected + "\\x");
}

TEST(FormatLogTimePrefix, TimeMillisecondsAndCounter) {
    const int64_t ms = 1700000000123;
    const __time64_t seconds = ms / 1000;
    struct tm local;
    ASSERT_EQ(_localtime64_s(&local, &seconds), 0);
    char hms[16];
    strftime(hms, sizeof hms, "%H.%M.%S", &local);
    const std::string time = hms;
    struct Case {
        int64_t ms, counter;
        std::string text;
    };
    const Case cases[] = {
        {ms, -1, time + ".0123: "},
        {ms, 0, time + ".0123:0000: "},
        {ms, 9999, time + ".0123:9999: "},
        {ms, 10000, time + ".0123:....: "},
        {999, -1, "00.00.00.0999: "},                  // before the first second
        {2147483647000LL, 5, "00.00.00.0000:0005: "},  // beyond the 32-bit seconds
    };
    for (const Case& c : cases) {
        char out[64];
        const int n = FormatLogTimePrefix(out, c.ms, c.counter);
        EXPECT_EQ(std::string(out), c.text) << c.ms << " " << c.counter;
        EXPECT_EQ(n, static_cast<int>(c.text.size())) << c.ms << " " << c.counter;
    }
    char untouched[64] = "keep";
    EXPECT_EQ(FormatLogTimePrefix(untouched, 0, 5), 0);
    EXPECT_STREQ(untouched, "keep");
}

time_t LocalNoon(int year, int month, int day) {
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return mktime(&t);
}

TEST(MakeLogFileName, PeriodsAndOrders) {
    struct Case {
        int period, order;
        time_t when;
        const char* name;
        bool newPeriod;
    };
    const time_t dec15 = LocalNoon(2026, 12, 15);  // a Tuesday, week 50 by "%U"
    const time_t dec1 = LocalNoon(2026, 12, 1);
    const time_t sunday = LocalNoon(2026, 12, 13);  // "%U" weeks start on Sunday
    const Case cases[] = {
        {kLogMonthly, 1, dec15, "C:\\L\\app-Dec-26.Log", false},
        {kLogMonthly, 1, dec1, "C:\\L\\app-Dec-26.Log", true},
        {kLogMonthly, 0, dec15, "C:\\L\\Dec-26-app.Log", false},
        {kLogWeekly, 3, dec15, "C:\\L\\app-51-26.Log", false},
        {kLogWeekly, 3, sunday, "C:\\L\\app-51-26.Log", true},
        {kLogDaily, 1, dec15, "C:\\L\\app-12-15-26.Log", true},   // "%x" of the C locale
        {7, 0, dec15, "C:\\L\\12-15-26-app.Log", true},            // any other period is daily
        {kLogOneFile, 1, dec15, "C:\\L\\app.Log", false},
        {kLogOneFile, 0, dec15, "C:\\L\\app.Log", false},
        {kLogMonthly, 2, dec15, "C:\\L\\app.Log", false},
    };
    for (const Case& c : cases) {
        char out[1024];
        bool fresh = !c.newPeriod;
        ASSERT_NE(MakeLogFileNameAt(out, "C:\\L", c.period, c.order, "app", &fresh, c.when), nullptr);
        EXPECT_STREQ(out, c.name) << c.period << " " << c.order;
        EXPECT_EQ(fresh, c.newPeriod) << c.period << " " << c.order << " " << c.name;
    }
    char out[1024] = "keep";
    bool fresh = true;
    EXPECT_EQ(MakeLogFileName(out, "C:\\L", kLogNoFile, 1, "app", &fresh), nullptr);
    EXPECT_TRUE(fresh);
    EXPECT_NE(MakeLogFileName(out, "C:\\L", kLogOneFile, 2, "app", nullptr), nullptr);
    EXPECT_STREQ(out, "C:\\L\\app.Log");
}

TEST(GetTicks, IsTheTickCount) {
    const DWORD before = GetTickCount();
    const uint32_t ticks = GetTicks();
    EXPECT_LE(ticks - before, 1000u);
}

}  // namespace
