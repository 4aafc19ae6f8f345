// A library that shows the process's help tip, loaded and unloaded by the
// tooltip tests as the plug-in would be.
#include <windows.h>

#include "controls/tooltip/WHtmlTip.h"
#include "platform/AfxWnd.h"

extern "C" {
// Shows text at x, y in the help tip; the tip's window, or null.
__declspec(dllexport) HWND HtmlTipDllShow(HWND parent, int x, int y, const char* text) {
    WHtmlTip& tip = ProcessHelpTip();
    if (!tip.Create(parent, TRUE)) return nullptr;
    tip.ShowTipAt({x, y}, text);
    return tip.GetSafeHwnd();
}
// What the library's DllMain does when FreeLibrary unloads it.
__declspec(dllexport) void HtmlTipDllUnloading() { ReleaseHtmlTipsAtUnload(); }
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason == DLL_THREAD_DETACH) AfxTermThreadState();
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        ReleaseHtmlTipsAtUnload();
        AfxTermThreadState();
    }
    return TRUE;
}
