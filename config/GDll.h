// A library of the system loaded only when one of its functions is first
// needed, through the plug-in loader (its DllInit gets the message catalog),
// and the folder chooser that the system shows through such a library.
#pragma once

#include <windows.h>

#include "system/Owned.h"

class GDll {
public:
    static constexpr int kMaxName = 1024;

    // Copies both texts (null counts as "", longer ones are cut to 1024
    // characters); nothing is loaded yet. programFolder names the folder
    // whose "Dll" sub-folder holds the library; a folder that already ends
    // in "\Dll" is that folder itself; "" means libraryName is a full path.
    GDll(const char* libraryName, const char* programFolder, bool showErrors);
    // Frees the loaded module.
    virtual ~GDll();
    GDll(const GDll&) = delete;
    GDll& operator=(const GDll&) = delete;

    // The export's address, or null. The first call loads the library from
    // its one full path (never through the system's search order); a failed
    // load is tried again by the next call. With show errors, a failure is
    // shown in a task-modal error box without owner: "Could not load dll:
    // %s (%d)" (name, system error) titled "Error", or "Could not find
    // function '%s' in dll %s" titled with catalog text 338 ("Error" while
    // no catalog is kept).
    FARPROC GetFunction(const char* exportName);

    // New texts and flag; the module is forgotten, not freed: it stays
    // loaded for the rest of the process.
    void Set(const char* libraryName, const char* programFolder, bool showErrors);
    // Takes module as the loaded library; the destructor frees it.
    void SetModule(HMODULE module);
    HMODULE GetModule() const { return module_.get(); }

private:
    OwnedModule module_;
    char libraryName_[kMaxName + 1];
    char programFolder_[kMaxName + 1];
    bool showErrors_ = false;
};

// The chooser library's export: path (in: the start folder; out: the chosen
// folder, at most 1024 characters), owner, flag, reserved (always 0);
// 1 when a folder was chosen.
using SelectDirectoryFunction = int (*)(char* path, HWND owner, unsigned char flag, int reserved);

// Shows the folder chooser of "FileDirSelector.dll" in libraryFolder (as
// GDll takes it, failures shown). True when a folder was chosen: path
// (1025 bytes) then holds it; otherwise its content is not to be used.
bool SelectDirectoryDialog(const char* libraryFolder, char* path, unsigned char flag, HWND owner);
// The same with the library in the exe folder's "Dll" folder, path tidied
// first, flag 1 and no owner.
bool SelectDirectoryFromExeFolder(char* path);
