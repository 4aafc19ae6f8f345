#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "system/FileAttributes.h"
#include "system/Owned.h"
#include "system/ProductFolders.h"
#include "support/FolderProbe.h"
#include "system/TempFolder.h"

namespace {

// Sets an environment variable (NULL removes it) for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        std::vector<char> old(32768);
        DWORD n = GetEnvironmentVariableA(name, old.data(), static_cast<DWORD>(old.size()));
        had_ = n > 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND;
        old_.assign(old.data(), n);
        SetEnvironmentVariableA(name, value);
    }
    ~ScopedEnv() { SetEnvironmentVariableA(name_.c_str(), had_ ? old_.c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_, old_;
    bool had_ = false;
};

std::string Env(const char* name) {
    std::vector<char> value(32768);
    DWORD n = GetEnvironmentVariableA(name, value.data(), static_cast<DWORD>(value.size()));
    return std::string(value.data(), n);
}

std::string OwnExePath() {
    char path[1024];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string(path, n);
}

std::string OwnExeFolder() {
    std::string exe = OwnExePath();
    return exe.substr(0, exe.rfind('\\'));
}

std::string ShellFolderPath(int csidl) {
    char path[MAX_PATH] = {};
    SHGetFolderPathA(nullptr, csidl, nullptr, 0, path);
    return path;
}

// Removes the per-user data folder that a probe of this base name made.
void RemoveUserDataFolder(const std::string& base) {
    std::string vendor = ShellFolderPath(CSIDL_APPDATA) + "\\ZUVUZ 2025";
    RemoveDirectoryA((vendor + "\\" + base).c_str());
    RemoveDirectoryA(vendor.c_str());  // only when empty
}

// ---- The exe folder ----------------------------------------------------------------

TEST(ProductFolders, ExeFolder) {
    const std::string folder = OwnExeFolder();
    char out[1024];
    EXPECT_EQ(std::string(GetExeFolder(out, nullptr)), folder);
    EXPECT_EQ(std::string(GetExeFolder(out, "")), folder) << "no trailing backslash";
    EXPECT_EQ(std::string(GetExeFolder(out, "Msg")), folder + "\\Msg");
    EXPECT_EQ(std::string(GetExeFolder(out, "a//b/")), folder + "\\a\\b") << "tidied";
    EXPECT_EQ(GetExeFolderString(nullptr), folder);
    EXPECT_EQ(GetExeFolderString(""), folder);
    EXPECT_EQ(GetExeFolderString("Cfg\\x.ini"), folder + "\\Cfg\\x.ini");
    // Ruling: the buffer is never overrun, a long sub path is cut.
    std::vector<char> guarded(1024 + 16, '#');
    std::string longSub(3000, 's');
    GetExeFolder(guarded.data(), longSub.c_str());
    EXPECT_EQ(strlen(guarded.data()), 1023u);
    EXPECT_EQ(std::string(guarded.data() + 1024, 16), std::string(16, '#'));
}

TEST(ProductFolders, DllFolderString) {
    const std::string folder = OwnExeFolder();
    EXPECT_EQ(GetDllFolderString(nullptr), folder + "\\Dll");
    EXPECT_EQ(GetDllFolderString("Plugins"), folder + "\\Dll\\Plugins");
}

// ---- The data folders ------------------------------------------------------------

TEST(ProductFolders, DataFolderOfAnOrdinaryProgram) {
    std::string user = GetUserDataFolder();
    std::string appData = ShellFolderPath(CSIDL_APPDATA);
    ASSERT_FALSE(appData.empty());
    EXPECT_EQ(user, appData + "\\ZUVUZ 2025\\system_tests");
    EXPECT_TRUE(IsDirectory(user.c_str()));

    char out[2048];
    EXPECT_EQ(std::string(GetDataFolder(out, nullptr)), user);
    const char* empty = "";
    EXPECT_EQ(std::string(GetDataFolder(out, empty)), user);
    EXPECT_EQ(std::string(GetDataFolder(out, "Syslog")), user + "\\Syslog");
    EXPECT_EQ(std::string(GetDataFolder(out, "\\Syslog")), user + "\\Syslog");
    EXPECT_EQ(std::string(GetDataFolder(out, "/Syslog/")), user + "\\Syslog");
    EXPECT_EQ(std::string(GetDataFolder(out, "%s\\%03d", "Logs", 7)), user + "\\Logs\\007");
    EXPECT_EQ(FormatDataPath(nullptr), user);
    EXPECT_EQ(FormatDataPath("Syslog"), user + "\\Syslog");
    EXPECT_EQ(FormatDataPath("\\%s", "Syslog"), user + "\\Syslog");
}

// Ruling: the fixed buffers of the data-folder functions are never overrun.
TEST(ProductFolders, DataPathsAreCutNotOverrun) {
    std::string longSub(5000, 'x');
    std::vector<char> guarded(2048 + 16, '#');
    GetDataFolder(guarded.data(), "%s", longSub.c_str());
    std::string user = GetUserDataFolder();
    EXPECT_EQ(std::string(guarded.data()), user + "\\" + std::string(1023, 'x'));
    EXPECT_EQ(std::string(guarded.data() + 2048, 16), std::string(16, '#'));

    TempFolder dir;
    std::string docs = ShellFolderPath(CSIDL_PERSONAL);
    std::vector<char> small(1024 + 16, '#');
    std::string sub = "dvt-cut-" + std::to_string(GetCurrentProcessId()) + "\\" + std::string(1200, 'y');
    GetUserDataPath(small.data(), "%s", sub.c_str());
    EXPECT_EQ(strlen(small.data()), 1023u);
    EXPECT_EQ(std::string(small.data() + 1024, 16), std::string(16, '#'));
    RemoveDirectoryA((docs + "\\dvt-cut-" + std::to_string(GetCurrentProcessId())).c_str());
}

TEST(ProductFolders, UserDataPathInDocuments) {
    std::string docs = ShellFolderPath(CSIDL_PERSONAL);
    ASSERT_FALSE(docs.empty());
    EXPECT_EQ(GetSpecialFolder(), docs);
    char out[1024];
    EXPECT_EQ(std::string(GetUserDataPath(out, nullptr)), docs);
    std::string name = "dvt-" + std::to_string(GetCurrentProcessId());
    EXPECT_EQ(std::string(GetUserDataPath(out, "%s\\%d", name.c_str(), 5)), docs + "\\" + name + "\\5");
    EXPECT_TRUE(IsDirectory(out)) << "made";
    RemoveDirectoryA(out);
    RemoveDirectoryA((docs + "\\" + name).c_str());
}

TEST(ProductFolders, CompanyFolderName) {
    struct Case {
        const char* name;
        const char* folder;
    } cases[] = {
        {"ZUVUZ A/S", "ZUVUZ"},
        {"ZUVUZ AS", "ZUVUZ"},
        {"A:B", "AB"},
        {"a\\b/c:d?e*f\"g<h>i|j", "abcdefghij"},
        {"Other Co.", "Other Co."},
        {"zuvuz a/s", "zuvuz as"},
        {"", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompanyFolderName(c.name), c.folder) << (c.name ? c.name : "NULL");
}

// Product server programs keep their data in their exe folder; every other
// program in the per-user folder named after its base name.
TEST(ProductFolders, DataFolderByProgramName) {
    TempFolder dir;
    std::string bin = dir.MakeFolder("bin");
    std::string appData = ShellFolderPath(CSIDL_APPDATA);
    struct Case {
        const char* exe;
        std::string data;
    } cases[] = {
        {"myquarnelTool.exe", bin},
        {"REVERE-7.exe", bin},
        {"keldrinx.exe", bin},
        {"PloveraServer.exe", bin},
        {"Plovera.exe", appData + "\\ZUVUZ 2025\\Plovera"},
        {"Edit.Pro.exe", appData + "\\ZUVUZ 2025\\Edit.Pro"},
    };
    for (const Case& c : cases) {
        auto answers = RunFolderProbe(bin + "\\" + c.exe, {"data", "exe"});
        EXPECT_EQ(answers["data"], c.data) << c.exe;
        EXPECT_EQ(answers["exe"], bin) << c.exe;
    }
    RemoveUserDataFolder("Plovera");
    RemoveUserDataFolder("Edit.Pro");
}

// ---- The Dll folder, the install folders and the host editor ----------------------

TEST(ProductFolders, DllFolderAndLibraryPaths) {
    TempFolder dir;
    std::string bin = dir.MakeFolder("inst\\bin");
    std::string probe = bin + "\\DllProbe.exe";
    auto answers = RunFolderProbe(probe, {"dllfolder", "dllpath=a.dll"});
    EXPECT_EQ(answers["dllfolder"], bin) << "no Dll folder: the exe folder";
    EXPECT_EQ(answers["dllpath=a.dll"], "a.dll") << "left to the library search";

    dir.Write("inst\\bin\\Dll\\a.dll", "x");
    dir.Write("inst\\bin\\b.dll", "x");
    dir.Write("inst\\bin\\both.dll", "beside");
    dir.Write("inst\\bin\\Dll\\both.dll", "in Dll");
    dir.MakeFolder("inst\\bin\\Dll\\folder.dll");
    answers = RunFolderProbe(probe, {"dllfolder", "dllpath=a.dll", "dllpath=b.dll", "dllpath=both.dll",
                               "dllpath=folder.dll", "dllpath=c.dll"});
    EXPECT_EQ(answers["dllfolder"], bin + "\\Dll");
    EXPECT_EQ(answers["dllpath=a.dll"], bin + "\\DLL\\a.dll");
    EXPECT_EQ(answers["dllpath=b.dll"], bin + "\\b.dll");
    EXPECT_EQ(answers["dllpath=both.dll"], bin + "\\DLL\\both.dll");
    EXPECT_EQ(answers["dllpath=folder.dll"], "folder.dll") << "a folder is no library";
    EXPECT_EQ(answers["dllpath=c.dll"], "c.dll");
}

TEST(ProductFolders, AddDllFolderToPathPrefersTheExeFolder) {
    TempFolder dir;
    std::string inst = dir.MakeFolder("inst");
    std::string bin = dir.MakeFolder("inst\\bin");
    std::string probe = bin + "\\PathProbe.exe";
    ScopedEnv path("PATH", "C:\\windows\\system32;C:\\windows");
    auto answers = RunFolderProbe(probe, {"addpath"});
    EXPECT_EQ(answers["addpath"], bin + "\\Dll;C:\\windows\\system32;C:\\windows") << "neither exists";

    dir.MakeFolder("inst\\Dll");
    answers = RunFolderProbe(probe, {"addpath"});
    EXPECT_EQ(answers["addpath"], inst + "\\Dll;C:\\windows\\system32;C:\\windows") << "the parent's";

    dir.MakeFolder("inst\\bin\\Dll");
    answers = RunFolderProbe(probe, {"addpath"});
    EXPECT_EQ(answers["addpath"], bin + "\\Dll;C:\\windows\\system32;C:\\windows") << "the exe folder's";
}

// Ruling: a PATH that would not fit stays as it was, and the call says so.
TEST(ProductFolders, AddDllFolderToPathNeverDropsPath) {
    std::string dll = GetDllFolderString(nullptr);
    {
        // Near the largest value a variable holds: with the Dll folder in
        // front it cannot fit.
        std::string huge = "C:\\keep;" + std::string(32750, 'p');
        ScopedEnv path("PATH", huge.c_str());
        ASSERT_EQ(Env("PATH").size(), huge.size());
        EXPECT_FALSE(AddDllFolderToPath());
        EXPECT_TRUE(Env("PATH") == huge) << "PATH changed, now " << Env("PATH").size() << " characters";
    }
    {
        ScopedEnv path("PATH", nullptr);
        EXPECT_TRUE(AddDllFolderToPath());
        EXPECT_EQ(Env("PATH"), dll + ";") << "a missing PATH becomes the Dll folder";
    }
    {
        ScopedEnv path("PATH", "C:\\one;C:\\two");
        EXPECT_TRUE(AddDllFolderToPath());
        EXPECT_EQ(Env("PATH"), dll + ";C:\\one;C:\\two");
    }
}

TEST(ProductFolders, CreateInstallFolders) {
    TempFolder dir;
    std::string bin = dir.MakeFolder("bin");
    dir.Write("bin\\Sys\\MachineA.mch", "A");
    dir.Write("bin\\Sys\\Machine1.mch", "1");
    dir.Write("bin\\Sys\\Demo.INI", "[demo]");
    RunFolderProbe(bin + "\\InstallProbe.exe", {"install=Demo"});
    for (const char* sub : {"Cfg", "Sys", "Data", "Machines"})
        EXPECT_TRUE(IsDirectory((bin + "\\" + sub).c_str())) << sub;
    EXPECT_EQ(TempFolder::Read(bin + "\\Machines\\MachineA.mch"), "A");
    EXPECT_EQ(TempFolder::Read(bin + "\\Machines\\Machine1.mch"), "1");
    EXPECT_EQ(TempFolder::CountEntries(bin + "\\Machines"), 2) << "missing samples are passed over";
    EXPECT_EQ(TempFolder::Read(bin + "\\Cfg\\Demo.INI"), "[demo]");

    // Machines already holds a machine; Cfg already holds the settings.
    TempFolder again;
    std::string bin2 = again.MakeFolder("bin");
    again.Write("bin\\Sys\\MachineA.mch", "A");
    again.Write("bin\\Sys\\Demo.INI", "[demo]");
    again.Write("bin\\Machines\\Own.mch", "own");
    again.Write("bin\\Cfg\\Demo.INI", "mine");
    RunFolderProbe(bin2 + "\\InstallProbe.exe", {"install=Demo", "install"});
    EXPECT_EQ(TempFolder::CountEntries(bin2 + "\\Machines"), 1);
    EXPECT_EQ(TempFolder::Read(bin2 + "\\Cfg\\Demo.INI"), "mine") << "never overwritten";
}

TEST(ProductFolders, FindHostEditorExe) {
    TempFolder dir;
    std::string bin = dir.MakeFolder("inst\\bin");
    std::string name = "HostProbe" + std::to_string(GetCurrentProcessId()) + ".exe";
    std::string probe = bin + "\\" + name;
    auto answers = RunFolderProbe(probe, {"host"});
    EXPECT_EQ(answers["host"], "<none>");

    std::string beside = dir.Write("inst\\ZUVUZEdit\\ZUVUZEdit.exe", "exe");
    answers = RunFolderProbe(probe, {"host"});
    EXPECT_EQ(answers["host"], beside);

    // The program's own App Paths entry comes first; one that names a
    // missing file is passed over.
    std::string key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + name;
    OwnedKey owned;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, owned.receive(),
                              nullptr),
              ERROR_SUCCESS);
    std::string missing = dir.Sub("nothing.exe");
    HKEY h = owned.get();
    RegSetValueExA(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(missing.c_str()),
                   static_cast<DWORD>(missing.size() + 1));
    answers = RunFolderProbe(probe, {"host"});
    EXPECT_EQ(answers["host"], beside);

    std::string registered = dir.Write("elsewhere\\Editor.exe", "exe");
    RegSetValueExA(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(registered.c_str()),
                   static_cast<DWORD>(registered.size() + 1));
    owned.reset();
    answers = RunFolderProbe(probe, {"host"});
    EXPECT_EQ(answers["host"], registered);
    RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
}

// ---- The per-application temporary folder -------------------------------------------

TEST(ProductFolders, AppTempFolderIsMadeOnce) {
    TempFolder dir;
    std::string temp = dir.MakeFolder("temp");
    std::string bin = dir.MakeFolder("bin");
    ScopedEnv tmp("TMP", temp.c_str());
    ScopedEnv tempVar("TEMP", temp.c_str());
    std::string own = temp + "\\!VESKOTEMP-EDIT";
    auto answers = RunFolderProbe(bin + "\\Edit.Pro.exe", {"apptemp", "temp", "mktemp", "apptemp=clean", "userdata"});
    EXPECT_EQ(answers["temp"], own + "|" + own) << "the base name is cut at the first dot";
    EXPECT_TRUE(IsDirectory(own.c_str()));
    std::string made = answers["mktemp"];
    EXPECT_EQ(made.compare(0, own.size() + 4, own + "\\~CC"), 0) << made;
    EXPECT_TRUE(IsPlainFile(made.c_str())) << "the second call changed nothing";
    EXPECT_EQ(answers["userdata"], ShellFolderPath(CSIDL_APPDATA) + "\\ZUVUZ 2025\\Edit.Pro")
        << "the per-user folder cuts at the last dot";
    RemoveUserDataFolder("Edit.Pro");
}

TEST(ProductFolders, AppTempFolderCleaning) {
    TempFolder dir;
    std::string temp = dir.MakeFolder("temp");
    std::string bin = dir.MakeFolder("bin");
    ScopedEnv tmp("TMP", temp.c_str());
    ScopedEnv tempVar("TEMP", temp.c_str());
    std::string old = dir.Write("temp\\!VESKOTEMP-CLEANER\\sub\\old.tmp", "old");
    ASSERT_EQ(SetReadOnlyAttribute(old.c_str(), true), 0);

    RunFolderProbe(bin + "\\Cleaner.exe", {"apptemp"});
    EXPECT_EQ(TempFolder::Read(old), "old") << "without clean the old files stay";

    RunFolderProbe(bin + "\\Cleaner.exe", {"apptemp=clean"});
    EXPECT_FALSE(TempFolder::Exists(old));
    EXPECT_TRUE(IsDirectory((temp + "\\!VESKOTEMP-CLEANER").c_str())) << "made again";

    // A file that cannot be deleted does not stop the set-up.
    std::string busy = dir.Write("temp\\!VESKOTEMP-CLEANER\\busy.tmp", "busy");
    OwnedFile held(CreateFileA(busy.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.valid());
    auto busyAnswers = RunFolderProbe(bin + "\\Cleaner.exe", {"apptemp=clean", "temp"});
    held.reset();
    std::string own = temp + "\\!VESKOTEMP-CLEANER";
    EXPECT_EQ(busyAnswers["temp"], own + "|" + own);
    EXPECT_EQ(TempFolder::Read(busy), "busy");

    auto answers = RunFolderProbe(bin + "\\Cleaner.exe", {"apptemp", "mktemp", "clean"});
    EXPECT_FALSE(answers["mktemp"].empty());
    EXPECT_FALSE(TempFolder::Exists(temp + "\\!VESKOTEMP-CLEANER")) << "the own folder goes";
    EXPECT_TRUE(IsDirectory(temp.c_str())) << "the folder above stays";
}

TEST(ProductFolders, CleanOwnTempFolderSparesOtherFolders) {
    TempFolder dir;
    std::string temp = dir.MakeFolder("temp");
    std::string keep = dir.Write("temp\\keep.txt", "keep");
    ScopedEnv tmp("TMP", temp.c_str());
    ScopedEnv tempVar("TEMP", temp.c_str());
    CleanOwnTempFolder();
    EXPECT_EQ(TempFolder::Read(keep), "keep");
    EXPECT_EQ(TempFolder::CountEntries(temp), 1) << "its probe file is taken away again";
}

// ---- Temporary files ------------------------------------------------------------

TEST(MakeTempFileName, InTheTemporaryFolder) {
    TempFolder dir;
    ScopedEnv tmp("TMP", dir.c_str());
    ScopedEnv tempVar("TEMP", dir.c_str());
    char a[1024], b[1024];
    ASSERT_EQ(MakeTempFileName(a, nullptr), a);
    ASSERT_EQ(MakeTempFileName(b, nullptr), b);
    for (const char* name : {a, b}) {
        std::string n = name;
        EXPECT_EQ(n.compare(0, dir.path().size() + 4, dir.path() + "\\~CC"), 0) << n;
        EXPECT_EQ(_stricmp(n.substr(n.size() - 4).c_str(), ".TMP"), 0) << n;
        EXPECT_TRUE(IsPlainFile(name));
        EXPECT_EQ(GetFileSize64(name), 0u);
        EXPECT_TRUE(IsOwnTempFile(name));
    }
    EXPECT_STRNE(a, b);

    char c[1024];
    ASSERT_NE(MakeTempFileName(c, "NCXLONG"), nullptr);
    EXPECT_EQ(std::string(c).compare(0, dir.path().size() + 4, dir.path() + "\\NCX"), 0) << c;
    EXPECT_FALSE(IsOwnTempFile(c));
}

TEST(MakeTempFileName, MakesAMissingTemporaryFolder) {
    TempFolder dir;
    std::string missing = dir.Sub("not\\yet");
    ScopedEnv tmp("TMP", missing.c_str());
    ScopedEnv tempVar("TEMP", missing.c_str());
    char out[1024];
    ASSERT_NE(MakeTempFileName(out, nullptr), nullptr);
    EXPECT_EQ(std::string(out).compare(0, missing.size() + 4, missing + "\\~CC"), 0) << out;
    EXPECT_TRUE(IsPlainFile(out));
}

// With an unusable temporary folder the names go to "C:\TEMPDIR" of the
// test prefix.
class TempDirFallback : public testing::Test {
protected:
    void SetUp() override {
        unusable_ = UnusedDrive() + "\\nope";
        tmp_ = std::make_unique<ScopedEnv>("TMP", unusable_.c_str());
        temp_ = std::make_unique<ScopedEnv>("TEMP", unusable_.c_str());
        char check[MAX_PATH];
        GetTempPathA(sizeof check, check);
        if (_strnicmp(check, unusable_.c_str(), unusable_.size()) != 0)
            GTEST_SKIP() << "wine does not take TMP as given: " << check;
    }
    // C:\TEMPDIR itself stays: a test in another process may be using it.
    void TearDown() override {
        for (const std::string& f : made_) DeleteFileA(f.c_str());
    }
    std::string unusable_;
    std::unique_ptr<ScopedEnv> tmp_, temp_;
    std::vector<std::string> made_;
};

TEST_F(TempDirFallback, NamesInTempDir) {
    char out[1024];
    ASSERT_EQ(MakeTempFileName(out, nullptr), out);
    made_.push_back(out);
    std::string name = out;
    ASSERT_EQ(name.size(), strlen("C:\\TEMPDIR\\~CC01A2F.TMP")) << name;
    EXPECT_EQ(name.compare(0, 14, "C:\\TEMPDIR\\~CC"), 0) << name;
    EXPECT_EQ(name.substr(19), ".TMP");
    EXPECT_EQ(strspn(name.c_str() + 14, "0123456789ABCDEF"), 5u) << name;
    EXPECT_TRUE(IsPlainFile(out));
    EXPECT_EQ(GetFileSize64(out), 0u);
    EXPECT_TRUE(IsOwnTempFile(out));

    char custom[1024];
    ASSERT_NE(MakeTempFileName(custom, "JOB"), nullptr);
    made_.push_back(custom);
    EXPECT_EQ(std::string(custom).compare(0, 14, "C:\\TEMPDIR\\JOB"), 0) << custom;
}

// Ruling: fallback names are made exclusively; one that exists is skipped
// and its file is left as it was.
TEST_F(TempDirFallback, ExistingNameIsSkipped) {
    srand(7);
    char taken[64];
    snprintf(taken, sizeof taken, "C:\\TEMPDIR\\~CC%05X.TMP", rand());
    CreateDirectoryA("C:\\TEMPDIR", nullptr);
    TempFolder::WriteFile(taken, "someone else's");
    made_.push_back(taken);

    srand(7);
    char out[1024];
    ASSERT_NE(MakeTempFileName(out, nullptr), nullptr);
    made_.push_back(out);
    EXPECT_STRNE(out, taken);
    EXPECT_EQ(TempFolder::Read(taken), "someone else's");
}

TEST(IsOwnTempFile, Cases) {
    struct Case {
        const char* path;
        bool own;
    } cases[] = {
        {"C:\\x\\~cc12.tmp", true}, {"~CC", true},   {"C:\\x\\~Cc", true},
        {"C:\\~CC\\a.tmp", false},   {"x~CC.tmp", false}, {"~C", false},
        {"", false},                 {"C:\\x\\", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsOwnTempFile(c.path), c.own) << c.path;
    EXPECT_FALSE(IsOwnTempFile(nullptr));
}

}  // namespace
