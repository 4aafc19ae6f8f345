// The serial port list of the port page: user ports, registered ports and
// the test-open of every port.
#include "PROTOCOLS/DIdoviri/GSerialPortList.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "config/GIniFile.h"
#include "serial/CommApi.h"
#include "system/Owned.h"
#include "system/SystemVersion.h"
#include "system/Trace.h"
#include "text/Lists.h"
#include "text/TextSearch.h"

namespace {

const char kSection[] = "SERIALPORTS";
const char kSerialComm[] = "HARDWARE\\DEVICEMAP\\SERIALCOMM";
// Ends in a backslash because EnumPort appends the device's "driver" text directly.
const char kClassKey[] = "System\\CurrentControlSet\\Services\\Class\\";
// The values of one list key family are read from 0 to 9, stopping at the
// first empty one.
const int kListKeys = 10;

// A registry value whole, in a buffer of its real size (asked for first, and
// again when it grew in between). Strings come back without any terminator
// of their own; StringOf ends them.
bool ReadValue(HKEY key, const char* name, std::string& out, DWORD* type = nullptr) {
    // Four rounds at most: a value that keeps growing between the two queries makes the read fail
    // instead of looping on.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD size = 0, kind = REG_NONE;
        if (RegQueryValueExA(key, name, nullptr, &kind, nullptr, &size) != ERROR_SUCCESS) return false;
        out.assign(size, '\0');
        DWORD got = size;
        LONG rc = RegQueryValueExA(key, name, nullptr, &kind, reinterpret_cast<BYTE*>(out.data()), &got);
        if (rc == ERROR_MORE_DATA) continue;
        if (rc != ERROR_SUCCESS) return false;
        // The value may also have shrunk since its size was asked for; without this cut the zero
        // filling would stay in the result as data.
        out.resize(got < size ? got : size);
        if (type) *type = kind;
        return true;
    }
    return false;
}

// The text of string data: up to its first NUL, or all of it when the
// writer stored none.
std::string StringOf(const std::string& data) { return data.substr(0, data.find('\0')); }

bool ReadString(HKEY key, const char* name, std::string& out) {
    std::string data;
    if (!ReadValue(key, name, data)) return false;
    out = StringOf(data);
    return true;
}

// target must hold kPortNameMax + 1 bytes. strncpy writes no terminator when text has 32 or more
// characters, so the last byte is set by hand.
void CopyCut(char* target, const char* text) {
    strncpy(target, text, kPortNameMax);
    target[kPortNameMax] = '\0';
}

// The values USER0... or PORTLIST0..., each after a comma, up to the first
// empty one. Read whole: ten values of any length never overrun anything.
std::string JoinListKeys(GIniFile& settings, const char* format) {
    // USER0 "COM1", USER1 "COM3,COM4" and an empty USER2 give ",COM1,COM3,COM4"; a USER3 behind
    // the gap is not read.
    std::string joined;
    for (int i = 0; i < kListKeys; ++i) {
        char key[32];
        snprintf(key, sizeof key, format, i);
        const std::string value = settings.GetValue(kSection, key, "");
        if (value.empty()) break;
        joined += ',';
        joined += value;
    }
    return joined;
}

std::string Upper(std::string text) {
    // toupper takes only unsigned char values or EOF, so a negative char has to be cast first.
    for (char& c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

void GSerialPortListElement::SetName(const char* text) { CopyCut(name, text ? text : ""); }

// The list keeps ownership. Use the returned pointer before the next Sort, which swaps contents
// between elements, or RemoveDuplicates, which may free it.
GSerialPortListElement* GSerialPortList::AppendNamed(const char* name) {
    GSerialPortListElement* element = Append();
    element->SetName(name);
    return element;
}

// Adds to whatever the list already holds, so callers empty it first. Sorting has to come before
// RemoveDuplicates, which compares neighbours only.
int GSerialPortList::Build(GIniFile& generalSettings) {
    const std::string users = JoinListKeys(generalSettings, "USER%d");
    char item[kPortNameMax + 1];
    for (const char* rest = users.c_str(); rest != nullptr;) {
        rest = GetNextToken(item, rest, sizeof item);
        // Empty items, as two commas in a row can give, would otherwise become ports without a
        // name.
        if (item[0] != '\0') AppendNamed(item)->userEntry = true;
    }
    AppendRegisteredPorts();
    Sort();
    RemoveDuplicates();
    // Set even when no port was found: the flag tells that the list was built, not that it has
    // entries.
    built_ = 1;
    MarkListed(generalSettings);
    return GetCount();
}

void GSerialPortList::MarkListed(GIniFile& generalSettings) {
    std::string text;
    // White space goes everywhere, also inside an item: "com1, COM 3" ends as the items COM1 and
    // COM3. Element names are only put in upper case, so a name with a blank in it matches
    // nothing.
    for (char c : JoinListKeys(generalSettings, "PORTLIST%d"))
        if (!isspace(static_cast<unsigned char>(c))) text += c;
    text = Upper(text);
    std::set<std::string> items;
    // The end of the text closes the last item like a comma; start then becomes size + 1 and ends
    // the loop. Empty text passes once and adds nothing.
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) items.insert(text.substr(start, end - start));
        start = end + 1;
    }
    for (int i = 0; i < GetCount(); ++i) {
        GSerialPortListElement* element = GetAt(i);
        element->listed = items.count(Upper(element->name)) != 0;
    }
}

void GSerialPortList::AppendRegisteredPorts() {
    // Only the EnumPort branch fills driver, settings and keyPath. Ports from AppendSerialComm
    // keep the defaults, which RemoveDuplicates reads as no settings and no driver.
    if (GetOsVersionCode(nullptr) & 0x200)
        AppendSerialComm();
    else
        EnumPort("ENUM");
}

// The port names are the data of the values; the value names are read only because the enumeration
// delivers them.
void GSerialPortList::AppendSerialComm() {
    OwnedKey key;
    if (RegOpenKeyExA(root_, kSerialComm, 0, KEY_READ, key.receive()) != ERROR_SUCCESS) return;
    DWORD maxName = 0, maxData = 0;
    if (RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &maxName, &maxData,
                         nullptr, nullptr) != ERROR_SUCCESS)
        return;
    // The sizes the key reports, plus room for the name's terminator; grown
    // when a value changed since (or the 8-bit name is longer than counted).
    std::vector<char> name(maxName + 1);
    std::vector<BYTE> data(maxData + 1);
    int retries = 0;
    // index moves on only after a successful read, so a round with grown buffers asks for the same
    // value again.
    for (DWORD index = 0;;) {
        // Both sizes are set anew each round, because the call overwrites them with the lengths it
        // used.
        DWORD nameSize = static_cast<DWORD>(name.size());
        DWORD dataSize = static_cast<DWORD>(data.size());
        DWORD type = REG_NONE;
        LONG rc = RegEnumValueA(key.get(), index, name.data(), &nameSize, nullptr, &type, data.data(), &dataSize);
        // Up to eight doublings for one value. After that the error falls through to the break
        // below, and the ports found so far stay in the list.
        if (rc == ERROR_MORE_DATA && retries++ < 8) {
            name.resize(name.size() * 2);
            data.resize(data.size() * 2);
            continue;
        }
        if (rc != ERROR_SUCCESS) break;
        retries = 0;
        ++index;
        // Skipping is possible here because index has already advanced.
        if (type != REG_SZ || dataSize == 0) continue;
        const std::string text = StringOf(std::string(reinterpret_cast<const char*>(data.data()), dataSize));
        if (!text.empty()) AppendNamed(text.c_str());
    }
}

void GSerialPortList::EnumPort(const char* keyPath) {
    {
        OwnedKey key;
        // A key that cannot be opened ends only its own branch; the caller's loop goes on with the
        // next subkey.
        if (RegOpenKeyExA(root_, keyPath, 0, KEY_READ, key.receive()) != ERROR_SUCCESS) return;
        char sub[1024];
        for (DWORD index = 0;; ++index) {
            DWORD size = sizeof sub;
            if (RegEnumKeyExA(key.get(), index, sub, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            sub[size < sizeof sub ? size : sizeof sub - 1] = '\0';
            EnumPort((std::string(keyPath) + "\\" + sub).c_str());
        }
    }

    OwnedKey device;
    if (RegOpenKeyExA(root_, keyPath, 0, KEY_READ, device.receive()) != ERROR_SUCCESS) return;
    std::string deviceClass;
    if (!ReadString(device.get(), "class", deviceClass) || _stricmp(deviceClass.c_str(), "ports") != 0) return;
    TraceLine("ENUMPORT: Found port reg entry %s", keyPath);

    std::string driver;
    if (!ReadString(device.get(), "driver", driver)) {
        TraceLine("ENUMPORT: Driver entry not found %s", keyPath);
        return;
    }
    OwnedKey classKey;
    // A driver text "Ports\0000" leads to System\CurrentControlSet\Services\Class\Ports\0000.
    if (RegOpenKeyExA(root_, (kClassKey + driver).c_str(), 0, KEY_READ, classKey.receive()) != ERROR_SUCCESS) return;
    std::string subClass;
    // Read as raw bytes, not as text: the first byte must be the number 1, so the character '1'
    // (49) does not pass.
    if (!ReadValue(classKey.get(), "PortSubClass", subClass) || subClass.empty() || subClass[0] != 1) return;

    // A device without a name would be an empty line in the port box.
    std::string portName;
    if (!ReadString(device.get(), "PORTNAME", portName) || portName.empty()) return;
    GSerialPortListElement* element = AppendNamed(portName.c_str());
    std::string portDriver;
    // Without a PortDriver value the name stays empty, which counts against this entry in
    // RemoveDuplicates.
    if (ReadString(classKey.get(), "PortDriver", portDriver)) CopyCut(element->driver, portDriver.c_str());
    std::string settings;
    // Data shorter than four bytes leaves settings at -1; of longer data only the first four bytes
    // are kept.
    if (ReadValue(device.get(), "Settings", settings) && settings.size() >= sizeof element->settings)
        memcpy(&element->settings, settings.data(), sizeof element->settings);
    element->keyPath = keyPath;
}

// COM10, COM2, COM1: the first pass swaps COM10 with COM1, the second finds COM2 already below
// COM10. Equal names may change their relative order, so the earlier of two duplicates need not be
// the one appended first.
void GSerialPortList::Sort() {
    const int count = GetCount();
    for (int i = 0; i < count - 1; ++i) {
        // Not null after the inner loop, since i stops at count - 2 and leaves at least one
        // element behind it.
        GSerialPortListElement* smallest = nullptr;
        for (int j = i + 1; j < count; ++j) {
            GSerialPortListElement* element = GetAt(j);
            if (smallest == nullptr || NaturalCompareNoCase(element->name, smallest->name) < 0) smallest = element;
        }
        GSerialPortListElement* here = GetAt(i);
        if (NaturalCompareNoCase(smallest->name, here->name) < 0) std::swap(*here, *smallest);
    }
}

int GSerialPortList::RemoveDuplicates() {
    for (int i = 0; i < GetCount() - 1;) {
        const GSerialPortListElement* first = GetAt(i);
        const GSerialPortListElement* second = GetAt(i + 1);
        if (NaturalCompareNoCase(first->name, second->name) != 0) {
            ++i;
            continue;
        }
        // A user's "com3" beside a registered "COM3": the user entry goes and the registered one
        // stays with its settings and driver. Of two user entries the earlier goes.
        int drop;
        if (first->userEntry)
            drop = i;
        else if (second->userEntry)
            drop = i + 1;
        else if ((first->settings != -1) != (second->settings != -1))
            drop = first->settings == -1 ? i : i + 1;
        else if (first->driver[0] == '\0')
            drop = i + 1;
        else
            drop = second->driver[0] == '\0' ? i : i + 1;
        // One of first and second is freed here, so both are fetched again. i stays, to compare
        // the survivor with its new neighbour: three equal names shrink to one.
        RemoveAt(drop);
    }
    return GetCount();
}

int GSerialPortList::AddSystemPorts() {
    // Marking comes before appending, so that RemoveDuplicates drops the old entry in favour of
    // the one just read. Ports no longer registered remain as user entries.
    for (int i = 0; i < GetCount(); ++i) GetAt(i)->userEntry = true;
    AppendRegisteredPorts();
    Sort();
    RemoveDuplicates();
    built_ = 1;
    return GetCount();
}

int GSerialPortList::PortSetup(GIniFile& generalSettings) {
    // Build only appends; without this a second call would mix old entries with new ones.
    RemoveAll();
    Build(generalSettings);
    PortTestOpen();
    return GetCount();
}

int GSerialPortList::PortTestOpen() {
    int failed = 0;
    for (int i = 0; i < GetCount(); ++i) {
        GSerialPortListElement* element = GetAt(i);
        // The bare name opens only COM1 to COM9 on Windows.
        const std::string device = std::string("\\\\.\\") + element->name;
        // Share mode 0, as serial ports require: a port that another program has open fails here
        // too, so a failure does not prove that the port is absent.
        HANDLE port = Comm().CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_OVERLAPPED, nullptr);
        if (port == INVALID_HANDLE_VALUE) {
            element->testState = kPortOpenFailed;
            ++failed;
        } else {
            element->testState = kPortOpened;
            // Closed at once, or the port would stay taken for whoever opens it next.
            Comm().CloseHandle(port);
        }
    }
    return failed;
}
