/*
 * Gives a test a registry key of its own under HKEY_CURRENT_USER and redirects the program's
 * registry roots to it while the object lives. The setters and getters work on paths below that
 * key, so a test can prepare values before the code under test runs and inspect them afterwards.
 * The redirection is global to the process, so only one such object should be alive at a time.
 */
#include "support/ScratchRegistry.h"

#include <cstdio>

#include "system/Registry.h"

ScratchRegistry::ScratchRegistry() {
    char name[96];
    // Process id and tick count keep test processes running side by side in separate keys.
    snprintf(name, sizeof name, "Software\\DIdoviriTests\\%lu-%lu", GetCurrentProcessId(), GetTickCount());
    path_ = name;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        key_.receive(), nullptr) != ERROR_SUCCESS)
        key_.release();  // nothing was opened
    else
        RedirectRegistryRootsForTests(key_.get());
}

ScratchRegistry::~ScratchRegistry() {
    // The roots are turned back first, so that nothing is still directed at the key when it is
    // closed and its tree deleted.
    RedirectRegistryRootsForTests(nullptr);
    if (!key_) return;
    key_.reset();
    RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str());
}

bool ScratchRegistry::SetString(const std::string& key, const char* name, const std::string& value) {
    // The size counts the terminating null, as REG_SZ data should.
    return SetRaw(key, name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
}

bool ScratchRegistry::SetRaw(const std::string& key, const char* name, DWORD type, const void* data, DWORD size) {
    OwnedKey sub;
    if (RegCreateKeyExA(key_.get(), key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, sub.receive(), nullptr) !=
        ERROR_SUCCESS)
        return false;
    return RegSetValueExA(sub.get(), name, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
}

std::string ScratchRegistry::GetString(const std::string& key, const char* name) {
    char value[4096];
    DWORD size = sizeof value - 1, type = REG_NONE;
    // RRF_NOEXPAND returns an expandable string as stored, with its %NAME% parts intact. A value
    // of another type, or one too long for the buffer, also reads as "<missing>".
    if (RegGetValueA(key_.get(), key.c_str(), name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, &type, value,
                     &size) != ERROR_SUCCESS)
        return "<missing>";
    return value;
}

bool ScratchRegistry::GetDword(const std::string& key, const char* name, DWORD& value) {
    DWORD size = sizeof value;
    return RegGetValueA(key_.get(), key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size) == ERROR_SUCCESS;
}

DWORD ScratchRegistry::GetType(const std::string& key, const char* name) {
    DWORD type = REG_NONE;
    // A value stored with type REG_NONE gives the same answer as a missing one.
    if (RegGetValueA(key_.get(), key.c_str(), name, RRF_RT_ANY, &type, nullptr, nullptr) != ERROR_SUCCESS) return REG_NONE;
    return type;
}

bool ScratchRegistry::KeyExists(const std::string& key) {
    OwnedKey sub;
    return RegOpenKeyExA(key_.get(), key.c_str(), 0, KEY_READ, sub.receive()) == ERROR_SUCCESS;
}
