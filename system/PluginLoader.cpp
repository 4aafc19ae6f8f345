// The plug-in library loader.
#include "system/PluginLoader.h"

#include <cstdio>
#include <string>

#include "system/ErrorNumbers.h"
#include "system/MessageCatalog.h"
#include "system/Owned.h"
#include "system/Trace.h"
#include "text/Paths.h"

namespace {

using DllInitFn = int (*)(char**);

bool IsFullPath(const char* path) { return IsDriveSubPath(path) || IsUncSubPath(path); }

HMODULE LoadByFullPath(const char* path) {
    // No error boxes for a missing dependency; dependencies are looked for
    // in the library's own folder first.
    DWORD oldMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
    HMODULE module = LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    const DWORD error = GetLastError();
    SetThreadErrorMode(oldMode, nullptr);
    SetLastError(error);
    return module;
}

}  // namespace

HMODULE LoadModuleDll(const char* name, const char* folder) {
    if (name == nullptr || *name == '\0') {
        SetLastError(ERROR_BAD_PATHNAME);
        return nullptr;
    }
    char path[1040];
    if (folder != nullptr) snprintf(path, sizeof path, "%s\\Dll\\%s", folder, name);
    else snprintf(path, sizeof path, "%s", name);

    HMODULE module = nullptr;
    DWORD error = ERROR_BAD_PATHNAME;
    if (IsFullPath(path)) {
        module = LoadByFullPath(path);
        if (module == nullptr) error = GetLastError();
    }
    if (module == nullptr) {
        if (error == 0) error = ERROR_MOD_NOT_FOUND;  // never report success
        if (IsTraceOn())
            TraceLine("DLL could not be loaded: %s (%s)", path, FormatSystemError(static_cast<int>(error)).c_str());
        SetLastError(error);
        return nullptr;
    }

    OwnedModule owned(module);
    auto init = reinterpret_cast<DllInitFn>(reinterpret_cast<void*>(GetProcAddress(module, "DllInit")));
    error = init == nullptr ? ERROR_PROC_NOT_FOUND : (init(GetMessageCatalog()) != 0 ? ERROR_DLL_INIT_FAILED : 0);
    if (error == 0) return owned.release();
    if (IsTraceOn()) TraceLine("OPEN  : Could not load dll %s", path);
    owned.reset();
    SetLastError(error);
    return nullptr;
}
