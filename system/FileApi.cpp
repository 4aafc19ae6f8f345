// The process's table of file Win32 calls.
#include "system/FileApi.h"

FileApi& Files() {
    static FileApi api;
    return api;
}
