#include <gtest/gtest.h>

#include <windows.h>

#include "controls/theme/GThemeColors.h"
#include "controls/theme/UxThemeApi.h"
#include "support/TestPrograms.h"

namespace {

TEST(UxThemeApi, LookedUpOnFirstUseNotWhileLoading) {
    // This program holds the theme, built while it loaded; the library is
    // not loaded until it is asked for.
    EXPECT_EQ(GetModuleTheme().ColorCount(), static_cast<size_t>(kThemeColorRows));
    EXPECT_EQ(GetModuleHandleA("uxtheme.dll"), nullptr);
    const UxThemeApi& api = LoadUxThemeApi();
    ASSERT_NE(api.library, nullptr);
    EXPECT_EQ(api.library, GetModuleHandleA("uxtheme.dll"));
    EXPECT_NE(api.OpenThemeData, nullptr);
    EXPECT_NE(api.DrawThemeBackground, nullptr);
    EXPECT_NE(api.CloseThemeData, nullptr);
    EXPECT_NE(api.DrawThemeText, nullptr);
    EXPECT_NE(api.GetThemeBackgroundContentRect, nullptr);
    EXPECT_EQ(&LoadUxThemeApi(), &api);
}

TEST(UxThemeApi, FourFunctionsCountAsNone) {
    const std::string path = TestBinFolder() + "\\FourThemeFunctionsDll.dll";
    UxThemeApi api;
    api.library = reinterpret_cast<HMODULE>(1);  // cleared by the look-up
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
    EXPECT_FALSE(LoadUxThemeApiFrom(nullptr, api));
}

}  // namespace
