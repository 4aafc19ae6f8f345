// The interface of the dialog library that WEditFilename browses through:
// "SelectDirectory" (as the folder chooser's, GDll.h) and "SelectFiles"
// with the record below. The record's layout is ours; a chooser library
// built for it fills the out fields.
#pragma once

#include <cstdint>

struct SelectFilesRecord {
    uint32_t size = sizeof(SelectFilesRecord);  // the caller's record size
    char folder[1025] = "";                     // in: start folder; out: the chosen files' folder
    char fileName[1025] = "";                   // in: start file name
    const char* defaultExtension = nullptr;     // without the dot
    const char* title = nullptr;
    intptr_t owner = 0;  // the owner window (as a number)
    int32_t multiple = 0;  // 0: one file
    // Out: the chosen names, each ended by a NUL, an empty name last. The
    // chooser allocates the list; it is given back only through freeFiles,
    // which the chooser sets with it (never freed by the caller's own
    // allocator: the library may have another heap).
    char* files = nullptr;
    void (*freeFiles)(char* files) = nullptr;
};

// 1 when files were chosen.
using SelectFilesFunction = int (*)(SelectFilesRecord* record);
