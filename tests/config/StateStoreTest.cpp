// The state store "State.ini": opened with its folder made when the library
// loads, saved when it unloads. A probe program copied into a fresh folder
// makes that folder the exe folder the configuration is found from.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "support/TestPrograms.h"
#include "system/Owned.h"
#include "system/TempFolder.h"

namespace {

class StateStore : public testing::Test {
protected:
    void SetUp() override {
        probe = dir.Sub("StateStoreProbe.exe");
        ASSERT_TRUE(CopyFileA((TestBinFolder() + "\\StateStoreProbe.exe").c_str(), probe.c_str(), FALSE));
    }

    // The probe's exit code, -1 when it could not be run in time.
    int Run(const std::string& arguments) {
        std::string line = "\"" + probe + "\" " + arguments;
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info = {};
        if (!CreateProcessA(probe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &startup,
                            &info))
            return -1;
        OwnedHandle process(info.hProcess), thread(info.hThread);
        DWORD code = static_cast<DWORD>(-1);
        if (WaitForSingleObject(process.get(), 60000) == WAIT_OBJECT_0) GetExitCodeProcess(process.get(), &code);
        else TerminateProcess(process.get(), 99);
        return static_cast<int>(code);
    }
    std::string Report() const { return TempFolder::Read(dir.Sub("probe.txt")); }

    TempFolder dir;
    std::string probe;
    const std::string library = TestBinFolder() + "\\DIdoviri.dll";
};

TEST_F(StateStore, LoadingTheLibraryMakesTheStateFolderUnderTheExeFolder) {
    ASSERT_EQ(Run("load \"" + library + "\""), 0);
    EXPECT_TRUE(TempFolder::Exists(dir.Sub("STATE")));
    // Nothing changed the store, so unloading wrote nothing.
    EXPECT_FALSE(TempFolder::Exists(dir.Sub("STATE\\State.ini")));
}

TEST_F(StateStore, ConfigPathsNameTheFolderMadeAtLoad) {
    struct Case {
        const char* config;
        const char* folder;  // relative to the exe folder
    };
    const Case cases[] = {
        {"STATE = %EXEDIR%\\Kept\\%PRODUCTDIR%\r\n", "Kept\\StateStoreProbe"},
        {"CFG = %ROOTDIR%\\Conf\r\n", "Conf"},           // STATE falls back to CFG
        {"ROOTDIR = %EXEDIR%\\Root\r\n", "Root\\STATE"},  // then to ROOTDIR\STATE
    };
    for (const Case& c : cases) {
        TempFolder::WriteFile(dir.Sub("ConfigPaths.cfg"), c.config);
        ASSERT_EQ(Run("load \"" + library + "\""), 0) << c.config;
        EXPECT_TRUE(TempFolder::Exists(dir.Sub(c.folder))) << c.config;
    }
    EXPECT_FALSE(TempFolder::Exists(dir.Sub("STATE")));
}

TEST_F(StateStore, ChangesAreSavedWhenTheStoreCloses) {
    ASSERT_EQ(Run("save"), 0);
    const std::string path = dir.Sub("STATE\\State.ini");
    EXPECT_EQ(Report(), "path=" + path + "\nbefore close=none\nafter close=closed\n");
    const std::string saved = TempFolder::Read(path);
    EXPECT_NE(saved.find("[PROBE]\r\nKEY             = value\r\n"), std::string::npos) << saved;
}

TEST_F(StateStore, ConfigurationHeldOpenAtLoadIsReadOnFirstUse) {
    TempFolder::WriteFile(dir.Sub("ConfigPaths.cfg"), "STATE = %EXEDIR%\\Later\r\n");
    ASSERT_EQ(Run("held"), 0);
    EXPECT_EQ(Report(), "at open=STATE\nfirst use=" + dir.Sub("Later\\State.ini") + "\n");
    EXPECT_TRUE(TempFolder::Exists(dir.Sub("Later")));
}

}  // namespace
