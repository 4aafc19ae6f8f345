// The Win32 calls the serial port makes, reached through one table so that a
// test can put a simulated device behind them. Production code calls the
// same functions by the same names: Comm().SetupComm(port, 4096, 0).
#pragma once

#include <windows.h>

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
