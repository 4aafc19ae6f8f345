// Private to the file, folder and product-folder functions of system/: the
// own number of a failed call, std::string forms of a few shared path
// functions and a walk over find handles.
#pragma once

#include <windows.h>

#include <string>

#include "system/Owned.h"

namespace fsdetail {

// Own number of the failure that the last Win32 call reported. Never 0: a
// call that failed while the last error says 0 still failed (then 1).
int LastFailure();
// The same for a code taken earlier.
int FailureOf(DWORD code);

// ---- Path texts ------------------------------------------------------------

// The path functions of text/Paths.h on a std::string: TidyPath, and
// GetFileNamePart and GetFolderPart (without dirWhole).
std::string Tidied(std::string path);
std::string FileNamePart(const std::string& path);
std::string FolderPart(const std::string& path);

// ---- Folder walks -----------------------------------------------------------

// Walks the entries that match a pattern such as "C:\dir\*.*", in the
// order the file system gives them (the "." and ".." entries included).
class FolderWalk {
public:
    explicit FolderWalk(const std::string& pattern);
    FolderWalk(const FolderWalk&) = delete;
    FolderWalk& operator=(const FolderWalk&) = delete;

    // Moves to the next entry; false at the end, then error() says why.
    bool Next();
    // 0 while walking; at the end ERROR_FILE_NOT_FOUND (nothing matched),
    // ERROR_NO_MORE_FILES (all seen) or the code of a real failure.
    DWORD error() const { return error_; }

    const WIN32_FIND_DATAA& entry() const { return data_; }
    const char* name() const { return data_.cFileName; }
    bool IsDots() const;
    bool IsFolder() const { return (data_.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

private:
    std::string pattern_;
    OwnedFind find_;
    bool started_ = false;
    DWORD error_ = 0;
    WIN32_FIND_DATAA data_{};
};

// Clears FILE_ATTRIBUTE_READONLY; failures are ignored (the step that
// follows reports them).
void ClearReadOnly(const char* path);

}  // namespace fsdetail
