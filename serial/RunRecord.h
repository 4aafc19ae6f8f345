// The host's record of one transfer, byte for byte as the host lays it out.
// The plug-in keeps only the pointer; bytes not named here are the host's.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "platform/Afx.h"

class StdSerial;

// Status values written by the I/O thread.
constexpr int32_t kStatusFinished = 0x1800000;
constexpr int32_t kStatusTransmitTimeout = 0x1400000;
constexpr int32_t kStatusBreakCount = 0x1200000;
// A status from 1 to kStatusWriteErrorLast: the reception ended because the
// received program could not be written (a write failed or wrote less); the
// status is the system's error number of that write (system/ErrorNumbers.h).
// What was written before stays in the file.
constexpr int32_t kStatusWriteErrorLast = 0xFFFF;
constexpr bool IsWriteErrorStatus(int32_t status) { return status > 0 && status <= kStatusWriteErrorLast; }

// Line-state bits at offset 40.
constexpr int32_t kLineRts = 0x04;
constexpr int32_t kLineCts = 0x08;
constexpr int32_t kLineDtr = 0x10;
constexpr int32_t kLineDsr = 0x20;

constexpr UINT kWmTransferChanged = WM_USER + 13;
constexpr UINT kWmMainWndTick = WM_USER + 268;

constexpr int kMonitorRingSize = 65536;

struct RunRecord {
    int32_t status;              // I/O thread
    uint8_t host4[4];
    int32_t mode;                // host: 1/3 send, 2/4 receive
    int32_t progress;            // host: >= 1 asks for once-a-second posts
    uint8_t host16[4];
    int32_t seconds;             // I/O thread
    int32_t commErrors;          // I/O thread
    int32_t payloadBytes;        // I/O thread
    int32_t rawReceived;         // I/O thread
    int32_t rawSent;             // I/O thread
    int32_t lineState;           // I/O thread
    int32_t lines;               // I/O thread
    int32_t rate;                // I/O thread
    int32_t percent;             // I/O thread
    StdSerial* engine;           // plug-in
    uint8_t host64[4];
    uint8_t pause;               // host
    uint8_t host69[3];
    int32_t startLine;           // host
    int32_t endLine;             // host
    uint8_t host80[1];
    uint8_t endRequest;          // host
    uint8_t host82[54];
    HWND notifyWnd;              // host
    uint8_t host144[120];
    char transferPath[1026];     // host
    char settingsPath[1156];     // host
    char tempPath[1026];         // plug-in, when receiving into a temporary file
    uint8_t host3472[8];
    CSyncObject ringLock;        // host; guards the four ring fields below
    uint8_t* ring;               // host; 65536 bytes or null
    int32_t ringPending;         // both, under the lock
    uint8_t host3508[4];
    int32_t ringWriteOffset;     // plug-in, under the lock
    uint8_t host3516[4];
    int64_t ringDropped;         // plug-in, under the lock
};

static_assert(offsetof(RunRecord, status) == 0);
static_assert(offsetof(RunRecord, mode) == 8);
static_assert(offsetof(RunRecord, progress) == 12);
static_assert(offsetof(RunRecord, seconds) == 20);
static_assert(offsetof(RunRecord, commErrors) == 24);
static_assert(offsetof(RunRecord, payloadBytes) == 28);
static_assert(offsetof(RunRecord, rawReceived) == 32);
static_assert(offsetof(RunRecord, rawSent) == 36);
static_assert(offsetof(RunRecord, lineState) == 40);
static_assert(offsetof(RunRecord, lines) == 44);
static_assert(offsetof(RunRecord, rate) == 48);
static_assert(offsetof(RunRecord, percent) == 52);
static_assert(offsetof(RunRecord, engine) == 56 && sizeof(StdSerial*) == 8);
static_assert(offsetof(RunRecord, pause) == 68);
static_assert(offsetof(RunRecord, startLine) == 72);
static_assert(offsetof(RunRecord, endLine) == 76);
static_assert(offsetof(RunRecord, endRequest) == 81);
static_assert(offsetof(RunRecord, notifyWnd) == 136 && sizeof(HWND) == 8);
static_assert(offsetof(RunRecord, transferPath) == 264);
static_assert(offsetof(RunRecord, settingsPath) == 1290);
static_assert(offsetof(RunRecord, tempPath) == 2446);
static_assert(offsetof(RunRecord, ringLock) == 3480 && sizeof(CSyncObject) == 16);
static_assert(offsetof(RunRecord, ring) == 3496);
static_assert(offsetof(RunRecord, ringPending) == 3504);
static_assert(offsetof(RunRecord, ringWriteOffset) == 3512);
static_assert(offsetof(RunRecord, ringDropped) == 3520);
static_assert(sizeof(RunRecord) == 3528);
