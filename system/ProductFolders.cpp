// The product's folders and the system's own temporary files.
#include "system/ProductFolders.h"

#include <windows.h>

#include <shlobj.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "system/FileAttributes.h"
#include "system/FileSystemDetail.h"
#include "system/FilesFolders.h"
#include "system/Owned.h"
#include "system/Registry.h"
#include "system/SysLog.h"
#include "text/Paths.h"
#include "text/StrBasics.h"

namespace {

const char kCompanyName[] = "ZUVUZ A/S";
constexpr int kVendorYear = 2025;
const char kOwnTempPrefix[] = "~CC";
const char kAppTempMarker[] = "!VESKOTEMP";
const char kFallbackUserData[] = "ZUVUZUserData";
const char kHostEditor[] = "ZUVUZEdit";

// Programs of the product that keep their data beside their exe.
const char* const kServerNames[] = {"Revere", "Quarnel", "PloveraServer", "Sorvath", "Keldrin"};

// The exe's full path (limit characters at most); "" when it cannot be had.
std::string ExePath(DWORD limit) {
    std::vector<char> buffer(limit + 1);
    DWORD n = GetModuleFileNameA(nullptr, buffer.data(), limit);
    if (n == 0 || n >= limit) return std::string();
    return std::string(buffer.data(), n);
}

std::string ExeFileName() { return fsdetail::FileNamePart(ExePath(4096)); }

// The temporary folder, or the exe folder when the system gives none.
std::string TempBase() {
    char temp[4097];
    DWORD n = GetTempPathA(4096, temp);
    if (n == 0 || n > 4096) return GetExeFolderString(nullptr);
    return temp;
}

// SHGetSpecialFolderPathA, looked up at run time; "" when it fails.
std::string ShellFolder(int csidl) {
    using GetFolderFn = BOOL(WINAPI*)(HWND, LPSTR, int, BOOL);
    std::string result;
    OwnedModule shell(LoadLibraryA("Shell32.DLL"));
    if (!shell) return result;
    auto fn = reinterpret_cast<GetFolderFn>(
        reinterpret_cast<void*>(GetProcAddress(shell.get(), "SHGetSpecialFolderPathA")));
    char folder[MAX_PATH * 4] = {};
    if (fn != nullptr && fn(nullptr, folder, csidl, TRUE)) result = folder;
    return result;
}

// The shell folder, or "<temp>\ZUVUZUserData" when the shell has none (also
// when it fails: an empty base would put the folder at the drive's root).
std::string ShellFolderOrFallback(int csidl) {
    std::string folder = ShellFolder(csidl);
    if (folder.empty()) folder = TempBase() + "\\" + kFallbackUserData;
    return folder;
}

// Appends "\" (unless the format starts with one) and the formatted text
// (at most 1023 characters) to path.
void AppendFormatted(std::string& path, const char* format, va_list args) {
    if (format == nullptr || *format == '\0') return;
    if (format[0] != '\\' && format[0] != '/') path += '\\';
    char sub[1024];
    int n = vsnprintf(sub, sizeof sub, format, args);
    if (n < 0) return;
    path += sub;
}

std::string CompanyFolder() {
    if (StrStrNoCase2(kCompanyName, "ZUVUZ") != nullptr) return "ZUVUZ";
    return CompanyFolderName(kCompanyName);
}

const char kRefusedInNames[] = "\\/:?*\"<>|";

}  // namespace

// ---- The exe folder --------------------------------------------------------------

char* GetExeFolder(char* out, const char* sub) {
    std::string folder = ExePath(1024);
    size_t slash = folder.rfind('\\');
    if (slash != std::string::npos) folder.resize(slash);
    if (sub != nullptr) folder += std::string("\\") + sub;
    return TidyPath(StrCopyN(out, folder.c_str(), 1024));
}

std::string GetExeFolderString(const char* sub) {
    char folder[1024];
    GetExeFolder(folder, nullptr);
    std::string result = folder;
    if (sub != nullptr && *sub != '\0') result += std::string("\\") + sub;
    return fsdetail::Tidied(result);
}

// ---- The data folders ------------------------------------------------------------

namespace {

std::string ComputeDataFolder() {
    std::string name = ExeFileName();
    for (const char* server : kServerNames)
        if (StrStrNoCase2(name.c_str(), server) != nullptr) return GetExeFolderString(nullptr);
    return GetUserDataFolder();
}

// Filled once, on first use, and kept for the life of the process.
const std::string& DataFolderCache() {
    static const std::string cache = ComputeDataFolder().substr(0, 4095);
    return cache;
}

std::string DataPath(const char* format, va_list args) {
    std::string path = DataFolderCache().substr(0, 1024);
    AppendFormatted(path, format, args);
    return fsdetail::Tidied(path);
}

}  // namespace

char* GetDataFolder(char* out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string path = DataPath(format, args);
    va_end(args);
    return StrCopyN(out, path.c_str(), 2048);
}

std::string FormatDataPath(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string path = DataPath(format, args);
    va_end(args);
    return path;
}

std::string GetUserDataFolder() {
    std::string base = ShellFolderOrFallback(CSIDL_APPDATA);

    std::string exe = ExePath(4096);
    char longForm[4096];
    if (!exe.empty() && ExpandShellPath(exe.c_str(), longForm, sizeof longForm)) exe = longForm;
    std::string exeBase = fsdetail::FileNamePart(exe);
    size_t dot = exeBase.rfind('.');
    if (dot != std::string::npos) exeBase.resize(dot);
    char trimmed[1024];
    StrCopyN(trimmed, exeBase.c_str(), sizeof trimmed);
    exeBase = StrTrim(trimmed);

    std::string company = CompanyFolder();
    std::string folder = fsdetail::Tidied(base + "\\" + company + " " + std::to_string(kVendorYear) +
                                          "\\" + exeBase);
    if (!IsDirectory(folder.c_str())) MakeDirTree(folder.c_str());
    if (!IsDirectory(folder.c_str())) {
        folder = fsdetail::Tidied(TempBase() + "\\" + kFallbackUserData + "\\" + company + "\\" + exeBase);
        MakeDirTree(folder.c_str());
    }
    return folder;
}

char* GetUserDataPath(char* out, const char* format, ...) {
    std::string path = ShellFolderOrFallback(CSIDL_PERSONAL);
    va_list args;
    va_start(args, format);
    AppendFormatted(path, format, args);
    va_end(args);
    TidyPath(StrCopyN(out, path.c_str(), 1024));
    MakeDirTree(out);
    return out;
}

std::string GetSpecialFolder() {
    std::string folder = ShellFolder(CSIDL_PERSONAL);
    return folder.empty() ? std::string("C:\\") : folder;
}

std::string CompanyFolderName(const char* name) {
    char folder[1024];
    snprintf(folder, sizeof folder, "%s", name == nullptr ? "" : name);
    StrRemoveChars(folder, kRefusedInNames);
    if (strcmp(folder, "ZUVUZ AS") == 0) return "ZUVUZ";
    return folder;
}

// ---- The Dll folder and the host editor ---------------------------------------

char* FindDllFolder(char* out) {
    std::string dll = GetExeFolderString("Dll");
    if (IsDirectoryPath(dll)) return StrCopyN(out, dll.c_str(), 1024);
    return StrCopyN(out, GetExeFolderString(nullptr).c_str(), 1024);
}

std::string GetDllFilePath(const char* name) {
    if (name == nullptr) return std::string();
    std::string exe = GetExeFolderString(nullptr);
    const std::string candidates[] = {
        fsdetail::Tidied(exe + "\\DLL\\" + name),
        fsdetail::Tidied(exe + "\\" + name),
    };
    for (const std::string& candidate : candidates)
        if (IsPlainFile(candidate.c_str())) return candidate;
    return fsdetail::Tidied(name);
}

std::string GetDllFolderString(const char* sub) {
    std::string folder = GetExeFolderString(nullptr) + "\\Dll";
    if (sub != nullptr) folder += std::string("\\") + sub;
    return fsdetail::Tidied(folder);
}

bool AddDllFolderToPath() {
    std::string exe = GetExeFolderString(nullptr);
    std::string dll = exe + "\\Dll";
    if (!IsDirectory(dll.c_str())) {
        std::string parentDll = fsdetail::FolderPart(exe) + "\\Dll";
        if (IsDirectory(parentDll.c_str())) dll = parentDll;
    }
    dll += ';';
    const DWORD kSize = 32768;  // the largest environment value and its NUL
    if (dll.size() >= kSize) return false;
    std::vector<char> value(kSize);
    memcpy(value.data(), dll.data(), dll.size());
    DWORD room = kSize - static_cast<DWORD>(dll.size());
    SetLastError(0);
    DWORD n = GetEnvironmentVariableA("PATH", value.data() + dll.size(), room);
    if (n == 0 && GetLastError() != ERROR_ENVVAR_NOT_FOUND && GetLastError() != 0) return false;
    // A PATH that does not fit stays as it is: dropping it would cut the
    // process off from the system's own libraries.
    if (n >= room) return false;
    value[dll.size() + n] = '\0';
    return SetEnvironmentVariableA("PATH", value.data()) != FALSE;
}

char* FindHostEditorExe(char* out) {
    const std::string appPaths = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
    const std::string own = ExeFileName() + "\\";
    const std::string editor = std::string(kHostEditor) + ".exe\\";
    const std::string registered[] = {
        "HKEY_CURRENT_USER\\" + appPaths + own,
        "HKEY_LOCAL_MACHINE\\" + appPaths + own,
        "HKEY_CURRENT_USER\\" + appPaths + editor,
        "HKEY_LOCAL_MACHINE\\" + appPaths + editor,
    };
    for (const std::string& key : registered) {
        char exe[1024];
        if (ReadRegistryString(key.c_str(), exe, sizeof exe) != nullptr && exe[0] != '\0' && IsPlainFile(exe))
            return StrCopyN(out, exe, 1024);
    }
    std::string beside = fsdetail::FolderPart(GetExeFolderString(nullptr)) + "\\" + kHostEditor +
                         "\\" + kHostEditor + ".exe";
    if (IsPlainFile(beside.c_str())) return StrCopyN(out, beside.c_str(), 1024);
    out[0] = '\0';
    return nullptr;
}

// ---- Install and temporary folders ----------------------------------------------

void CreateInstallFolders(const char* iniName) {
    std::string exe = GetExeFolderString(nullptr);
    if (exe.empty()) return;
    for (const char* sub : {"Cfg", "Sys", "Data", "Machines"}) MakeDirTree((exe + "\\" + sub).c_str());
    WIN32_FIND_DATAA data;
    if (!OwnedFind(FindFirstFileA((exe + "\\Machines\\*.mch").c_str(), &data))) {
        for (const char* machine : {"MachineA.mch", "MachineB.mch", "Machine1.mch", "Machine2.mch"})
            CopyFileA((exe + "\\Sys\\" + machine).c_str(), (exe + "\\Machines\\" + machine).c_str(), TRUE);
    }
    if (iniName != nullptr)
        CopyFileA((exe + "\\Sys\\" + iniName + ".INI").c_str(),
                  (exe + "\\Cfg\\" + iniName + ".INI").c_str(), TRUE);
}

void SetupAppTempFolder(bool clean) {
    char temp[4097];
    DWORD n = GetTempPathA(4096, temp);
    if (n < 2 || n > 2030) return;
    if (strstr(temp, "\\!VESKOTEMP") != nullptr) return;  // this process has its folder

    char base[1024];
    StrCopyN(base, ExeFileName().c_str(), sizeof base);
    if (char* dot = strchr(base, '.')) *dot = '\0';
    StrUpper(StrTrim(base));
    std::string folder = fsdetail::Tidied(std::string(temp) + "\\" + kAppTempMarker + "-" + base);

    MakeDirTree(folder.c_str());
    SetEnvironmentVariableA("TEMP", folder.c_str());
    SetEnvironmentVariableA("TMP", folder.c_str());
    if (clean && StrStrNoCase2(folder.c_str(), "VESKOTEMP") != nullptr) {
        int result = DeleteTree(folder.c_str(), true, true, true);
        if (result != 0) SysLog(0x101, "Start: Deleting temp files error: %d", result);
        MakeDirTree(folder.c_str());
    }
}

char* MakeTempFileName(char* out, const char* prefix) {
    if (out == nullptr) return nullptr;
    if (prefix == nullptr) prefix = kOwnTempPrefix;
    char temp[2048];
    DWORD n = GetTempPathA(sizeof temp, temp);
    // GetTempFileNameA makes the file itself, exclusively.
    if (n >= 1 && n <= 2029 && GetTempFileNameA(temp, prefix, 0, out) != 0) return out;
    n = GetTempPathA(sizeof temp, temp);
    if (n >= 1 && n <= 2029) {
        MakeDirTree(fsdetail::Tidied(temp).c_str());
        if (GetTempFileNameA(temp, prefix, 0, out) != 0) return out;
    }
    for (char drive = 'C'; drive <= 'Z'; ++drive) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            char name[1024];
            int len = snprintf(name, sizeof name, "%c:\\TEMPDIR\\%s%05X.TMP", drive, prefix, rand());
            if (len < 0 || len >= static_cast<int>(sizeof name)) continue;
            if (IsPlainFile(name)) continue;
            MakeDirTree(fsdetail::FolderPart(name).c_str());
            // CREATE_NEW: a name that another process took meanwhile is skipped.
            if (!OwnedFile(CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)))
                continue;
            strcpy(out, name);
            return out;
        }
    }
    out[0] = '\0';
    return nullptr;
}

bool IsOwnTempFile(const char* path) {
    if (path == nullptr) return false;
    const char* slash = strrchr(path, '\\');
    const char* name = slash ? slash + 1 : path;
    return _strnicmp(name, kOwnTempPrefix, 3) == 0;
}

void CleanOwnTempFolder() {
    char probe[1024];
    if (MakeTempFileName(probe, nullptr) == nullptr || !IsPlainFile(probe)) return;
    if (StrStrNoCase2(probe, "VESKOTEMP") != nullptr) {
        DeleteTree(fsdetail::FolderPart(probe).c_str(), true, true, true);
        return;
    }
    // Not the process's own folder: only the probe goes again.
    DeleteFileA(probe);
}
