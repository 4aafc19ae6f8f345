// Reading the configured key and salt of protected values from the registry.
#include "config/ConfigValueKey.h"

#include <mutex>

#include "system/ErrorNumbers.h"
#include "system/Owned.h"
#include "system/Trace.h"

namespace {

// Reads one value of an expected type; returns the registry's code.
LONG QueryValue(HKEY key, const char* name, DWORD expectedType, unsigned char* buffer, DWORD& size,
                bool& rightType) {
    DWORD type = 0;
    LONG result = RegQueryValueExA(key, name, nullptr, &type, buffer, &size);
    rightType = result == ERROR_SUCCESS && type == expectedType;
    return result;
}

struct ProcessSecrets {
    std::mutex lock;
    bool loaded = false;
    ConfigSecrets secrets;
};

ProcessSecrets& Process() {
    static ProcessSecrets process;
    return process;
}

// With the process's lock held.
void LoadDefaultOnce(ProcessSecrets& process) {
    if (process.loaded) return;
    process.loaded = true;
    int error = ReadConfigSecrets(kConfigSecretsRoot, kConfigSecretsKeyPath, process.secrets);
    if (error != 0)
        TraceLine("CONFIG: Protected values: key or salt not configured in HKEY_LOCAL_MACHINE\\%s (error %d)",
                  kConfigSecretsKeyPath, error);
}

}  // namespace

int ReadConfigSecrets(HKEY root, const char* subkey, ConfigSecrets& out) {
    out.key.clear();
    out.salt.clear();
    OwnedKey key;
    LONG result = RegOpenKeyExA(root, subkey, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, key.receive());
    if (result != ERROR_SUCCESS) return MapSystemError(result);

    int error = 0;
    unsigned char buffer[256];
    DWORD size = sizeof buffer;
    bool rightType = false;
    result = QueryValue(key.get(), "Key", REG_BINARY, buffer, size, rightType);
    if (result != ERROR_SUCCESS && result != ERROR_MORE_DATA) error = MapSystemError(result);
    else if (!rightType || size != kConfigKeySize) error = 1;
    else out.key.assign(buffer, buffer + kConfigKeySize);
    SecureZeroMemory(buffer, sizeof buffer);

    size = sizeof buffer;
    result = QueryValue(key.get(), "Salt", REG_SZ, buffer, size, rightType);
    // The stored text may or may not carry its terminator.
    while (result == ERROR_SUCCESS && size > 0 && buffer[size - 1] == '\0') --size;
    int saltError = 0;
    if (result != ERROR_SUCCESS && result != ERROR_MORE_DATA) saltError = MapSystemError(result);
    else if (!rightType || size != kConfigSaltSize) saltError = 1;
    else out.salt.assign(reinterpret_cast<const char*>(buffer), size);
    return error != 0 ? error : saltError;
}

bool GetConfigValueKey(ByteVector& key) {
    ProcessSecrets& process = Process();
    std::lock_guard<std::mutex> hold(process.lock);
    LoadDefaultOnce(process);
    key = process.secrets.key;
    return !key.empty();
}

bool GetConfigSalt(std::string& salt) {
    ProcessSecrets& process = Process();
    std::lock_guard<std::mutex> hold(process.lock);
    LoadDefaultOnce(process);
    salt = process.secrets.salt;
    return !salt.empty();
}

int LoadConfigSecrets(HKEY root, const char* subkey) {
    ConfigSecrets secrets;
    int error = ReadConfigSecrets(root, subkey, secrets);
    ProcessSecrets& process = Process();
    std::lock_guard<std::mutex> hold(process.lock);
    process.loaded = true;
    process.secrets = std::move(secrets);
    return error;
}
