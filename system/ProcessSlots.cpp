// Per-process slots on named page-file mappings.
#include "system/ProcessSlots.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "system/Owned.h"

namespace {

constexpr DWORD kSlotSize = 8;

// "Local\" keeps the name out of other sessions; the process id keeps it out
// of the other processes of this one.
bool SlotMappingName(char* out, size_t size, const char* name) {
    if (name == nullptr) return false;
    char full[256];
    const int n = snprintf(full, sizeof full, "%s%lu", name, GetCurrentProcessId());
    if (n < 0 || n >= static_cast<int>(sizeof full)) return false;
    return snprintf(out, size, "Local\\%s", full) < static_cast<int>(size);
}

HANDLE OpenSlotMapping(const char* name) {
    char mapping[300];
    if (!SlotMappingName(mapping, sizeof mapping, name)) return nullptr;
    // Creates the mapping zero-filled when nobody made it yet, else opens it.
    return CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSlotSize,
                              mapping);
}

}  // namespace

bool SetProcessSlot(const char* name, void* value) {
    OwnedHandle mapping(OpenSlotMapping(name));
    if (!mapping) return false;
    void* view = MapViewOfFile(mapping.get(), FILE_MAP_ALL_ACCESS, 0, 0, kSlotSize);
    if (view == nullptr) return false;
    memcpy(view, &value, sizeof value);
    // Neither view nor handle is closed: the slot must outlive this call for
    // as long as the process runs, and a later Set simply maps once more.
    mapping.release();
    return true;
}

void* GetProcessSlot(const char* name) {
    OwnedHandle mapping(OpenSlotMapping(name));
    if (!mapping) return nullptr;
    void* value = nullptr;
    OwnedView view(MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, kSlotSize));
    if (view) memcpy(&value, view.get(), sizeof value);
    return value;
}

int GetProcessSlotInt(const char* name) {
    const int* value = static_cast<const int*>(GetProcessSlot(name));
    return value != nullptr ? *value : 0;
}
