// A visual-styles library that lacks GetThemeBackgroundContentRect: the
// loader must treat it as absent and let it go again.
#include <windows.h>

extern "C" {
__declspec(dllexport) void* OpenThemeData() { return nullptr; }
__declspec(dllexport) long DrawThemeBackground() { return E_FAIL; }
__declspec(dllexport) long CloseThemeData() { return S_OK; }
__declspec(dllexport) long DrawThemeText() { return E_FAIL; }
}
