// The library's entry point.
#include <windows.h>

#include "config/StateStore.h"
#include "controls/tooltip/WHtmlTip.h"
#include "platform/Afx.h"
#include "platform/AfxWnd.h"
#include "system/Trace.h"

namespace {
AFX_EXTENSION_MODULE g_module;
HMODULE g_instance = nullptr;
}  // namespace

// Runs under the loader lock: no library loads and no waits in here.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_instance = instance;
        OpenStateStore();
        if (!AfxInitExtensionModule(g_module, instance)) {
            if (TraceIsOn()) TraceLine("DLLLOAD: Could not initialize dll: %s", "DIdoviriDLL");
            CloseStateStore();
            return FALSE;
        }
        // Registered for the module's whole life, as the framework's own list expects.
        new CDynLinkLibrary(g_module);
        if (TraceIsOn()) TraceLine("DLLLOAD: Dll loaded: %s", "DIdoviriDLL");
    } else if (reason == DLL_THREAD_DETACH) {
        AfxTermThreadState();
    } else if (reason == DLL_PROCESS_DETACH) {
        if (TraceIsOn()) TraceLine("DLLLOAD: Unloading dll: %s", "DIdoviriDLL");
        // Unloaded by FreeLibrary (not at process exit): no tip window may
        // stay behind pointing into this code, and a next load registers
        // the tip's class anew.
        if (reserved == nullptr) {
            ReleaseHtmlTipsAtUnload();
            AfxTermThreadState();
        }
        AfxTermExtensionModule(g_module);
        CloseStateStore();
    }
    return TRUE;
}
