// A second module of the test process with its own copy of the theme, as
// a plug-in beside the host would have.
#include <windows.h>

#include "controls/theme/GThemeColors.h"
#include "controls/theme/UxThemeApi.h"

extern "C" {
__declspec(dllexport) void* ThemeDllTheme() { return &GetModuleTheme(); }
__declspec(dllexport) int ThemeDllColor(const char* key) { return GetModuleTheme().GetColor(key); }
__declspec(dllexport) bool ThemeDllUxThemeLookedUp() { return IsUxThemeApiLookedUp(); }
__declspec(dllexport) bool ThemeDllLoadUxTheme() { return LoadUxThemeApi().library != nullptr; }
}
