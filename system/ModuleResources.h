// Raw resources of this module (the library, or the program this code is
// linked into): their bytes, and copies of them in files.
#pragma once

#include <windows.h>

// The module that holds this code (AfxGetInstanceHandle).
HMODULE ThisModule();

// The bytes of resource id of type (a MAKEINTRESOURCE value or a name) in
// this module, valid while the module is loaded; *size (when not NULL) gets
// their count. NULL (and size 0) when there is no such resource.
const void* LoadResourceData(int id, const char* type, DWORD* size);

// Writes the resource's bytes to path, made anew (CREATE_ALWAYS). False,
// with no file made, when the resource is missing; false also when the file
// cannot be made or written whole.
bool ExtractResourceToFile(int id, const char* type, const char* path);
