// Whole files and folder trees.
#include "system/FilesFolders.h"

#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "system/ErrorNumbers.h"
#include "system/FileAttributes.h"
#include "system/FileSystemDetail.h"
#include "system/Owned.h"
#include "system/ProductFolders.h"
#include "text/Lists.h"
#include "text/StrBasics.h"

using fsdetail::FailureOf;
using fsdetail::FolderWalk;
using fsdetail::LastFailure;

namespace {

// Sub-folders whose path is longer are not descended into by the searches.
constexpr size_t kSearchPathLimit = 256;

std::string Join(const std::string& folder, const char* name) { return folder + "\\" + name; }

bool IsEmpty(const char* text) { return text == nullptr || *text == '\0'; }

bool EndsWithNoCase(const std::string& text, const char* suffix) {
    const size_t n = strlen(suffix);
    return n <= text.size() && EqualNoCase(std::string_view(text).substr(text.size() - n), suffix);
}

// ---- Deleting ----------------------------------------------------------------

UINT FileSystemCodePage() { return AreFileApisANSI() ? CP_ACP : CP_OEMCP; }

std::wstring WideOf(const std::string& text) {
    int n = MultiByteToWideChar(FileSystemCodePage(), 0, text.c_str(), -1, nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(FileSystemCodePage(), 0, text.c_str(), -1, wide.data(), n);
    wide.resize(static_cast<size_t>(n - 1));
    return wide;
}

// The tree is walked in UTF-16, so names that the code page cannot spell
// are deleted too.
int DeleteTreeWide(const std::wstring& folder, bool deleteFiles, bool recurse, bool force) {
    if (folder.size() > 255) return kNotAFolder;
    {
        WIN32_FIND_DATAW data;
        OwnedFind find(FindFirstFileW((folder + L"\\*").c_str(), &data));
        if (!find.valid()) {
            DWORD error = GetLastError();
            if (error != ERROR_FILE_NOT_FOUND) return FailureOf(error);
        } else {
            do {
                if (wcscmp(data.cFileName, L".") == 0 || wcscmp(data.cFileName, L"..") == 0) continue;
                std::wstring entry = folder + L"\\" + data.cFileName;
                bool folderEntry = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
                bool link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
                if (folderEntry && !link) {
                    if (!recurse) continue;
                    int result = DeleteTreeWide(entry, deleteFiles, true, force);
                    if (result != 0) return result;
                    continue;
                }
                // A file, or a link: the link goes, what it points at stays.
                if (!deleteFiles) return kFolderNotEmpty;
                if (force && (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
                    SetFileAttributesW(entry.c_str(),
                                       data.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
                BOOL ok = folderEntry ? RemoveDirectoryW(entry.c_str()) : DeleteFileW(entry.c_str());
                if (!ok) return LastFailure();
            } while (FindNextFileW(find.get(), &data));
            DWORD error = GetLastError();
            if (error != ERROR_NO_MORE_FILES) return FailureOf(error);
        }
    }
    return RemoveDirectoryW(folder.c_str()) ? 0 : LastFailure();
}

// ---- Moving --------------------------------------------------------------------

// True when both paths name one file (two spellings of the same path).
bool SameFile(const char* a, const char* b) {
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    OwnedFile fa(CreateFileA(a, 0, share, nullptr, OPEN_EXISTING, 0, nullptr));
    OwnedFile fb(CreateFileA(b, 0, share, nullptr, OPEN_EXISTING, 0, nullptr));
    BY_HANDLE_FILE_INFORMATION ia, ib;
    if (!fa.valid() || !fb.valid() || !GetFileInformationByHandle(fa.get(), &ia) ||
        !GetFileInformationByHandle(fb.get(), &ib))
        return false;
    return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

// The rename replaces the target in one step, so a failure never leaves
// the target missing; write-through so that it is on disk when we return.
constexpr DWORD kReplaceFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;

// Copies source next to target under a fresh "~CC" name, then renames that
// over target. The source stays. False with the target untouched.
bool CopyThenReplace(const char* source, const char* target) {
    const std::string folder = fsdetail::FolderPart(target);
    char temp[MAX_PATH + 1];
    // GetTempFileNameA makes the file itself (CREATE_NEW), so the name is ours.
    if (GetTempFileNameA(folder.empty() ? "." : folder.c_str(), "~CC", 0, temp) == 0) return false;
    if (CopyFileA(source, temp, FALSE) && MoveFileExA(temp, target, kReplaceFlags)) return true;
    DWORD error = GetLastError();
    DeleteFileA(temp);
    SetLastError(error);
    return false;
}

// ---- Comparing -------------------------------------------------------------------

// The bytes of one file range after the white-space filters of
// CompareFileRanges, one at a time.
class RangeReader {
public:
    RangeReader(FILE* f, long long start, long long end, bool trimEnd, bool ignoreLineEnds,
                bool ignoreBlanks)
        : f_(f), offset_(start), end_(end), trimEnd_(trimEnd), ignoreLineEnds_(ignoreLineEnds),
          ignoreBlanks_(ignoreBlanks) {
        if (start != 0 && _fseeki64(f, start, SEEK_SET) != 0) failed_ = true;
    }

    // The next byte, or -1 at the end of the range (or on a read error).
    int Next() {
        for (;;) {
            if (pendingPos_ < pending_.size()) return static_cast<unsigned char>(pending_[pendingPos_++]);
            int c;
            if (peek_ >= 0) {
                c = peek_;
                peek_ = -1;
            } else {
                c = Raw();
            }
            if (c < 0) return -1;
            if (c == '\r' || c == '\n') {
                if (ignoreLineEnds_) continue;
                if (!trimEnd_) return c;
                // Line ends count only when something follows them.
                pending_.assign(1, static_cast<char>(c));
                pendingPos_ = 0;
                int d = Raw();
                while (d == '\r' || d == '\n') {
                    pending_.push_back(static_cast<char>(d));
                    d = Raw();
                }
                if (d < 0) {
                    pending_.clear();
                    return -1;
                }
                peek_ = d;
                continue;
            }
            if (ignoreBlanks_ && isspace(c)) continue;
            return c;
        }
    }

    bool failed() const { return failed_; }

private:
    int Raw() {
        if (pos_ < count_) return buffer_[pos_++];
        if (done_ || failed_) return -1;
        size_t want = sizeof buffer_;
        if (end_ > 0) {
            if (offset_ >= end_) {
                done_ = true;
                return -1;
            }
            if (static_cast<long long>(want) > end_ - offset_) want = static_cast<size_t>(end_ - offset_);
        }
        count_ = fread(buffer_, 1, want, f_);
        pos_ = 0;
        offset_ += static_cast<long long>(count_);
        if (count_ == 0) {
            if (ferror(f_)) failed_ = true;
            done_ = true;
            return -1;
        }
        return buffer_[pos_++];
    }

    FILE* f_;
    long long offset_;
    long long end_;  // 0: the end of the file
    bool trimEnd_, ignoreLineEnds_, ignoreBlanks_;
    unsigned char buffer_[4096];
    size_t count_ = 0, pos_ = 0;
    bool done_ = false, failed_ = false;
    std::string pending_;
    size_t pendingPos_ = 0;
    int peek_ = -1;
};

}  // namespace

// ---- Making and deleting -----------------------------------------------------

int MakeDirTree(const char* path) {
    if (IsEmpty(path)) return kCannotMake;
    std::string p(path);
    size_t rootEnd;  // where the root ends: its closing '\' or the text's end
    bool isRoot;
    if (isalpha(static_cast<unsigned char>(p[0])) && p.size() >= 2 && p[1] == ':') {
        rootEnd = 2;
        isRoot = p.size() == 2 || (p.size() == 3 && p[2] == '\\');
    } else if (p.size() > 2 && p[0] == '\\' && p[1] == '\\') {
        size_t server = p.find('\\', 2);
        if (server == std::string::npos || server == 2) return kCannotMake;
        size_t share = p.find('\\', server + 1);
        if (share == server + 1 || server + 1 >= p.size()) return kCannotMake;
        rootEnd = share == std::string::npos ? p.size() : share;
        isRoot = share == std::string::npos;
    } else {
        return kCannotMake;
    }
    if (isRoot) return GetFileAttributesA(p.c_str()) != INVALID_FILE_ATTRIBUTES ? 0 : LastFailure();

    DWORD attributes = GetFileAttributesA(p.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : kCannotMake;
    DWORD error = GetLastError();
    if (error >= 1300 && error <= 1400) return FailureOf(error);

    size_t slash = p.rfind('\\');
    if (slash == std::string::npos) return kInvalidName;
    if (slash != rootEnd) {
        int parent = MakeDirTree(p.substr(0, slash).c_str());
        if (parent != 0) return parent;
    }
    return CreateDirectoryA(p.c_str(), nullptr) ? 0 : LastFailure();
}

int MakeDirs(const char* path) { return MakeDirTree(path); }

int DeleteTree(const char* folder, bool deleteFiles, bool recurse, bool force) {
    if (folder == nullptr) return 0;
    if (strlen(folder) > 255) return kNotAFolder;
    std::string tidied = fsdetail::Tidied(folder);
    if (tidied.empty()) return 0;
    DWORD attributes = GetFileAttributesA(tidied.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD error = GetLastError();
        return (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) ? 0 : FailureOf(error);
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return kNotAFolder;
    return DeleteTreeWide(WideOf(tidied), deleteFiles, recurse, force);
}

int DeleteFileForce(const char* path) {
    if (IsEmpty(path)) return 0;
    fsdetail::ClearReadOnly(path);
    return DeleteFileA(path) ? 0 : LastFailure();
}

// ---- Copying, moving, joining --------------------------------------------------

int CopyFileForce(const char* source, const char* target) {
    if (IsEmpty(source)) return kFileNotFound;
    if (IsEmpty(target)) return kInvalidName;
    fsdetail::ClearReadOnly(target);
    if (CopyFileA(source, target, FALSE)) return 0;
    std::string folder = fsdetail::FolderPart(target);
    if (!folder.empty()) MakeDirTree(folder.c_str());
    if (CopyFileA(source, target, FALSE)) return 0;
    DWORD error = GetLastError();
    if (_stricmp(source, target) == 0) return 0;
    return FailureOf(error);
}

int MoveFileReplace(const char* source, const char* target) {
    if (IsEmpty(source) || !IsPlainFile(source)) return kFileNotFound;
    if (IsEmpty(target)) return kInvalidName;
    if (_stricmp(source, target) == 0) return 0;

    const DWORD sourceAttributes = GetFileAttributesA(source);
    const DWORD targetAttributes = GetFileAttributesA(target);
    fsdetail::ClearReadOnly(target);
    fsdetail::ClearReadOnly(source);

    if (MoveFileExA(source, target, kReplaceFlags)) return 0;
    DWORD error = GetLastError();
    std::string folder = fsdetail::FolderPart(target);
    if (!folder.empty() && !IsDirectory(folder.c_str()) && MakeDirTree(folder.c_str()) == 0) {
        if (MoveFileExA(source, target, kReplaceFlags)) return 0;
        error = GetLastError();
    }
    // Two spellings of one file ("dir\x" and "dir\.\X"): nothing to move.
    if (SameFile(source, target)) {
        if (sourceAttributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesA(source, sourceAttributes);
        return 0;
    }
    // Another volume, or a source that may be read but not renamed: it is
    // copied and stays as it was.
    bool copied = CopyThenReplace(source, target);
    if (sourceAttributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesA(source, sourceAttributes);
    if (copied) return 0;
    if (targetAttributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesA(target, targetAttributes);
    return FailureOf(error);
}

namespace {

// Copies the rest of in to out in blocks; limit (or -1) bounds the count so
// that a file joined to itself cannot grow without end. 0, or 5 on a short
// write or a read error.
int CopyStream(FILE* in, FILE* out, size_t blockSize, long long limit) {
    std::vector<char> block(blockSize);
    while (limit != 0) {
        size_t want = blockSize;
        if (limit > 0 && static_cast<long long>(want) > limit) want = static_cast<size_t>(limit);
        size_t n = fread(block.data(), 1, want, in);
        if (n == 0) break;
        if (fwrite(block.data(), 1, n, out) != n) return 5;
        if (limit > 0) limit -= static_cast<long long>(n);
    }
    return ferror(in) ? 5 : 0;
}

long long StreamSize(FILE* f) {
    if (_fseeki64(f, 0, SEEK_END) != 0) return -1;
    long long size = _ftelli64(f);
    _fseeki64(f, 0, SEEK_SET);
    return size;
}

}  // namespace

int JoinFiles(const char* a, const char* b, bool prepend) {
    if (IsEmpty(a) || IsEmpty(b)) return 3;
    if (!prepend) {
        OwnedCFile in(fopen(b, "rb"));
        if (in.get() == nullptr) return 3;
        long long size = StreamSize(in.get());
        OwnedCFile out(fopen(a, "ab"));
        if (out.get() == nullptr) return 3;
        int result = CopyStream(in.get(), out.get(), 4096, size);
        if (!out.close() && result == 0) result = 5;
        return result;
    }
    char temp[1024];
    if (MakeTempFileName(temp, nullptr) == nullptr) return 3;
    int result = 0;
    {
        OwnedCFile out(fopen(temp, "wb"));
        OwnedCFile first(out.get() ? fopen(a, "rb") : nullptr);
        OwnedCFile second(first.get() ? fopen(b, "rb") : nullptr);
        if (second.get() == nullptr) result = 3;
        if (result == 0) result = CopyStream(first.get(), out.get(), 16384, -1);
        if (result == 0) result = CopyStream(second.get(), out.get(), 16384, -1);
        if (!out.close() && result == 0) result = 5;
    }
    if (result == 0) result = MoveFileReplace(temp, b);
    // a and b are unchanged on every failure, so the partial join goes.
    if (result != 0) DeleteFileA(temp);
    return result;
}

int CopyFolderTree(const char* target, const char* source, bool keepExisting, bool createTarget,
                   bool clearReadOnly, bool recurse) {
    if (IsEmpty(target) || IsEmpty(source)) return kPathNotFound;
    if (createTarget) {
        std::string tidied = fsdetail::Tidied(target);
        if (!IsDirectory(tidied.c_str())) {
            int made = MakeDirTree(tidied.c_str());
            if (made != 0) return made;
        }
    }
    int copied = 0;
    FolderWalk walk(Join(source, "*.*"));
    while (walk.Next()) {
        if (walk.IsDots()) continue;
        std::string from = Join(source, walk.name());
        std::string to = Join(target, walk.name());
        if (walk.IsFolder()) {
            if (!recurse) continue;
            // A failure below is a failure of the whole copy; the files
            // copied below are not counted.
            int below = CopyFolderTree(to.c_str(), from.c_str(), keepExisting, createTarget,
                                       clearReadOnly, true);
            if (below > 0) return below;
            continue;
        }
        if (keepExisting) {
            if (!CopyFileA(from.c_str(), to.c_str(), TRUE)) {
                DWORD error = GetLastError();
                if (error == ERROR_FILE_EXISTS) continue;
                return FailureOf(error);
            }
        } else {
            int result = CopyFileForce(from.c_str(), to.c_str());
            if (result != 0) return result;
        }
        if (clearReadOnly) fsdetail::ClearReadOnly(to.c_str());
        ++copied;
    }
    if (walk.error() != ERROR_NO_MORE_FILES && walk.error() != ERROR_FILE_NOT_FOUND)
        return FailureOf(walk.error());
    return -copied;
}

int CopyFolderFiles(const char* target, const char* source, bool keepExisting, bool createTarget,
                    bool clearReadOnly, bool recurse) {
    return CopyFolderTree(target, source, keepExisting, createTarget, clearReadOnly, recurse);
}

int MoveFolderFiles(const char* target, const char* source, bool move) {
    if (IsEmpty(target) || IsEmpty(source)) return kPathNotFound;
    if (move && toupper(static_cast<unsigned char>(target[0])) ==
                    toupper(static_cast<unsigned char>(source[0])) &&
        target[1] == ':') {
        return MoveFileA(source, target) ? 0 : LastFailure();
    }
    if (!IsDirectory(target)) {
        int made = MakeDirTree(target);
        if (made != 0) return made;
    }
    int firstFailure = 0;
    FolderWalk walk(Join(source, "*.*"));
    while (walk.Next()) {
        if (walk.IsDots()) continue;
        std::string entry = fsdetail::Tidied(Join(source, walk.name()));
        std::string to = Join(target, fsdetail::FileNamePart(entry).c_str());
        int result;
        if (walk.IsFolder()) {
            result = MoveFolderFiles(to.c_str(), entry.c_str(), move);
        } else {
            BOOL ok = move ? MoveFileA(entry.c_str(), to.c_str())
                           : CopyFileA(entry.c_str(), to.c_str(), FALSE);
            result = ok ? 0 : LastFailure();
        }
        if (result != 0 && firstFailure == 0) firstFailure = result;
    }
    if (walk.error() != ERROR_NO_MORE_FILES && walk.error() != ERROR_FILE_NOT_FOUND &&
        firstFailure == 0)
        firstFailure = FailureOf(walk.error());
    // Only what was emptied goes: a file that could not be moved stays.
    if (move) DeleteTree(source, false, true, false);
    return firstFailure;
}

// ---- Finding ---------------------------------------------------------------------

int FindFolderInTree(char* out, const char* folder, const char* name, bool recurse, int depth) {
    if (out == nullptr) return kPathNotFound;
    out[0] = '\0';
    if (IsEmpty(folder) || depth < 0) return kPathNotFound;
    std::string wanted = IsEmpty(name) ? std::string(folder) : Join(folder, name);
    {
        FolderWalk lookup(wanted);
        if (lookup.Next()) {
            if (!lookup.IsFolder() || wanted.size() >= 1024) return kPathNotFound;
            StrCopyN(out, wanted.c_str(), 1024);
            return 0;
        }
        if (lookup.error() != ERROR_FILE_NOT_FOUND) return FailureOf(lookup.error());
    }
    if (!recurse) return kPathNotFound;
    FolderWalk walk(Join(folder, "*.*"));
    while (walk.Next()) {
        if (walk.IsDots() || !walk.IsFolder()) continue;
        std::string sub = Join(folder, walk.name());
        // A cut path would name another folder; such deep ones are left out.
        if (sub.size() > kSearchPathLimit) continue;
        int result = FindFolderInTree(out, sub.c_str(), name, true, depth - 1);
        if (result != kPathNotFound) return result;
    }
    DWORD error = walk.error();
    if (error != ERROR_PATH_NOT_FOUND && error != ERROR_NO_MORE_FILES && error != ERROR_FILE_NOT_FOUND)
        return FailureOf(error);
    return kPathNotFound;
}

int SearchFolderForFile(char* out, const char* name, const char* folder, bool recurse,
                        const char* suffix, int depth, const char* wildcards,
                        const std::atomic<int>* abort, bool wantFolders) {
    if (out == nullptr) return kPathNotFound;
    out[0] = '\0';
    if (IsEmpty(name) || IsEmpty(folder)) return kPathNotFound;
    if (depth < 0 || (abort != nullptr && abort->load() != 0)) return kFileNotFound;

    std::string here = fsdetail::Tidied(folder);
    bool searchHere = suffix == nullptr ||
                      (here.size() > strlen(suffix) && EndsWithNoCase(here, suffix));
    if (searchHere) {
        FolderWalk walk(Join(here, name));
        while (walk.Next()) {
            if (walk.IsDots() || walk.IsFolder() != wantFolders) continue;
            std::string found = Join(here, walk.name());
            if (found.size() >= 1024) continue;
            if (wildcards != nullptr && !MatchWildcardList(found.c_str(), wildcards))
                continue;
            StrCopyN(out, found.c_str(), 1024);
            return 0;
        }
        DWORD error = walk.error();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_NO_MORE_FILES) return FailureOf(error);
    }
    if (!recurse) return kFileNotFound;

    FolderWalk walk(Join(here, "*.*"));
    while (walk.Next()) {
        if (walk.IsDots() || !walk.IsFolder()) continue;
        std::string sub = Join(here, walk.name());
        if (sub.size() > kSearchPathLimit) continue;
        if (!IsEmpty(suffix) && !EndsWithNoCase(sub, suffix)) continue;
        int result = SearchFolderForFile(out, name, sub.c_str(), true, suffix, depth - 1, wildcards,
                                         abort, wantFolders);
        // A folder that denies access is passed by.
        if (result != kFileNotFound && result != kPathNotFound && result != kAccessDenied) return result;
    }
    DWORD error = walk.error();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_NO_MORE_FILES) return FailureOf(error);
    return kFileNotFound;
}

// ---- Measuring -------------------------------------------------------------------

uint64_t GetFolderSize(const char* folder) {
    if (IsEmpty(folder)) return 0;
    uint64_t total = 0;
    FolderWalk walk(Join(folder, "*"));
    while (walk.Next()) {
        if (walk.IsDots()) continue;
        std::string entry = Join(folder, walk.name());
        if (walk.IsFolder()) {
            total += GetFolderSize(entry.c_str());
            continue;
        }
        OwnedFile file(CreateFileA(entry.c_str(), 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        if (!file.valid()) continue;
        DWORD high = 0;
        DWORD low = GetFileSize(file.get(), &high);
        if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) continue;
        total += (static_cast<uint64_t>(high) << 32) | low;
    }
    return total;
}

bool IsFolderTreeEmpty(const char* folder, bool flag) {
    if (IsEmpty(folder)) return true;
    std::string tidied = fsdetail::Tidied(folder);
    FolderWalk walk(Join(tidied, "*"));
    while (walk.Next()) {
        if (walk.IsDots()) continue;
        if (!walk.IsFolder()) return false;
        if (!IsFolderTreeEmpty(Join(tidied, walk.name()).c_str(), flag)) return false;
    }
    return true;
}

bool GetDiskFreeSpace64(const char* root, uint64_t* out) {
    if (out == nullptr) return false;
    using FreeSpaceEx = BOOL(WINAPI*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    auto freeSpaceEx = kernel ? reinterpret_cast<FreeSpaceEx>(
                                    reinterpret_cast<void*>(GetProcAddress(kernel, "GetDiskFreeSpaceExA")))
                              : nullptr;
    if (freeSpaceEx != nullptr) {
        ULARGE_INTEGER available, total, totalFree;
        if (freeSpaceEx(root, &available, &total, &totalFree)) {
            *out = totalFree.QuadPart;
            return true;
        }
    }
    DWORD sectorsPerCluster, bytesPerSector, freeClusters, clusters;
    if (!GetDiskFreeSpaceA(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters))
        return false;
    *out = static_cast<uint64_t>(sectorsPerCluster) * bytesPerSector * freeClusters;
    return true;
}

// ---- Testing files -----------------------------------------------------------------

int TestFileCreatable(const char* path, bool createFolder) {
    if (IsEmpty(path)) return kCannotMake;
    std::string folder = fsdetail::FolderPart(path);
    bool folderWasMissing = false;
    if (!folder.empty() && !IsDirectory(folder.c_str())) {
        if (createFolder) {
            int made = MakeDirTree(folder.c_str());
            if (made != 0) return made;
        }
        folderWasMissing = true;
    }
    if (IsPlainFile(path)) return 0;
    // CREATE_NEW: a file that another process makes meanwhile is never
    // opened, truncated or deleted here.
    bool created = false;
    bool exists = false;
    {
        OwnedFile file(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        created = file.valid();
        exists = !created && GetLastError() == ERROR_FILE_EXISTS;
    }
    if (created) DeleteFileA(path);
    if (folderWasMissing && createFolder) DeleteTree(folder.c_str(), false, false, false);
    return created || exists ? 0 : kCannotMake;
}

bool TestFileWritable(const char* path) {
    if (IsEmpty(path)) return false;
    {
        OwnedFile file(CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        if (file.valid()) return true;
    }
    if (IsPlainFile(path)) return false;  // locked or protected
    std::string folder = fsdetail::FolderPart(path);
    if (!folder.empty()) MakeDirTree(folder.c_str());
    bool madeHere;
    {
        OwnedFile file(CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr));
        if (!file.valid()) return false;
        // Only a file made by this call is taken away again.
        madeHere = GetLastError() != ERROR_ALREADY_EXISTS;
    }
    if (madeHere) {
        DWORD high = 0;
        if (GetFileLength(path, &high) == 0 && high == 0) DeleteFileForce(path);
    }
    return true;
}

bool FilesIdentical(const char* a, const char* b) {
    if (IsEmpty(a) || IsEmpty(b) || _stricmp(a, b) == 0) return false;
    DWORD highA = 0, highB = 0;
    if (GetFileLength(a, &highA) != GetFileLength(b, &highB) || highA != highB) return false;
    OwnedCFile fa(fopen(a, "rb"));
    OwnedCFile fb(fopen(b, "rb"));
    if (fa.get() == nullptr || fb.get() == nullptr) return false;
    std::vector<char> ba(16384), bb(16384);
    for (;;) {
        size_t na = fread(ba.data(), 1, ba.size(), fa.get());
        size_t nb = fread(bb.data(), 1, bb.size(), fb.get());
        if (na != nb || memcmp(ba.data(), bb.data(), na) != 0) return false;
        if (ferror(fa.get()) || ferror(fb.get())) return false;
        if (na < ba.size()) return true;
    }
}

bool CompareFileRanges(const char* a, const char* b, bool trimEnd, bool ignoreLineEnds,
                       bool ignoreBlanks, const int* startA, const int* endA, const int* startB,
                       const int* endB) {
    if (IsEmpty(a) || IsEmpty(b)) return false;
    OwnedCFile fa(fopen(a, "rb"));
    OwnedCFile fb(fopen(b, "rb"));
    if (fa.get() == nullptr || fb.get() == nullptr) return false;
    RangeReader ra(fa.get(), startA ? *startA : 0, endA ? *endA : 0, trimEnd, ignoreLineEnds, ignoreBlanks);
    RangeReader rb(fb.get(), startB ? *startB : 0, endB ? *endB : 0, trimEnd, ignoreLineEnds, ignoreBlanks);
    for (;;) {
        int ca = ra.Next();
        int cb = rb.Next();
        if (ra.failed() || rb.failed()) return false;
        if (ca != cb) return false;
        if (ca < 0) return true;
    }
}

bool FileContainsText(const char* path, const char* text, bool ignoreCase, bool textOnly) {
    if (IsEmpty(path) || IsEmpty(text)) return false;
    OwnedFile file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid()) return false;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size)) return false;
    const size_t kMaxBlock = 1048576;
    size_t work = size.QuadPart > static_cast<LONGLONG>(kMaxBlock) ? kMaxBlock
                                                                    : static_cast<size_t>(size.QuadPart);
    std::string wanted(text, strnlen(text, 4095));
    const size_t len = wanted.size();
    if (work < len) return false;
    if (ignoreCase)
        for (char& c : wanted) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));

    auto fold = [ignoreCase](unsigned char c) {
        return ignoreCase ? static_cast<unsigned char>(toupper(c)) : c;
    };
    auto nonText = [](unsigned char c) { return c > 0x80 || (c < 0x20 && c != '\r' && c != '\n'); };

    std::vector<unsigned char> buffer(work + len);
    size_t held = 0;
    long long nonTextCount = 0;
    bool found = false;
    bool first = true;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer.data() + held, static_cast<DWORD>(work), &got, nullptr)) return false;
        held += got;
        for (size_t pos = 0; pos + len <= held; ++pos) {
            size_t k = 0;
            for (; k < len; ++k) {
                unsigned char c = buffer[pos + k];
                if (textOnly && nonText(c)) ++nonTextCount;
                if (static_cast<char>(fold(c)) != wanted[k]) break;
            }
            if (k == len) {
                found = true;
                if (!textOnly) break;  // the whole block counts only for the text test
            }
        }
        if (first && textOnly && held > 16) {
            if (memcmp(buffer.data() + 6, "JFIF", 4) == 0) nonTextCount += 10000;
            if (memcmp(buffer.data() + 1, "PNG", 3) == 0) return false;
        }
        first = false;
        if (textOnly && (nonTextCount > 3000 || nonTextCount > static_cast<long long>(held / 2))) return false;
        if (found) return true;
        if (got < work) return false;
        memmove(buffer.data(), buffer.data() + held - len, len);
        held = len;
    }
}
