#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "support/TestCatalog.h"
#include "support/TestPrograms.h"
#include "system/Owned.h"
#include "system/PluginLoader.h"
#include "system/TempFolder.h"
#include "system/Trace.h"

namespace {

template <typename Fn>
Fn Export(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

std::string ModulePath(HMODULE module) {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(module, path, MAX_PATH);
    return std::string(path, n);
}

bool IsLoaded(const std::string& path) { return GetModuleHandleA(path.c_str()) != nullptr; }

// A program folder with the test plug-in in its "Dll" sub-folder.
class Loader : public testing::Test {
protected:
    void SetUp() override {
        program = dir.MakeFolder("program");
        CreateDirectoryA((program + "\\Dll").c_str(), nullptr);
        plugin = program + "\\Dll\\PluginDll.dll";
        ASSERT_TRUE(CopyFileA((TestBinFolder() + "\\PluginDll.dll").c_str(), plugin.c_str(), FALSE));
        trace = dir.Sub("trace.txt");
        ASSERT_TRUE(TraceOpen(trace.c_str(), false));
    }
    TempFolder dir;
    std::string program, plugin, trace;
};

TEST_F(Loader, HandsTheCatalogToThePluginInTheDllFolder) {
    TestCatalog texts;
    OwnedModule module(LoadModuleDll("PluginDll.dll", program.c_str()));
    ASSERT_TRUE(module.valid()) << GetLastError();
    EXPECT_EQ(_stricmp(ModulePath(module.get()).c_str(), plugin.c_str()), 0) << ModulePath(module.get());
    EXPECT_EQ(Export<char** (*)()>(module.get(), "PluginDllCatalog")(), texts.catalog.Table());
    EXPECT_EQ(Export<int (*)()>(module.get(), "PluginDllInitCalls")(), 1);
    module.reset();
    EXPECT_FALSE(IsLoaded(plugin));
    EXPECT_EQ(TempFolder::Read(trace), "");  // nothing to report

    // Without a folder the name itself is the full path.
    module.reset(LoadModuleDll(plugin.c_str(), nullptr));
    ASSERT_TRUE(module.valid()) << GetLastError();
}

TEST_F(Loader, NeverFallsBackToTheSearchOrder) {
    TestCatalog texts;
    // The same library lies beside the test program, where the system's
    // search order would find it.
    ASSERT_TRUE(DeleteFileA(plugin.c_str()));
    SetLastError(0);
    EXPECT_EQ(LoadModuleDll("PluginDll.dll", program.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_FALSE(IsLoaded("PluginDll.dll"));
    const std::string traced = TempFolder::Read(trace);
    EXPECT_NE(traced.find("\tDLL could not be loaded: " + plugin + " ("), std::string::npos) << traced;

    struct Case {
        const char* name;
        const char* folder;
        DWORD error;
    };
    const Case cases[] = {
        {"PluginDll.dll", nullptr, ERROR_BAD_PATHNAME},          // bare name
        {"Dll\\PluginDll.dll", nullptr, ERROR_BAD_PATHNAME},     // relative path
        {"PluginDll.dll", "program", ERROR_BAD_PATHNAME},        // relative folder
        {"", nullptr, ERROR_BAD_PATHNAME},
        {nullptr, nullptr, ERROR_BAD_PATHNAME},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(LoadModuleDll(c.name, c.folder), nullptr) << (c.name ? c.name : "(null)");
        EXPECT_EQ(GetLastError(), c.error) << (c.name ? c.name : "(null)");
    }
    EXPECT_FALSE(IsLoaded("PluginDll.dll"));
}

TEST_F(Loader, RefusedCatalogUnloadsThePlugin) {
    TestCatalog texts;
    texts.catalog.Clear(776);
    EXPECT_EQ(LoadModuleDll("PluginDll.dll", program.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
    EXPECT_FALSE(IsLoaded(plugin));
    EXPECT_NE(TempFolder::Read(trace).find("\tOPEN  : Could not load dll " + plugin + "\n"), std::string::npos);
}

TEST_F(Loader, LibraryWithoutDllInitIsUnloaded) {
    TestCatalog texts;
    const std::string other = program + "\\Dll\\SlotsDll.dll";
    ASSERT_TRUE(CopyFileA((TestBinFolder() + "\\SlotsDll.dll").c_str(), other.c_str(), FALSE));
    EXPECT_EQ(LoadModuleDll("SlotsDll.dll", program.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    EXPECT_FALSE(IsLoaded(other));
    EXPECT_NE(TempFolder::Read(trace).find("\tOPEN  : Could not load dll " + other + "\n"), std::string::npos);
}

}  // namespace
