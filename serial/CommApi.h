// The Win32 calls the serial port makes, reached through one table so that a
// test can put a simulated device behind them. Production code calls the
// same functions by the same names: Comm().SetupComm(port, 4096, 0).
#pragma once

#include <windows.h>

#include "system/Owned.h"

struct CommApi {
    decltype(&::CreateFileA) CreateFileA = ::CreateFileA;
    decltype(&::CloseHandle) CloseHandle = ::CloseHandle;
    decltype(&::SetupComm) SetupComm = ::SetupComm;
    decltype(&::SetCommMask) SetCommMask = ::SetCommMask;
    decltype(&::PurgeComm) PurgeComm = ::PurgeComm;
    decltype(&::SetCommTimeouts) SetCommTimeouts = ::SetCommTimeouts;
    decltype(&::SetCommState) SetCommState = ::SetCommState;
    decltype(&::WaitCommEvent) WaitCommEvent = ::WaitCommEvent;
    decltype(&::ReadFile) ReadFile = ::ReadFile;
    decltype(&::WriteFile) WriteFile = ::WriteFile;
    decltype(&::GetOverlappedResult) GetOverlappedResult = ::GetOverlappedResult;
    decltype(&::CancelIo) CancelIo = ::CancelIo;
    decltype(&::ClearCommError) ClearCommError = ::ClearCommError;
    decltype(&::GetCommModemStatus) GetCommModemStatus = ::GetCommModemStatus;
    decltype(&::EscapeCommFunction) EscapeCommFunction = ::EscapeCommFunction;
    decltype(&::CreateEventA) CreateEventA = ::CreateEventA;
    // Waits, sleeps and the tick count of the I/O thread, so that a
    // simulated clock can stand in for seconds of handshake without a test
    // waiting for them.
    decltype(&::WaitForSingleObject) WaitForSingleObject = ::WaitForSingleObject;
    decltype(&::WaitForMultipleObjects) WaitForMultipleObjects = ::WaitForMultipleObjects;
    decltype(&::Sleep) Sleep = ::Sleep;
    decltype(&::GetTickCount64) GetTickCount64 = ::GetTickCount64;
};

// The table in use: the real functions unless a test has replaced them. A
// test swaps it only while no port of this module is open.
CommApi& Comm();

// The port's own handles close through the table too, so that a simulated
// port sees every close: the port (none is INVALID_HANDLE_VALUE) and the
// loop's events (none is null).
struct CommPortTraits {
    using Handle = HANDLE;
    static Handle None() noexcept { return INVALID_HANDLE_VALUE; }
    static bool Close(Handle h) noexcept { return Comm().CloseHandle(h) != FALSE; }
};
struct CommEventTraits {
    using Handle = HANDLE;
    static Handle None() noexcept { return nullptr; }
    static bool Close(Handle h) noexcept { return Comm().CloseHandle(h) != FALSE; }
};
using CommPortHandle = Owned<CommPortTraits>;
using CommEventHandle = Owned<CommEventTraits>;
