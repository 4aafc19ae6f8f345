// Failure numbers, path forms, handle owners and folder walks shared by the
// file, folder and product-folder functions.
#include "system/FileSystemDetail.h"

#include <cstring>

#include "system/ErrorNumbers.h"
#include "text/Paths.h"

namespace fsdetail {

int LastFailure() { return FailureOf(GetLastError()); }

int FailureOf(DWORD code) { return FailureNumber(static_cast<int>(code)); }

// ---- Path texts ------------------------------------------------------------

std::string Tidied(std::string path) {
    TidyPath(path.data());
    path.resize(strlen(path.c_str()));
    return path;
}

// Both parts are pieces of the path, so a buffer of its size holds them.
std::string FileNamePart(const std::string& path) {
    std::string name(path.size() + 1, '\0');
    GetFileNamePart(name.data(), path.c_str());
    name.resize(strlen(name.c_str()));
    return name;
}

std::string FolderPart(const std::string& path) {
    std::string folder(path.size() + 1, '\0');
    GetFolderPart(folder.data(), path.c_str(), false);
    folder.resize(strlen(folder.c_str()));
    return folder;
}

// ---- Folder walks -----------------------------------------------------------

FolderWalk::FolderWalk(const std::string& pattern) : pattern_(pattern) {}

bool FolderWalk::Next() {
    if (error_ != 0) return false;
    if (!started_) {
        started_ = true;
        find_.reset(FindFirstFileA(pattern_.c_str(), &data_));
        if (!find_.valid()) {
            error_ = GetLastError();
            if (error_ == 0) error_ = ERROR_GEN_FAILURE;
            return false;
        }
        return true;
    }
    if (FindNextFileA(find_.get(), &data_)) return true;
    error_ = GetLastError();
    if (error_ == 0) error_ = ERROR_NO_MORE_FILES;
    return false;
}

bool FolderWalk::IsDots() const {
    return strcmp(data_.cFileName, ".") == 0 || strcmp(data_.cFileName, "..") == 0;
}

void ClearReadOnly(const char* path) {
    if (path == nullptr || *path == '\0') return;
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0) return;
    SetFileAttributesA(path, attributes & ~FILE_ATTRIBUTE_READONLY);
}

}  // namespace fsdetail
