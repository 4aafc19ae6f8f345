// File attributes, times, sizes, shortcuts, path forms and file kinds.
#include "system/FileAttributes.h"

#include <objbase.h>
#include <ole2.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "system/FileSystemDetail.h"
#include "system/Owned.h"
#include "system/SystemVersion.h"
#include "text/Paths.h"
#include "text/StrBasics.h"


namespace {

DWORD AttributesOf(const char* path) {
    if (path == nullptr || *path == '\0') return INVALID_FILE_ATTRIBUTES;
    return GetFileAttributesA(path);
}

bool HasAttribute(const char* path, DWORD bit) {
    DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & bit) != 0;
}

int SetAttributeBit(const char* path, DWORD bit, bool on) {
    if (path == nullptr || *path == '\0') return fsdetail::FailureOf(ERROR_FILE_NOT_FOUND);
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return fsdetail::LastFailure();
    attributes = on ? (attributes | bit) : (attributes & ~bit);
    // SetFileAttributes takes NORMAL only alone; a file left without any bit
    // is the same thing.
    if (attributes == 0) attributes = FILE_ATTRIBUTE_NORMAL;
    return SetFileAttributesChecked(path, attributes);
}

// Opened for its times and sizes only: no access rights, shared both ways.
HANDLE OpenForQuery(const char* path, DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE) {
    if (path == nullptr || *path == '\0') return INVALID_HANDLE_VALUE;
    return CreateFileA(path, 0, share, nullptr, OPEN_EXISTING, 0, nullptr);
}

uint64_t Raw(const FILETIME& ft) {
    return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

size_t ReadHead(const char* path, unsigned char* buffer, size_t size) {
    if (path == nullptr || *path == '\0') return 0;
    OwnedCFile f(fopen(path, "rb"));
    if (!f) return 0;
    return fread(buffer, 1, size, f.get());
}

// The shell link header starts with its own size, 76, little-endian.
bool HasShortcutHeader(const char* path) {
    unsigned char head[4] = {};
    return ReadHead(path, head, 4) == 4 && head[0] == 76 && head[1] == 0 && head[2] == 0 && head[3] == 0;
}

// Local time_t -> UTC FILETIME, as the file time setters need it.
bool LocalTimeToUtcFileTime(time_t t, FILETIME* utc) {
    if (t == -1) t = _time64(nullptr);
    __time64_t t64 = t;
    tm local{};
    if (_localtime64_s(&local, &t64) != 0) return false;
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(local.tm_year + 1900);
    st.wMonth = static_cast<WORD>(local.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(local.tm_wday);
    st.wDay = static_cast<WORD>(local.tm_mday);
    st.wHour = static_cast<WORD>(local.tm_hour);
    st.wMinute = static_cast<WORD>(local.tm_min);
    st.wSecond = static_cast<WORD>(local.tm_sec);
    FILETIME localFt;
    return SystemTimeToFileTime(&st, &localFt) && LocalFileTimeToFileTime(&localFt, utc);
}

enum class WhichTime { Create, Modify };

int SetFileTimeOf(const char* path, time_t t, WhichTime which) {
    if (path == nullptr || *path == '\0') return fsdetail::FailureOf(ERROR_FILE_NOT_FOUND);
    OwnedFile file(CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr));
    if (!file.valid()) {
        int first = fsdetail::LastFailure();
        if (which == WhichTime::Create) return first;
        // A folder opens only with backup semantics.
        file.reset(CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!file.valid()) return first;
    }
    FILETIME utc;
    if (!LocalTimeToUtcFileTime(t, &utc)) return 1;
    BOOL ok = which == WhichTime::Create ? SetFileTime(file.get(), &utc, nullptr, nullptr)
                                         : SetFileTime(file.get(), nullptr, nullptr, &utc);
    return ok ? 0 : fsdetail::LastFailure();
}

// Releases a COM interface pointer at the end of a scope.
template <typename T>
struct ComRef {
    T* p = nullptr;
    ~ComRef() {
        if (p != nullptr) p->Release();
    }
};

}  // namespace

// ---- Existence and attributes ----------------------------------------------

bool IsDirectory(const char* path) { return HasAttribute(path, FILE_ATTRIBUTE_DIRECTORY); }

bool IsDirectoryPath(const std::string& path) {
    struct _stat64 st;
    return _stat64(path.c_str(), &st) == 0 && IsDirectory(path.c_str());
}

bool IsPlainFile(const char* path) {
    DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FileExists(const char* path) { return IsPlainFile(path); }

bool IsExistingFile(const std::string& path) { return IsPlainFile(path.c_str()); }

bool IsReadOnlyFile(const char* path) { return HasAttribute(path, FILE_ATTRIBUTE_READONLY); }

bool HasSystemAttribute(const char* path) { return HasAttribute(path, FILE_ATTRIBUTE_SYSTEM); }

bool HasArchiveAttribute(const char* path) { return HasAttribute(path, FILE_ATTRIBUTE_ARCHIVE); }

bool IsFileInUse(const char* path) {
    if (path == nullptr || *path == '\0') return true;
    OwnedFile file(CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    return !file.valid();
}

bool IsUnreachablePath(const char* path) {
    if (path == nullptr || *path == '\0') return true;
    if (IsDirectory(path)) return false;
    std::string text = fsdetail::Tidied(path);
    size_t cut = text.rfind('\\');
    if (cut == std::string::npos) return false;
    text.resize(cut);

    size_t rootEnd;  // index of the '\' that ends the root
    if (text.size() >= 2 && text[0] == '\\' && text[1] == '\\') {
        size_t server = text.find('\\', 2);
        size_t share = server == std::string::npos ? server : text.find('\\', server + 1);
        if (share == std::string::npos) return !IsDirectory(text.c_str());
        rootEnd = share;
    } else {
        if (text.size() < 2 || !isalpha(static_cast<unsigned char>(text[0])) || text[1] != ':')
            return false;
        rootEnd = 2;
    }
    for (;;) {
        // "X:" alone is the current folder of that drive; its root tells
        // whether the drive is there.
        std::string probe = text.size() == 2 && text[1] == ':' ? text + "\\" : text;
        if (IsDirectory(probe.c_str())) return false;
        size_t slash = text.rfind('\\');
        if (slash == std::string::npos || slash < rootEnd) return true;
        text.resize(slash);
    }
}

int SetFileAttributesChecked(const char* path, DWORD attributes) {
    if (path == nullptr || *path == '\0') return fsdetail::FailureOf(ERROR_FILE_NOT_FOUND);
    return SetFileAttributesA(path, attributes) ? 0 : fsdetail::LastFailure();
}

int SetReadOnlyAttribute(const char* path, bool on) {
    return SetAttributeBit(path, FILE_ATTRIBUTE_READONLY, on);
}

int SetSystemAttribute(const char* path, bool on) {
    return SetAttributeBit(path, FILE_ATTRIBUTE_SYSTEM, on);
}

int SetArchiveAttribute(const char* path, bool on) {
    return SetAttributeBit(path, FILE_ATTRIBUTE_ARCHIVE, on);
}

// ---- Times and sizes ---------------------------------------------------------

time_t FileTimeToTime64(const FILETIME& utc) {
    FILETIME local;
    SYSTEMTIME st;
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &st)) return -1;
    if (st.wYear < 1900) return 0;
    bool inRange = st.wYear >= 1970 && st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 &&
                   st.wDay <= 31 && st.wHour <= 23 && st.wMinute <= 59 && st.wSecond <= 59;
    if (!inRange) return -1;
    tm fields{};
    fields.tm_year = st.wYear - 1900;
    fields.tm_mon = st.wMonth - 1;
    fields.tm_mday = st.wDay;
    fields.tm_hour = st.wHour;
    fields.tm_min = st.wMinute;
    fields.tm_sec = st.wSecond;
    fields.tm_isdst = -1;
    return _mktime64(&fields);  // -1 when the library cannot convert it
}

BOOL FileTimeToLocalTime(SYSTEMTIME* out, const FILETIME& utc) {
    if (out == nullptr) return FALSE;
    SYSTEMTIME st;
    if (!FileTimeToSystemTime(&utc, &st)) return FALSE;
    return SystemTimeToTzSpecificLocalTime(nullptr, &st, out);
}

time_t GetFileCreateTime(const char* path) {
    OwnedFile file(OpenForQuery(path));
    FILETIME created;
    if (!file.valid() || !GetFileTime(file.get(), &created, nullptr, nullptr)) return 0;
    time_t t = FileTimeToTime64(created);
    return t == -1 ? 0 : t;
}

time_t GetFileModifyTime(const char* path) {
    OwnedFile file(OpenForQuery(path));
    FILETIME written;
    if (!file.valid() || !GetFileTime(file.get(), nullptr, nullptr, &written)) return 0;
    time_t t = FileTimeToTime64(written);
    return t == -1 ? 0 : t;
}

uint64_t GetFileWriteTime64(const char* path) {
    OwnedFile file(OpenForQuery(path));
    return file.valid() ? GetHandleFileTime64(file.get()) : 0;
}

uint64_t GetHandleFileTime64(HANDLE file) {
    FILETIME written;
    if (file == nullptr || file == INVALID_HANDLE_VALUE) return 0;
    if (!GetFileTime(file, nullptr, nullptr, &written)) return 0;
    return Raw(written);
}

uint32_t GetFileTimeHash(const char* path) {
    OwnedFile file(OpenForQuery(path));
    FILETIME created, written;
    if (!file.valid() || !GetFileTime(file.get(), &created, nullptr, &written)) return 0;
    uint32_t hash = created.dwLowDateTime ^ created.dwHighDateTime ^ written.dwLowDateTime ^
                    written.dwHighDateTime;
    return hash & 0x7FFFFFFFu;
}

int SetFileCreateTime(const char* path, time_t t) {
    return SetFileTimeOf(path, t, WhichTime::Create);
}

int SetFileModifyTime(const char* path, time_t t) {
    return SetFileTimeOf(path, t, WhichTime::Modify);
}

DWORD GetFileLength(const char* path, DWORD* high) {
    if (high != nullptr) *high = 0;
    OwnedFile file(OpenForQuery(path, FILE_SHARE_READ));
    if (!file.valid()) return 0;
    DWORD upper = 0;
    DWORD low = GetFileSize(file.get(), &upper);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return 0;
    if (high != nullptr) *high = upper;
    return low;
}

uint64_t GetFileSize64(const char* path) {
    if (path == nullptr || *path == '\0') {
        SetLastError(static_cast<DWORD>(E_INVALIDARG));
        return 0;
    }
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return 0;
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// ---- Shortcuts and path forms ------------------------------------------------

char* GetShortcutTarget(char* out, const char* lnk, char* args) {
    out[0] = '\0';
    if (args != nullptr) args[0] = '\0';
    if (lnk == nullptr) return out;
    HRESULT ole = OleInitialize(nullptr);
    {
        ComRef<IShellLinkA> link;
        ComRef<IPersistFile> file;
        wchar_t wide[MAX_PATH];
        if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IShellLinkA, reinterpret_cast<void**>(&link.p))) &&
            SUCCEEDED(link.p->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.p))) &&
            MultiByteToWideChar(CP_ACP, 0, lnk, -1, wide, MAX_PATH) > 0 &&
            file.p->Load(wide, STGM_READ) == S_OK) {
            if (link.p->GetPath(out, 1024, nullptr, SLGP_UNCPRIORITY) != S_OK) out[0] = '\0';
            if (args != nullptr && link.p->GetArguments(args, 1024) != S_OK) args[0] = '\0';
        }
    }
    if (SUCCEEDED(ole)) OleUninitialize();
    if (out[0] == '\0') StrCopyN(out, lnk, 1024);
    return out;
}

char* ResolveShortcutTo(char* out, const char* path) {
    char work[1024];
    work[0] = '\0';
    if (path != nullptr && strchr(path, '~') != nullptr) {
        std::string tidied = fsdetail::Tidied(path);
        if (!ExpandShellPath(tidied.c_str(), work, sizeof work)) work[0] = '\0';
    }
    if (work[0] == '\0') TidyPath(StrCopyN(work, path, sizeof work));
    if (work[0] != '\0' && HasShortcutHeader(work)) {
        char target[1024];
        GetShortcutTarget(target, work, nullptr);
        memcpy(work, target, sizeof work);
    }
    memcpy(out, work, strlen(work) + 1);
    return out;
}

char* ResolveShortcut(char* path) { return ResolveShortcutTo(path, path); }

char* ResolveShortcutInPlace(char* path) {
    char target[1024];
    GetShortcutTarget(target, path, nullptr);
    memcpy(path, target, strlen(target) + 1);
    return path;
}

bool IsShortcutFile(const char* path, bool nameOnly) {
    if (path == nullptr || *path == '\0') return false;
    if (nameOnly) {
        size_t len = strlen(path);
        return len >= 5 && _stricmp(path + len - 4, ".lnk") == 0;
    }
    return HasShortcutHeader(path);
}

bool ExpandShellPath(const char* path, char* out, int size) {
    if (path == nullptr || *path == '\0' || out == nullptr || size <= 0) return false;
    int wideLen = MultiByteToWideChar(CP_THREAD_ACP, 0, path, -1, nullptr, 0);
    if (wideLen <= 0) return false;
    std::wstring wide(static_cast<size_t>(wideLen), L'\0');
    MultiByteToWideChar(CP_THREAD_ACP, 0, path, -1, wide.data(), wideLen);

    ComRef<IShellFolder> desktop;
    if (FAILED(SHGetDesktopFolder(&desktop.p))) return false;
    PIDLIST_RELATIVE items = nullptr;
    if (FAILED(desktop.p->ParseDisplayName(nullptr, nullptr, wide.data(), nullptr, &items, nullptr)))
        return false;
    char shellPath[MAX_PATH * 4] = {};
    BOOL ok = SHGetPathFromIDListA(reinterpret_cast<PCIDLIST_ABSOLUTE>(items), shellPath);
    ComRef<IMalloc> shellAlloc;
    if (SUCCEEDED(SHGetMalloc(&shellAlloc.p)))
        shellAlloc.p->Free(items);
    else
        CoTaskMemFree(items);
    size_t len = strlen(shellPath);
    if (!ok || len == 0 || len >= static_cast<size_t>(size)) return false;
    CopyTidyPath(out, shellPath);  // it fits: len < size
    return true;
}

char* GetShortPath(char* out, const char* path) {
    out[0] = '\0';
    if (path == nullptr || *path == '\0') return nullptr;
    DWORD n = GetShortPathNameA(path, out, 1025);
    if (n == 0 || n >= 1025) {
        out[0] = '\0';
        return nullptr;
    }
    return out;
}

const char* FileNameForOldOs(const char* path) {
    if (path == nullptr || IsXpOrLaterCached()) return path;
    const char* slash = strrchr(path, '\\');
    return slash ? slash + 1 : path;
}

// ---- File kinds ----------------------------------------------------------------

bool IsUnicodeTextFile(const char* path) {
    unsigned char head[4096];
    size_t n = ReadHead(path, head, sizeof head);
    if (n <= 3 || head[0] != 0xFF || head[1] != 0xFE || head[3] != 0) return false;
    for (size_t i = 2; i + 1 < n; i += 2)
        if (head[i] == 0 || head[i + 1] != 0) return false;
    return true;
}

bool CheckBinaryHeaderName(char* out, const unsigned char* header, int count) {
    out[0] = '\0';
    if (header == nullptr || count < 128) return false;
    switch (header[32]) {
    case 23: case 24: case 33: case 34: case 35: case 36: case 37: case 38: case 64: case 65:
        break;
    default:
        return false;
    }
    int zeros = 0, unprintable = 0;
    for (int i = 0; i < 80; ++i) {
        if (header[i] == 0) ++zeros;
        if (!isprint(header[i])) ++unprintable;
    }
    if (zeros + unprintable <= 20) return false;
    char name[49];
    int n = 0;
    for (; n < 48; ++n) {
        unsigned char c = header[80 + n];
        if (c < 32 || c > 127) break;
        name[n] = c == 127 ? ' ' : static_cast<char>(c);
    }
    name[n] = '\0';
    StrTrim(name);
    if (name[0] != '\0') strcpy(out, name);
    return out[0] != '\0';
}

bool ReadBinaryHeaderName(char* out, const char* path) {
    unsigned char head[4096];
    size_t n = ReadHead(path, head, sizeof head);
    return CheckBinaryHeaderName(out, head, static_cast<int>(n));
}

int GetImageTypeFromExtension(const char* path) {
    if (path == nullptr) return 0;
    char ext[33];
    GetExtensionPart(ext, path);
    bool numbered = ext[0] != '\0';
    for (const char* c = ext; *c; ++c)
        if (!isdigit(static_cast<unsigned char>(*c))) numbered = false;
    if (numbered) {
        std::string before(path, strlen(path) - strlen(ext) - 1);
        char inner[33];
        GetExtensionPart(inner, before.c_str());
        if (inner[0] != '\0') strcpy(ext, inner);
    }
    struct Kind {
        const char* ext;
        int type;
    };
    static const Kind kKinds[] = {
        {"bmp", 1}, {"dib", 1}, {"tif", 2},  {"tiff", 2},  {"jpg", 3}, {"jpeg", 3},
        {"jif", 3}, {"tga", 4}, {"targa", 4}, {"pcx", 5}, {"gif", 6},
    };
    for (const Kind& k : kKinds)
        if (_stricmp(ext, k.ext) == 0) return k.type;
    return 0;
}
