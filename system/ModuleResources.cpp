// Raw resources of this module.
#include "system/ModuleResources.h"

#include "platform/Afx.h"

#include "system/Owned.h"

HMODULE ThisModule() { return AfxGetInstanceHandle(); }

const void* LoadResourceData(int id, const char* type, DWORD* size) {
    if (size != nullptr) *size = 0;
    HMODULE module = ThisModule();
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), type);
    if (found == nullptr) return nullptr;
    HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes != nullptr && size != nullptr) *size = SizeofResource(module, found);
    return bytes;
}

bool ExtractResourceToFile(int id, const char* type, const char* path) {
    DWORD size = 0;
    const void* bytes = LoadResourceData(id, type, &size);
    if (bytes == nullptr || path == nullptr) return false;
    OwnedFile file(CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                               nullptr));
    if (!file) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file.get(), bytes, size, &written, nullptr) && written == size;
    return file.close() && ok;
}
