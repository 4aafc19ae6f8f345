// Configuration folders: reading and writing "ConfigPaths.cfg", the
// placeholders and overrides, and GetPath's fall-backs.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>

#include "config/GConfigPathHandler.h"
#include "system/Owned.h"
#include "system/TempFolder.h"

namespace {

using FolderMap = GConfigPathHandler::FolderMap;

std::string ExeFolder() {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    char longPath[MAX_PATH];
    const DWORD m = GetLongPathNameA(path, longPath, MAX_PATH);
    std::string full = m > 0 && m < MAX_PATH ? std::string(longPath, m) : std::string(path, n);
    return full.substr(0, full.find_last_of("\\/"));
}

// Sets an environment variable for the test's lifetime.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) { SetEnvironmentVariableA(name, value); }
    ~ScopedVariable() { SetEnvironmentVariableA(name_, nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
};

std::string Dump(const FolderMap& map) {
    std::string text;
    for (const auto& [key, value] : map) text += key + "=<" + value + ">\n";
    return text;
}

// A handler named from a program that would lie in dir ("Prog.exe").
class ConfigPaths : public testing::Test {
protected:
    void Name(FolderMap& map) { handler.InitFromExePath(map, dir.c_str(), exe.c_str()); }
    TempFolder dir;
    std::string exe = dir.Sub("Prog.exe");
    GConfigPathHandler handler;
};

// ---- Reading the file --------------------------------------------------------

TEST_F(ConfigPaths, ReadsKeysAndValuesByTheLineRules) {
    dir.Write("ConfigPaths.cfg",
              "cfg = C:\\First   # the first one\r\n"
              "CFG=C:\\Second\r\n"           // same key, later line wins
              "=C:\\NoKey\r\n"               // empty key
              "no equals sign here\n"
              "# KEY = a comment line\n"
              "  Spaced Key \t=  a=b=c \t\n"  // a second "=" stays in the value
              "EMPTY=\n"
              "tab\t=\tx\rLF=y\nnul=z" +
                  std::string(1, '\0') + "AFTER=nul\r\n");
    FolderMap map;
    ASSERT_TRUE(handler.ReadConfigFile(map, dir.c_str()));
    EXPECT_EQ(Dump(map),
              "AFTER=<nul>\n"
              "CFG=<C:\\Second>\n"
              "EMPTY=<>\n"
              "LF=<y>\n"
              "NUL=<z>\n"
              "SPACED KEY=<a=b=c>\n"
              "TAB=<x>\n");
}

TEST_F(ConfigPaths, MissingOrEmptyFileAddsNothing) {
    FolderMap map{{"KEPT", "C:\\Kept"}};
    EXPECT_FALSE(handler.ReadConfigFile(map, dir.c_str()));
    dir.Write("ConfigPaths.cfg", "");
    EXPECT_TRUE(handler.ReadConfigFile(map, dir.c_str()));
    EXPECT_EQ(Dump(map), "KEPT=<C:\\Kept>\n");
}

TEST_F(ConfigPaths, FileHeldOpenForAMomentIsReadAfterTheWaits) {
    const std::string path = dir.Write("ConfigPaths.cfg", "CFG = C:\\Held\r\n");
    OwnedFile held(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.valid());
    std::thread release([&held] {
        Sleep(20);
        held.reset();
    });
    FolderMap map;
    const bool read = handler.ReadConfigFile(map, dir.c_str());
    release.join();
    EXPECT_TRUE(read);
    EXPECT_EQ(Dump(map), "CFG=<C:\\Held>\n");
}

TEST_F(ConfigPaths, FileHeldOpenThroughAllWaitsAddsNothing) {
    const std::string path = dir.Write("ConfigPaths.cfg", "CFG = C:\\Held\r\n");
    OwnedFile held(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.valid());
    FolderMap map;
    EXPECT_FALSE(handler.ReadConfigFile(map, dir.c_str()));
    std::vector<std::string> lines{"stale"};
    EXPECT_FALSE(handler.ReadLines(path.c_str(), lines));
    EXPECT_TRUE(lines.empty());
    held.reset();
    EXPECT_TRUE(map.empty());
}

// ---- Names and placeholders ------------------------------------------------------

TEST_F(ConfigPaths, PlaceholdersExpandInTheirOrder) {
    ScopedVariable env("DVT_CONFIG_VALUE", "fromenv");
    dir.Write("ConfigPaths.cfg",
              "STATE  = %ROOTDIR%\\St\r\n"
              "LOWER  = %rootdir%\\x\r\n"  // keys match case-sensitively
              "TWICE  = %EXEDIR%;%EXEDIR%\r\n"
              "NAMES  = %VENDORDIR%\\%PRODUCTDIR%\r\n"
              "CHAIN  = %STATE%\\deeper\r\n"
              "ENV    = %DVT_CONFIG_VALUE%\\y\r\n"
              "UNSET  = %DVT_NOT_SET_ANYWHERE%\r\n");
    FolderMap map;
    Name(map);
    const std::string exeDir = dir.path();
    EXPECT_EQ(map["ROOTDIR"], exeDir);
    EXPECT_EQ(map["STATE"], exeDir + "\\St");
    EXPECT_EQ(map["LOWER"], "%rootdir%\\x");
    // Only the first %EXEDIR% is ours; the second is left to the environment.
    EXPECT_EQ(map["TWICE"], exeDir + ";%EXEDIR%");
    EXPECT_EQ(map["NAMES"], "ZUVUZ\\Prog25");
    EXPECT_EQ(map["CHAIN"], exeDir + "\\St\\deeper");
    EXPECT_EQ(map["ENV"], "fromenv\\y");
    EXPECT_EQ(map["UNSET"], "%DVT_NOT_SET_ANYWHERE%");
}

TEST_F(ConfigPaths, SelfReferenceEndsAsTheLast1024Characters) {
    dir.Write("ConfigPaths.cfg", "SELF = x%SELF%\r\nA = %B%a\r\nB = %A%b\r\n");
    FolderMap map;
    Name(map);
    EXPECT_EQ(map["SELF"], std::string(1018, 'x') + "%SELF%");
    EXPECT_EQ(map["A"].size(), 1024u);
    EXPECT_EQ(map["B"].size(), 1024u);
}

TEST_F(ConfigPaths, NamesFromTheRunningProgram) {
    const std::string exeDir = ExeFolder();
    EXPECT_EQ(handler.ExeFolder(), exeDir);
    EXPECT_EQ(handler.ProductFolderName(), "config_tests");
    EXPECT_EQ(handler.VendorFolderName(), "ZUVUZ 2025");
    EXPECT_EQ(Dump(handler.Map()), "ROOTDIR=<" + exeDir + ">\n");
}

TEST_F(ConfigPaths, OverridesReplaceTheNamesUnlessEmpty) {
    struct Case {
        const char* vendor;  // null: unset
        const char* product;
        const char* expectedVendor;
        const char* expectedProduct;
    };
    const Case cases[] = {
        {nullptr, nullptr, "ZUVUZ 2025", "config_tests"},
        {"Vend", nullptr, "Vend", "config_tests"},
        {nullptr, "Prod", "ZUVUZ 2025", "Prod"},
        {"Vend", "Prod", "Vend", "Prod"},
        {"", "", "ZUVUZ 2025", "config_tests"},  // empty: the default stays
    };
    for (const Case& c : cases) {
        SetEnvironmentVariableA("ZUVUZ_OVERRIDE_VENDORDIR", c.vendor);
        SetEnvironmentVariableA("ZUVUZ_OVERRIDE_PRODUCTDIR", c.product);
        GConfigPathHandler named;
        EXPECT_EQ(named.VendorFolderName(), c.expectedVendor) << (c.vendor ? c.vendor : "(unset)");
        EXPECT_EQ(named.ProductFolderName(), c.expectedProduct) << (c.product ? c.product : "(unset)");
        EXPECT_EQ(GConfigPathHandler::GetOverride(0), c.vendor ? c.vendor : "");
        EXPECT_EQ(GConfigPathHandler::GetOverride(1), c.product ? c.product : "");
    }
    SetEnvironmentVariableA("ZUVUZ_OVERRIDE_VENDORDIR", nullptr);
    SetEnvironmentVariableA("ZUVUZ_OVERRIDE_PRODUCTDIR", nullptr);
    EXPECT_EQ(GConfigPathHandler::GetOverride(2), "");
}

TEST_F(ConfigPaths, OverridesApplyToTheSecondWayOfNamingToo) {
    ScopedVariable vendor("ZUVUZ_OVERRIDE_VENDORDIR", "Vend");
    dir.Write("ConfigPaths.cfg", "NAMES = %VENDORDIR%\\%PRODUCTDIR%\r\n");
    FolderMap map;
    Name(map);
    EXPECT_EQ(map["NAMES"], "Vend\\Prog25");
}

TEST_F(ConfigPaths, VersionRenamesProductAndExeFolderForOneExpansion) {
    FolderMap map;
    Name(map);  // product "Prog25", exe folder dir (not ending in 25)
    const std::string parent = dir.path().substr(0, dir.path().rfind('\\'));
    struct Case {
        int version;
        const char* product;
        std::string exeFolder;
    };
    const Case cases[] = {
        {25, "Prog25", parent + "\\ZUVUZEdit25"},
        {7, "ZUVUZEdit7", parent + "\\ZUVUZEdit7"},
        {-1, "Prog25", dir.path()},
    };
    for (const Case& c : cases) {
        FolderMap values{{"P", "%PRODUCTDIR%"}, {"E", "%EXEDIR%"}};
        handler.ExpandAll(values, c.version);
        EXPECT_EQ(values["P"], c.product) << c.version;
        EXPECT_EQ(values["E"], c.exeFolder) << c.version;
    }
    EXPECT_EQ(handler.ProductFolderName(), "Prog25");
    EXPECT_EQ(handler.ExeFolder(), dir.path());
}

TEST_F(ConfigPaths, ReadAndExpandAddsToAMapAndExpandsIt) {
    dir.Write("ConfigPaths.cfg", "CFG = %ROOTDIR%\\Cfg\r\nP = %PRODUCTDIR%\r\n");
    FolderMap map;
    Name(map);
    FolderMap other{{"ROOTDIR", "C:\\Other"}};
    EXPECT_TRUE(handler.ReadAndExpand(other, dir.c_str(), 7));
    EXPECT_EQ(Dump(other), "CFG=<C:\\Other\\Cfg>\nP=<ZUVUZEdit7>\nROOTDIR=<C:\\Other>\n");
    EXPECT_FALSE(handler.ReadAndExpand(other, dir.Sub("none").c_str(), -1));
}

TEST(ConfigPathReplace, FirstOccurrenceInEveryValue) {
    FolderMap map{{"A", "%T%-%T%"}, {"B", "none"}, {"C", std::string(1030, 'y') + "%T%"}};
    EXPECT_TRUE(GConfigPathHandler::ReplaceInValues(map, "%T%", "t"));
    EXPECT_EQ(map["A"], "t-%T%");
    EXPECT_EQ(map["B"], "none");
    EXPECT_EQ(map["C"], std::string(1023, 'y') + "t");  // the end is kept
    EXPECT_FALSE(GConfigPathHandler::ReplaceInValues(map, "%Q%", "q"));
}

// ---- GetPath ---------------------------------------------------------------------

TEST_F(ConfigPaths, GetPathFallsBack) {
    struct Case {
        FolderMap map;
        const char* key;
        const char* file;
        std::string expected;
    };
    const std::string exeDir = handler.ExeFolder();
    const Case cases[] = {
        // STATE missing: CFG's folder.
        {{{"ROOTDIR", "C:\\Root"}, {"CFG", "C:\\Cfg\\"}}, "state", "State.ini", "C:\\Cfg\\State.ini"},
        {{{"ROOTDIR", "C:\\Root"}, {"CFG", "C:\\Cfg"}, {"STATE", "C:\\St"}}, "State", "State.ini", "C:\\St\\State.ini"},
        // Unknown keys: ROOTDIR's value and the key in upper case.
        {{{"ROOTDIR", "C:\\Root"}}, "MiXed", "f.txt", "C:\\Root\\MIXED\\f.txt"},
        {{{"ROOTDIR", "C:\\Root"}}, "MiXed", "", "C:\\Root\\MIXED"},
        {{{"ROOTDIR", "C:\\Root"}}, "MiXed", nullptr, "C:\\Root\\MIXED"},
        {{{"ROOTDIR", "C:\\Root"}}, "state", "State.ini", "C:\\Root\\STATE\\State.ini"},
        // Without ROOTDIR: the exe folder.
        {{}, "cfg", "a.cfg", exeDir + "\\CFG\\a.cfg"},
        // Folders come back tidied.
        {{{"DATA", "C:/Data//Sub\\"}}, "data", "x", "C:\\Data\\Sub\\x"},
        // An empty folder gets no file name.
        {{{"BLANK", ""}}, "BLANK", "x", ""},
    };
    for (const Case& c : cases) {
        handler.Map() = c.map;
        EXPECT_EQ(handler.GetPathString(c.key, c.file, false), c.expected) << c.key << " " << Dump(c.map);
        EXPECT_STREQ(handler.GetPath(c.key, c.file, false), c.expected.c_str()) << c.key;
    }
}

TEST_F(ConfigPaths, GetPathMakesTheFolderWhenAsked) {
    handler.Map() = {{"DEEP", dir.Sub("a\\b\\c")}};
    EXPECT_EQ(handler.GetPathString("deep", "f.ini", false), dir.Sub("a\\b\\c\\f.ini"));
    EXPECT_FALSE(TempFolder::Exists(dir.Sub("a")));
    EXPECT_EQ(handler.GetPathString("deep", "f.ini", true), dir.Sub("a\\b\\c\\f.ini"));
    EXPECT_TRUE(TempFolder::Exists(dir.Sub("a\\b\\c")));
}

TEST_F(ConfigPaths, CreateKeyFolder) {
    dir.Write("file.txt", "x");
    handler.Map() = {{"PCT", dir.Sub("%UNEXPANDED%")}, {"NEW", dir.Sub("new\\sub")}, {"BAD", dir.Sub("file.txt\\sub")}};
    EXPECT_EQ(handler.CreateKeyFolder("pct"), 1);
    EXPECT_EQ(TempFolder::CountEntries(dir.path()), 1);
    EXPECT_EQ(handler.CreateKeyFolder("new"), 0);
    EXPECT_TRUE(TempFolder::Exists(dir.Sub("new\\sub")));
    EXPECT_EQ(handler.CreateKeyFolder("new"), 0);  // already there
    EXPECT_EQ(handler.CreateKeyFolder("bad"), 2);
}

TEST(ConfigPathInstance, WithoutAFileStateLiesUnderTheExeFolder) {
    GConfigPathHandler& instance = GConfigPathHandler::Instance();
    EXPECT_EQ(&instance, &GConfigPathHandler::Instance());
    EXPECT_EQ(instance.GetPathString("STATE", "State.ini", false), ExeFolder() + "\\STATE\\State.ini");
}

// ---- Writing the file ------------------------------------------------------------

const char kHeader[] =
    "#########################################################################\r\n"
    "# This file is used to set the path to configuration directories.\r\n"
    "# See ConfigPath-sample.cfg for more information.\r\n"
    "#########################################################################\r\n"
    "\r\n";

TEST_F(ConfigPaths, WritesTheHeaderAndOneLinePerKey) {
    ASSERT_EQ(sizeof kHeader - 1, 270u);
    const std::string empty = dir.Sub("empty.cfg");
    EXPECT_TRUE(GConfigPathHandler::WriteConfigFile({}, empty.c_str()));
    EXPECT_EQ(TempFolder::Read(empty), kHeader);

    const std::string path = dir.Sub("ConfigPaths.cfg");
    const FolderMap map{{"CFG", " C:\\Cfg "}, {"STATE", "%CFG%\\St"}, {"X", ""}};
    EXPECT_TRUE(GConfigPathHandler::WriteConfigFile(map, path.c_str()));
    EXPECT_EQ(TempFolder::Read(path), std::string(kHeader) +
                                          "CFG = C:\\Cfg\r\n"
                                          "STATE = %CFG%\\St\r\n"
                                          "X = \r\n");
    // What is written reads back as it was (trimmed).
    FolderMap back;
    EXPECT_TRUE(handler.ReadConfigFile(back, dir.c_str()));
    EXPECT_EQ(Dump(back), "CFG=<C:\\Cfg>\nSTATE=<%CFG%\\St>\nX=<>\n");
}

TEST_F(ConfigPaths, WriteFailsWhenTheFileCannotBeCreated) {
    EXPECT_FALSE(GConfigPathHandler::WriteConfigFile({{"A", "b"}}, dir.Sub("missing\\ConfigPaths.cfg").c_str()));
    EXPECT_FALSE(GConfigPathHandler::WriteConfigFile({{"A", "b"}}, ""));
}

// ---- Trimming --------------------------------------------------------------------

TEST(ConfigPathTrim, BlanksTabsAndLineEnds) {
    struct Case {
        const char* text;
        const char* both;
        const char* left;
        const char* right;
    };
    const Case cases[] = {
        {" \t a b \r\n", "a b", "a b \r\n", " \t a b"},
        {"x", "x", "x", "x"},
        {" \r\n\t ", "", "", ""},
        {"", "", "", ""},
        {"\va\v", "\va\v", "\va\v", "\va\v"},  // only the four characters
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GConfigPathHandler::TrimWs(c.text), c.both) << c.text;
        EXPECT_EQ(GConfigPathHandler::TrimLeftWs(c.text), c.left) << c.text;
        EXPECT_EQ(GConfigPathHandler::TrimRightWs(c.text), c.right) << c.text;
    }
    EXPECT_STREQ(GConfigPathHandler::GetEmptyText(), "");
}

}  // namespace
