// The tooltip mark-up's test library: resources only (TipResDll.rc). Its
// entry point leaves a mark in the process, so a test can tell whether the
// library was ever run rather than loaded as data.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) SetEnvironmentVariableA("TIPRESDLL_ENTRY_RAN", "1");
    return TRUE;
}
