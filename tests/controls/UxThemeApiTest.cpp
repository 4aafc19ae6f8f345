/*
 * Checks that the uxtheme functions are looked up on first request and kept, and that a look-up
 * yields all five functions or none. The first test needs a process in which nothing has asked for
 * them yet. The second puts the same question to a DLL, which keeps its own state and answers
 * through exported functions. The others call LoadUxThemeApiFrom with a library name and a local
 * struct.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "controls/theme/GThemeColors.h"
#include "controls/theme/UxThemeApi.h"
#include "support/TestPrograms.h"
#include "system/Owned.h"

namespace {

TEST(UxThemeApi, LookedUpOnFirstUseNotWhileLoading) {
    // This program holds the theme, built while it loaded; the library is
    // not looked up until it is asked for.
    EXPECT_EQ(GetModuleTheme().ColorCount(), static_cast<size_t>(kThemeColorRows));
    EXPECT_FALSE(IsUxThemeApiLookedUp());
    const UxThemeApi& api = LoadUxThemeApi();
    EXPECT_TRUE(IsUxThemeApiLookedUp());
    ASSERT_NE(api.library, nullptr);
    // GetModuleHandleA loads nothing, so a matching handle shows that the library is still loaded.
    EXPECT_EQ(api.library, GetModuleHandleA("uxtheme.dll"));
    EXPECT_NE(api.OpenThemeData, nullptr);
    EXPECT_NE(api.DrawThemeBackground, nullptr);
    EXPECT_NE(api.CloseThemeData, nullptr);
    EXPECT_NE(api.DrawThemeText, nullptr);
    EXPECT_NE(api.GetThemeBackgroundContentRect, nullptr);
    // A second call returns the same struct, so a reference to it may be kept.
    EXPECT_EQ(&LoadUxThemeApi(), &api);
}

TEST(UxThemeApi, LoadingALibraryWithTheThemeLooksNothingUp) {
    OwnedModule dll(LoadLibraryA((TestBinFolder() + "\\ThemeDll.dll").c_str()));
    ASSERT_TRUE(dll);
    auto lookedUp = reinterpret_cast<bool (*)()>(
        reinterpret_cast<void*>(GetProcAddress(dll.get(), "ThemeDllUxThemeLookedUp")));
    auto load =
        reinterpret_cast<bool (*)()>(reinterpret_cast<void*>(GetProcAddress(dll.get(), "ThemeDllLoadUxTheme")));
    ASSERT_NE(lookedUp, nullptr);
    ASSERT_NE(load, nullptr);
    EXPECT_FALSE(lookedUp()) << "not at static initialisation nor at the entry point";
    EXPECT_TRUE(load()) << "all five functions";
    EXPECT_TRUE(lookedUp());
}

TEST(UxThemeApi, FourFunctionsCountAsNone) {
    const std::string path = TestBinFolder() + "\\FourThemeFunctionsDll.dll";
    UxThemeApi api;
    api.library = reinterpret_cast<HMODULE>(1);  // cleared by the look-up
    // One function short is a full failure: the pointers already found are cleared as well, so a
    // caller need test only one.
    EXPECT_FALSE(LoadUxThemeApiFrom(path.c_str(), api));
    EXPECT_EQ(api.library, nullptr);
    EXPECT_EQ(api.OpenThemeData, nullptr);
    EXPECT_EQ(api.DrawThemeText, nullptr);
    EXPECT_EQ(GetModuleHandleA(path.c_str()), nullptr) << "the incomplete library is let go";
}

TEST(UxThemeApi, MissingLibraryGivesNone) {
    UxThemeApi api;
    EXPECT_FALSE(LoadUxThemeApiFrom("NoSuchThemeLibrary.dll", api));
    EXPECT_EQ(api.library, nullptr);
    // A null name is refused in the same way as a missing library.
    EXPECT_FALSE(LoadUxThemeApiFrom(nullptr, api));
}

}  // namespace
