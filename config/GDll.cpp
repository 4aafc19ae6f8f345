// Libraries loaded on demand, and the folder chooser.
#include "config/GDll.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "system/ErrorMessages.h"
#include "system/MessageCatalog.h"
#include "system/PluginLoader.h"
#include "system/ProductFolders.h"
#include "text/Paths.h"
#include "text/StrBasics.h"

namespace {

// Message texts are formatted into this much; longer ones are cut.
constexpr size_t kMessageSize = 1056;

bool EndsWithDllFolder(const char* folder) {
    const size_t n = strlen(folder);
    return n >= 4 && _stricmp(folder + n - 4, "\\Dll") == 0;
}

}  // namespace

GDll::GDll(const char* libraryName, const char* programFolder, bool showErrors) {
    Set(libraryName, programFolder, showErrors);
}

GDll::~GDll() = default;

void GDll::Set(const char* libraryName, const char* programFolder, bool showErrors) {
    StrCopyN(libraryName_, libraryName != nullptr ? libraryName : "", sizeof libraryName_);
    StrCopyN(programFolder_, programFolder != nullptr ? programFolder : "", sizeof programFolder_);
    showErrors_ = showErrors;
    module_.release();
}

void GDll::SetModule(HMODULE module) {
    module_.release();  // forgotten, as Set forgets it
    module_.reset(module);
}

FARPROC GDll::GetFunction(const char* exportName) {
    char message[kMessageSize];
    if (!module_) {
        if (programFolder_[0] == '\0') {
            module_.reset(LoadModuleDll(libraryName_, nullptr));
        } else if (EndsWithDllFolder(programFolder_)) {
            // Already the "Dll" folder: the loader must not add another.
            const std::string path = std::string(programFolder_) + "\\" + libraryName_;
            module_.reset(LoadModuleDll(path.c_str(), nullptr));
        } else {
            module_.reset(LoadModuleDll(libraryName_, programFolder_));
        }
        if (!module_) {
            const DWORD error = GetLastError();
            if (showErrors_) {
                snprintf(message, sizeof message, "Could not load dll: %s (%d)", libraryName_, static_cast<int>(error));
                ShowMessageBox(nullptr, message, "Error", MB_ICONERROR | MB_TASKMODAL);
            }
            return nullptr;
        }
    }
    if (exportName == nullptr) return nullptr;
    FARPROC function = GetProcAddress(module_.get(), exportName);
    if (function == nullptr && showErrors_) {
        snprintf(message, sizeof message, "Could not find function '%s' in dll %s", exportName, libraryName_);
        const char* caption = CatalogEntry(kMsgErrorCaption);  // null while no catalog is kept
        if (caption == nullptr) caption = "Error";
        ShowMessageBox(nullptr, message, caption, MB_ICONERROR | MB_TASKMODAL);
    }
    return function;
}

bool SelectDirectoryDialog(const char* libraryFolder, char* path, unsigned char flag, HWND owner) {
    if (path == nullptr) return false;
    GDll chooser("FileDirSelector.dll", libraryFolder, true);
    auto select = reinterpret_cast<SelectDirectoryFunction>(reinterpret_cast<void*>(chooser.GetFunction("SelectDirectory")));
    if (select == nullptr) return false;
    return select(path, owner, flag, 0) == 1;
}

bool SelectDirectoryFromExeFolder(char* path) {
    if (path == nullptr) return false;
    char folder[1024];
    GetExeFolder(folder, nullptr);
    TidyPath(path);
    return SelectDirectoryDialog(folder, path, 1, nullptr);
}
