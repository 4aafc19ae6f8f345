// A small real file system for tests under wine: a tmpfs of a given size
// mounted on a new folder of the test's wine prefix, reached as a Windows
// path on drive Z:. Mounting needs root; without it (or where the kernel
// refuses the mount) ok() is false and error() says why.
//
// A /bin/sh script mounts it and keeps it while this process holds a file
// open with delete-on-close; when that file goes, however the process
// ends, the script unmounts the file system and removes its folder.
#pragma once

#include <windows.h>

#include <string>

#include "system/Owned.h"

class SmallDisk {
public:
    explicit SmallDisk(int kilobytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    // The mounted folder, "Z:\...", without a trailing '\'.
    const std::string& path() const { return path_; }
    std::string Sub(const std::string& name) const { return path_ + "\\" + name; }

private:
    bool Start(int kilobytes);

    bool ok_ = false;
    std::string error_;
    std::string path_;
    OwnedFile alive_;     // while held, the script keeps the file system
    std::string ready_;   // Windows path of the script's ready mark
    std::string errorFile_;
};
