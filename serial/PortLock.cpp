// The per-port lock of the transfers.
#include "serial/PortLock.h"

#include <windows.h>

#include <cctype>
#include <cstring>
#include <string>

bool PortLock::Take(const char* portName) {
    Release();
    std::string name = portName != nullptr ? portName : "";
    if (name.rfind("\\\\.\\", 0) == 0) name.erase(0, 4);
    if (name.empty()) return true;
    // "Global\" reaches every session of the machine; a kernel object name
    // holds no backslash after it.
    std::string object = "Global\\DIdoviri-port-";
    for (const char c : name)
        object += isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(toupper(static_cast<unsigned char>(c))) : '_';
    if (object.size() >= MAX_PATH) return false;
    OwnedHandle mutex(CreateMutexA(nullptr, FALSE, object.c_str()));
    if (!mutex) return false;
    // The object existed: another transfer holds the port.
    if (GetLastError() == ERROR_ALREADY_EXISTS) return false;
    mutex_ = std::move(mutex);
    return true;
}
