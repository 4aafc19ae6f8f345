// Runs from a test's folder, so that this folder is the exe folder:
//   StateStoreProbe load DLL      loads and unloads the library DLL
//   StateStoreProbe save          opens the state store, changes it in
//                                 deferred mode, closes it
//   StateStoreProbe held          opens the state store while
//                                 "ConfigPaths.cfg" is held open, then uses it
// and writes what it saw to probe.txt beside itself. Exit code 0 on success.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "config/GIniFile.h"
#include "config/StateStore.h"
#include "system/Owned.h"

namespace {

std::string Beside(const char* name) {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, n);
    return folder.substr(0, folder.find_last_of('\\') + 1) + name;
}

void Report(const std::string& text) {
    if (FILE* f = fopen(Beside("probe.txt").c_str(), "ab")) {
        fputs(text.c_str(), f);
        fclose(f);
    }
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && strcmp(argv[1], "load") == 0) {
        OwnedModule library(LoadLibraryA(argv[2]));
        if (!library.valid()) return 2;
        library.reset();
        return 0;
    }
    if (argc >= 2 && strcmp(argv[1], "save") == 0) {
        OpenStateStore();
        GIniFile* store = StateStore();
        if (store == nullptr) return 3;
        store->SetDeferred(true);
        store->SetValue("PROBE", "KEY", "value");
        const std::string path = store->GetPath();
        Report("path=" + path + "\nbefore close=" + (Exists(path) ? "file" : "none") + "\n");
        CloseStateStore();
        CloseStateStore();  // a second close does nothing
        Report(std::string("after close=") + (StateStore() == nullptr ? "closed" : "open") + "\n");
        return 0;
    }
    if (argc >= 2 && strcmp(argv[1], "held") == 0) {
        OwnedFile held(CreateFileA(Beside("ConfigPaths.cfg").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        if (!held.valid()) return 4;
        OpenStateStore();
        // Without the waits the file was not read: the folder made at open
        // is the one of the map without the file.
        Report(std::string("at open=") + (Exists(Beside("STATE")) ? "STATE" : "none") + "\n");
        held.reset();
        GIniFile* store = StateStore();
        if (store == nullptr) return 5;
        Report("first use=" + store->GetPath() + "\n");
        CloseStateStore();
        return 0;
    }
    return 1;
}
