// Registry values by path text, DWORD values under HKEY_LOCAL_MACHINE and the
// recursive key delete.
#include "system/Registry.h"

#include <cstring>
#include <string>

#include "system/Owned.h"

namespace {

constexpr size_t kMaxPathText = 1023;
constexpr REGSAM kWriteAccess = KEY_READ | KEY_WRITE;

struct RootName {
    const char* name;
    HKEY key;
};

const RootName kRoots[] = {
    {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE}, {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
    {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},   {"HKEY_USERS", HKEY_USERS},
    {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
};

HKEY g_redirectBase = nullptr;

// A path text taken apart: the key to open from, the key path below it and
// the value name ("" for the default value).
struct ValuePath {
    HKEY root = nullptr;
    std::string key;
    std::string value;
    bool bareRoot = false;  // the text names no key below its root
};

bool SplitRegistryPath(const char* path, ValuePath& out) {
    if (path == nullptr || strlen(path) > kMaxPathText) return false;
    char sep = strchr(path, '\\') != nullptr ? '\\' : '/';
    const char* first = strchr(path, sep);
    if (first == nullptr) return false;
    const RootName* root = nullptr;
    size_t rootLength = static_cast<size_t>(first - path);
    for (const RootName& r : kRoots)
        if (strlen(r.name) == rootLength && _strnicmp(path, r.name, rootLength) == 0) root = &r;
    if (root == nullptr) return false;
    const char* last = strrchr(path, sep);
    std::string key = last > first ? std::string(first + 1, last) : std::string();
    // Registry key names may hold '/', so a slash-separated text has its
    // separators turned into real ones.
    if (sep == '/')
        for (char& c : key)
            if (c == '/') c = '\\';
    out.value = last + 1;
    out.bareRoot = key.empty();
    if (g_redirectBase != nullptr) {
        out.root = g_redirectBase;
        out.key = std::string(root->name) + (key.empty() ? "" : "\\") + key;
    } else {
        out.root = root->key;
        out.key = key;
    }
    return true;
}

// The value name for the query functions: null for the default value.
const char* ValueName(const ValuePath& path) { return path.value.empty() ? nullptr : path.value.c_str(); }

bool CreateForWriting(const ValuePath& path, OwnedKey& key) {
    return RegCreateKeyExA(path.root, path.key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, kWriteAccess, nullptr,
                           key.receive(), nullptr) == ERROR_SUCCESS;
}

bool SetDword(HKEY key, const char* valueName, DWORD value) {
    return RegSetValueExA(key, valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
           ERROR_SUCCESS;
}

// A "key path\value" text below HKEY_LOCAL_MACHINE; false without a '\'.
bool SplitMachinePath(const char* path, ValuePath& out) {
    if (path == nullptr || strchr(path, '\\') == nullptr) return false;
    return SplitRegistryPath((std::string("HKEY_LOCAL_MACHINE\\") + path).c_str(), out);
}

}  // namespace

void RedirectRegistryRootsForTests(HKEY base) { g_redirectBase = base; }

char* ReadRegistryString(const char* path, char* out, int size) {
    if (size == -1) size = 1024;
    if (out == nullptr || size <= 0) return nullptr;
    out[0] = '\0';
    ValuePath where;
    if (!SplitRegistryPath(path, where)) return nullptr;
    OwnedKey key;
    if (RegOpenKeyExA(where.root, where.key.c_str(), 0, KEY_READ, key.receive()) != ERROR_SUCCESS) return nullptr;
    DWORD type = REG_NONE;
    DWORD length = static_cast<DWORD>(size);
    LONG rc = RegQueryValueExA(key.get(), ValueName(where), nullptr, &type, reinterpret_cast<BYTE*>(out), &length);
    bool isString = type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
    if (rc != ERROR_SUCCESS || !isString) {
        out[0] = '\0';
        return nullptr;
    }
    // The stored bytes need not end in a zero: an empty value returns none at
    // all, and a value written without its terminator ends in a character.
    if (length == 0 || out[length - 1] == '\0') {
        if (length == 0) out[0] = '\0';
        return out;
    }
    if (length < static_cast<DWORD>(size)) {
        out[length] = '\0';
        return out;
    }
    out[0] = '\0';  // no room for the terminator: it does not fit
    return nullptr;
}

bool WriteRegistryString(const char* path, const char* value) {
    ValuePath where;
    if (value == nullptr || !SplitRegistryPath(path, where)) return false;
    OwnedKey key;
    if (!CreateForWriting(where, key)) return false;
    return RegSetValueExA(key.get(), ValueName(where), 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                          static_cast<DWORD>(strlen(value) + 1)) == ERROR_SUCCESS;
}

bool WriteRegistryDword(const char* path, DWORD value) {
    ValuePath where;
    if (!SplitRegistryPath(path, where)) return false;
    OwnedKey key;
    return CreateForWriting(where, key) && SetDword(key.get(), ValueName(where), value);
}

DWORD ReadRegistryDwordDefault(const char* path, DWORD defaultValue) {
    ValuePath where;
    OwnedKey key;
    if (!SplitMachinePath(path, where) || !CreateForWriting(where, key)) return defaultValue;
    DWORD type = REG_NONE;
    DWORD stored = 0;
    DWORD length = sizeof stored;
    if (RegQueryValueExA(key.get(), ValueName(where), nullptr, &type, reinterpret_cast<BYTE*>(&stored), &length) ==
            ERROR_SUCCESS &&
        type == REG_DWORD && length == sizeof stored)
        return stored;
    SetDword(key.get(), ValueName(where), defaultValue);
    return defaultValue;
}

DWORD WriteRegistryDwordPath(const char* path, DWORD value) {
    ValuePath where;
    OwnedKey key;
    if (SplitMachinePath(path, where) && CreateForWriting(where, key)) SetDword(key.get(), ValueName(where), value);
    return value;
}

bool DeleteRegistryKeyPath(const char* path) {
    ValuePath where;
    if (!SplitRegistryPath(path, where)) return false;
    if (where.bareRoot) return false;  // deleting a whole root is never meant
    LONG rc = RegDeleteTreeA(where.root, where.key.c_str());
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}
