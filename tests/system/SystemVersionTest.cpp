#include <gtest/gtest.h>

#include <windows.h>

#include <thread>

#include "system/SystemVersion.h"

namespace {

// The system's own answer, asked here directly as the oracle.
OSVERSIONINFOA SystemVersionInfo() {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    EXPECT_TRUE(GetVersionExA(&info));
#pragma GCC diagnostic pop
    return info;
}

TEST(SystemVersion, TestsAgreeWithTheSystem) {
    const OSVERSIONINFOA info = SystemVersionInfo();
    ASSERT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
    EXPECT_TRUE(IsWinNT());
    EXPECT_EQ(IsVistaOrLater(), info.dwMajorVersion >= 6);
    EXPECT_NE(IsPreVista(), IsVistaOrLater());
    EXPECT_EQ(IsXpOrLaterCached(), IsXpOrLaterVersion(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion));
    EXPECT_TRUE(IsXpOrLaterCached()) << "no system this runs on is older than XP";
    // A 64-bit process is never a WOW64 one.
    EXPECT_FALSE(IsWow64());
    unsigned char extra = 7;
    EXPECT_EQ(GetOsVersionCode(&extra), 0x203);
    EXPECT_EQ(extra, 0);
    EXPECT_EQ(GetOsVersionCode(nullptr), 0x203);
}

TEST(SystemVersion, XpOrLaterByVersionNumbers) {
    struct Case {
        DWORD platform, major, minor;
        bool xpOrLater;
    };
    const DWORD nt = VER_PLATFORM_WIN32_NT, nine = VER_PLATFORM_WIN32_WINDOWS;
    const Case cases[] = {
        {nt, 4, 0, false},     // NT 4
        {nt, 5, 0, false},     // 2000
        {nt, 5, 1, true},      // XP
        {nt, 5, 2, true},      // XP x64, Server 2003
        {nt, 6, 1, true},      // 7
        {nine, 4, 10, false},  // 98: not NT
        // Former bugs: "minor not 0" counted these as older than XP.
        {nt, 6, 0, true},   // Vista
        {nt, 10, 0, true},  // 10 and 11
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsXpOrLaterVersion(c.platform, c.major, c.minor), c.xpOrLater)
            << c.platform << " " << c.major << "." << c.minor;
}

TEST(SystemVersion, DwmCompositionAsTheServiceSays) {
    // Where dwmapi.dll answers, the answer is the service's own; without
    // it (or when it fails) composition counts as off.
    using Fn = HRESULT(WINAPI*)(BOOL*);
    HMODULE dwm = LoadLibraryA("dwmapi.dll");
    auto fn = dwm ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(dwm, "DwmIsCompositionEnabled")))
                  : nullptr;
    BOOL on = FALSE;
    const bool expected = fn != nullptr && SUCCEEDED(fn(&on)) && on;
    EXPECT_EQ(IsDwmCompositionEnabled(), expected);
    EXPECT_EQ(IsDwmCompositionEnabled(), IsDwmCompositionEnabled()) << "the same answer when asked again";
    // From Windows 8 (6.2) on composition cannot be turned off.
    const OSVERSIONINFOA info = SystemVersionInfo();
    const bool alwaysOn = info.dwMajorVersion > 6 || (info.dwMajorVersion == 6 && info.dwMinorVersion >= 2);
    if (fn != nullptr && alwaysOn) {
        EXPECT_TRUE(IsDwmCompositionEnabled());
    }
}

TEST(Ticks, ArithmeticHoldsAcrossTheWrap) {
    struct Case {
        DWORD a, b, until, since;
    };
    const Case cases[] = {
        {1000, 400, 600, 0xFFFFFDA8},
        {0x00000010, 0xFFFFFFF0, 0x20, 0xFFFFFFE0},  // deadline after the wrap
        {5, 5, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TicksUntil(c.a, c.b), c.until) << c.a << " " << c.b;
        EXPECT_EQ(TicksSince(c.a, c.b), c.since) << c.a << " " << c.b;
        EXPECT_EQ(TicksElapsed(c.a, c.b), c.since);
    }
    // A start just before the wrap, now just after: a small positive time.
    EXPECT_EQ(TicksSince(0xFFFFFF00, 0x00000100), 0x200u);
    const DWORD start = GetTickCount();
    EXPECT_LT(TicksSince(start), 10000u);
}

TEST(WaitForFlag, EndsWhenTheFlagIsSetOrTheRoundsRunOut) {
    volatile int flag = 0;
    std::thread setter([&flag] {
        Sleep(150);
        flag = 1;
    });
    const DWORD start = GetTickCount();
    EXPECT_TRUE(WaitForFlag(60000, &flag, 1));
    EXPECT_LT(GetTickCount() - start, 30000u);
    setter.join();

    volatile unsigned char never = 0;
    // 250 / 100 = 2 rounds of 100 ms; 2 / 0 counts as 2 / 1.
    DWORD begin = GetTickCount();
    EXPECT_FALSE(WaitForFlagByte(250, &never, 100));
    EXPECT_GE(GetTickCount() - begin, 180u);
    begin = GetTickCount();
    EXPECT_FALSE(WaitForFlagByte(2, &never, 0));
    EXPECT_GE(GetTickCount() - begin, 180u);
    EXPECT_FALSE(WaitForFlagByte(50, &never, 100));  // no round at all
    EXPECT_FALSE(WaitForFlag(1000, nullptr, 1));
}

}  // namespace
