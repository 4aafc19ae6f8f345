// The serial ports the port page offers: those the user listed in section
// "SERIALPORTS" of the general settings store (USER0 to USER9) and those the
// system registers, sorted naturally (COM2 before COM10), without
// duplicates, each marked when the PORTLIST0 to PORTLIST9 keys name it.
//
// Every registry key is read below one root, HKEY_LOCAL_MACHINE unless
// SetRegistryRoot names another (tests point it at a scratch key).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "PROTOCOLS/DIdoviri/GDoubleLinkedList.h"

class GIniFile;

// Longest port and driver name kept; longer ones are cut.
constexpr int kPortNameMax = 32;

// Test states of PortTestOpen.
constexpr int kPortNotTested = 0;
constexpr int kPortOpened = 1;
constexpr int kPortOpenFailed = 2;

struct GSerialPortListElement {
    char name[kPortNameMax + 1] = {};    // "COM3"
    char driver[kPortNameMax + 1] = {};  // "PortDriver" of the device's class (old systems only)
    std::string keyPath;                 // device key below the root (old systems only)
    int32_t settings = -1;               // first four bytes of "Settings"; -1 none
    int32_t testState = kPortNotTested;
    bool userEntry = false;  // came from the USER keys
    bool listed = false;     // named by the PORTLIST keys

    // Copies text into name, cut to kPortNameMax characters.
    void SetName(const char* text);
};

class GSerialPortList : public GDoubleLinkedList<GSerialPortListElement> {
public:
    GSerialPortList() = default;

    // Registry root of every key the list reads; null restores
    // HKEY_LOCAL_MACHINE. The caller keeps the key open while it is used.
    void SetRegistryRoot(HKEY root) { root_ = root ? root : HKEY_LOCAL_MACHINE; }

    // Appends the user's ports and the system's, sorts, removes duplicates,
    // sets the built flag and the listed marks. A missing USER or PORTLIST
    // key that is read is added to the store empty. Returns the count.
    int Build(GIniFile& generalSettings);

    // Ascending by NaturalCompareNoCase of the names (a selection sort that
    // exchanges elements by value).
    void Sort();

    // Of two neighbours with equal names (NaturalCompareNoCase) one goes,
    // until no such pair is left: the earlier one when it is a user entry,
    // else the later one when that is; else the one without settings when
    // only one has them; else the earlier one when only the later one has
    // no driver name, otherwise the later one. Call on a sorted list.
    // Returns the count.
    int RemoveDuplicates();

    // Marks every present element as a user entry, appends the system's
    // ports, sorts, removes duplicates and sets the built flag. Returns the
    // count.
    int AddSystemPorts();

    // Removes every element, builds the list again and test-opens every
    // port. Returns the count.
    int PortSetup(GIniFile& generalSettings);

    // Opens each port as "\\.\" + name (so COM10 and above work) for reading
    // and writing, unshared, existing only, overlapped, and closes it again:
    // test state kPortOpened, or kPortOpenFailed. Returns the failures.
    int PortTestOpen();

    // The old systems' walk: keyPath below the root and every key below it;
    // a key whose "class" is "ports" and whose driver's class key has
    // "PortSubClass" 1 appends its "PORTNAME" (deeper keys first). Writes
    // "ENUMPORT:" trace lines for the port keys it finds.
    void EnumPort(const char* keyPath);

    bool IsBuilt() const { return built_ != 0; }

private:
    void AppendRegisteredPorts();
    void AppendSerialComm();
    void MarkListed(GIniFile& generalSettings);
    GSerialPortListElement* AppendNamed(const char* name);

    HKEY root_ = HKEY_LOCAL_MACHINE;
    int built_ = 0;
};
