// A scratch registry key of this test process under HKEY_CURRENT_USER, with
// every root of the path-text functions redirected into it while it lives.
#pragma once

#include <windows.h>

#include <string>

#include "system/Owned.h"

class ScratchRegistry {
public:
    // Makes HKEY_CURRENT_USER\Software\DIdoviriTests\<process id>-<tick>
    // (tests run in parallel processes) and redirects the roots into it.
    ScratchRegistry();
    // Ends the redirection and deletes the key with everything below it.
    ~ScratchRegistry();
    ScratchRegistry(const ScratchRegistry&) = delete;
    ScratchRegistry& operator=(const ScratchRegistry&) = delete;

    bool ok() const { return key_.valid(); }
    HKEY key() const { return key_.get(); }
    // The key path of the scratch key below HKEY_CURRENT_USER.
    const std::string& path() const { return path_; }

    // Direct access below the scratch key, bypassing the functions under
    // test: "HKEY_CLASSES_ROOT\.nc" is the stand-in of that real key.
    bool SetString(const std::string& key, const char* name, const std::string& value);
    bool SetRaw(const std::string& key, const char* name, DWORD type, const void* data, DWORD size);
    // The string value, or "<missing>".
    std::string GetString(const std::string& key, const char* name);
    bool GetDword(const std::string& key, const char* name, DWORD& value);
    DWORD GetType(const std::string& key, const char* name);  // REG_NONE when missing
    bool KeyExists(const std::string& key);

private:
    OwnedKey key_;
    std::string path_;
};
