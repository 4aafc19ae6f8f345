// Tests of the Windows version, tick-count arithmetic and waits on a flag.
#pragma once

#include <windows.h>

bool IsWinNT();          // GetVersionExA's platform is NT
bool IsVistaOrLater();   // NT with major version 6 or more (asked once)
bool IsPreVista();       // !IsVistaOrLater()
// XP or later: NT with major version above 5, or 5 with minor version 1 or
// more (5.0 is 2000; 6.0, 10.0 and the like are newer than XP).
bool IsXpOrLaterVersion(DWORD platformId, DWORD major, DWORD minor);
// IsXpOrLaterVersion of this system, asked once (again while GetVersionExA
// fails; false then).
bool IsXpOrLaterCached();
// A 32-bit process on 64-bit Windows; false where the system cannot say.
bool IsWow64();
// Desktop composition is on; false where the system has no such service.
bool IsDwmCompositionEnabled();

// 0x101 Windows 9x with minor version 0, 0x102 9x otherwise, 0x201 NT 3 or
// older, 0x202 NT 4, 0x203 NT 5 or later (and any other platform). The byte
// (when not NULL) is set to 0.
int GetOsVersionCode(unsigned char* extra);

// Tick arithmetic modulo 2^32, so that it holds across the wrap of the tick
// count. now = kTicksNow takes GetTickCount().
constexpr DWORD kTicksNow = 0xFFFFFFFF;
DWORD TicksUntil(DWORD deadline, DWORD now = kTicksNow);  // deadline - now
DWORD TicksSince(DWORD start, DWORD now = kTicksNow);     // now - start
DWORD TicksElapsed(DWORD start, DWORD now = kTicksNow);   // the same

// Sleeps 100 ms at a time while *flag is 0, at most totalMs / divisor
// times (a divisor below 1 counts as 1). True when the flag was set.
bool WaitForFlag(DWORD totalMs, const volatile int* flag, int divisor);
bool WaitForFlagByte(DWORD totalMs, const volatile unsigned char* flag, int divisor);
