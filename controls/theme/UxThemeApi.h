// The drawing functions of the system's visual-styles library
// ("UXTHEME.DLL"), for the icon buttons' themed face: all five or none.
//
// The library is loaded on first use, never while this module loads: a
// library loaded under the loader lock can deadlock the process.
#pragma once

#include <windows.h>

#include <uxtheme.h>

struct UxThemeApi {
    // The library; NULL when it is missing or lacks one of the functions,
    // and then every pointer below is NULL too. Users test this handle.
    HMODULE library = nullptr;
    HTHEME(WINAPI* OpenThemeData)(HWND, LPCWSTR) = nullptr;
    HRESULT(WINAPI* DrawThemeBackground)(HTHEME, HDC, int, int, LPCRECT, LPCRECT) = nullptr;
    HRESULT(WINAPI* CloseThemeData)(HTHEME) = nullptr;
    HRESULT(WINAPI* DrawThemeText)(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD, LPCRECT) = nullptr;
    HRESULT(WINAPI* GetThemeBackgroundContentRect)(HTHEME, HDC, int, int, LPCRECT, LPRECT) = nullptr;
};

// The process-wide functions, looked up from "UXTHEME.DLL" on the first
// call (once, also when several threads ask at once). A library that loaded
// completely stays loaded for the life of the process.
const UxThemeApi& LoadUxThemeApi();

// Whether LoadUxThemeApi has looked the library up yet in this module (so a
// test can tell that loading the module did not; under wine the library may
// be in the process anyway, as comctl32 imports it).
bool IsUxThemeApiLookedUp();

// Loads library and looks up the five functions by name into api. When one
// is missing the library is freed and api stays empty. True when all five
// were found. (LoadUxThemeApi's step; tests give it other libraries.)
bool LoadUxThemeApiFrom(const char* library, UxThemeApi& api);
