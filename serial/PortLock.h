// One transfer per serial port on this machine. Under wine a COM port can
// be opened twice, and the second open's purge aborts the first transfer's
// pending read; Windows refuses the second open. A named mutex per port
// name stands for the port while a transfer holds it.
#pragma once

#include "system/Owned.h"

class PortLock {
public:
    // Takes the port named as in COMPORT ("COM5"; case and a leading
    // "\\.\" do not matter). False when another transfer on this machine
    // holds it, or the lock could not be made; true without a lock for an
    // empty name (no open will succeed on it). A lock held before goes first.
    bool Take(const char* portName);
    // Lets the port go (nothing when none is held).
    void Release() { mutex_.reset(); }
    bool held() const { return mutex_.valid(); }

private:
    OwnedHandle mutex_;
};
