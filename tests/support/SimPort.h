// A simulated COM port behind the comm table: a null-modem cable to a
// scripted machine, on a simulated clock. It shows what a pty cannot: modem
// lines, breaks, line errors, and operations that complete at once or later.
//
// The cable: the machine's RTS is our CTS, its DTR our DSR and DCD; our RTS
// and DTR are what the port set (DCB or escapes).
//
// The clock starts at 0 ms (GetTickCount64 of the table reads it) and moves
// only when the port sleeps or waits through the table: Sleep(ms) moves it by ms at once; a wait jumps to the
// next scripted action or device deadline (read time-out, write delay) and
// returns WAIT_TIMEOUT when its time-out passes first. When nothing is
// scheduled before the time-out, the wait also waits idleRealWaitMs of real
// time, so that the test's thread can set an event. Scripted actions run on
// the thread that moves the clock (the I/O thread), in time order.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "serial/CommApi.h"

class SimPort {
public:
    // Installs the simulated calls in the comm table for the object's
    // lifetime; one SimPort at a time. Create it before the port under test
    // and let it outlive that port.
    SimPort();
    ~SimPort();
    SimPort(const SimPort&) = delete;
    SimPort& operator=(const SimPort&) = delete;

    // ---- Behaviour (set before the port opens) ----
    std::string deviceName = "\\\\.\\COM9";  // the one name CreateFileA opens
    // An empty read that timed out: Windows completes it with TRUE and 0
    // bytes; wine with FALSE and ERROR_TIMEOUT (1460).
    bool wineEmptyRead = false;
    bool readsAtOnce = true;   // a read whose bytes are all queued completes at once
    // Every read completes at once with what is queued (up to its size), as
    // with {MAXDWORD, 0, 0} time-outs.
    bool readsTakeWhatIsThere = false;
    DWORD writeLimit = 0;  // a write completes with at most this many bytes (0 = all)
    bool writesAtOnce = false;  // else pending, done writeDelayMs later
    uint64_t writeDelayMs = 0;
    bool eventsAtOnce = true;  // WaitCommEvent returns at once for events seen since the last wait
    DWORD waitCommEventError = 0;  // WaitCommEvent fails with it (a pty: ERROR_NOT_SUPPORTED)
    DWORD modemError = 0;  // GetCommModemStatus and the DTR/RTS escapes fail with it
    BOOL setCommTimeoutsResult = TRUE;  // what a succeeding SetCommTimeouts returns
    DWORD idleRealWaitMs = 2;
    // CancelIo ends nothing: a driver whose operations outlive a cancel.
    bool cancelEndsNothing = false;

    // Every later call of the named table function fails with error (for
    // CloseHandle: only of the port).
    void Fail(const std::string& function, DWORD error);
    // The n-th CreateEventA (1-based) fails.
    void FailEventNumber(int n);
    // The next WaitForMultipleObjects returns result (with error as last error).
    void ForceWaitResult(DWORD result, DWORD error = 0);

    // ---- Clock and script ----
    uint64_t Now();
    void At(uint64_t timeMs, std::function<void()> action);

    // ---- The machine and the line (any thread, also from actions) ----
    void MachineSend(const std::string& bytes);
    void MachineSetRts(bool on);
    void MachineSetDtr(bool on);
    void MachineBreak();
    void LineError(DWORD errors);  // CE_FRAME, CE_RXPARITY, CE_OVERRUN...
    // Completes every pending operation with FALSE and error (995 = aborted).
    void FailPending(DWORD error);
    // Operations still pending: status, read and write, in that order.
    std::vector<std::string> PendingOperations();
    std::string MachineReceived();  // what our writes delivered, in order
    // Bytes a buffering driver still holds after their writes completed:
    // ClearCommError counts them in cbOutQue besides a pending write.
    void SetQueuedOutput(DWORD bytes);
    bool OurDtr();
    bool OurRts();

    // ---- What the port did ----
    struct Call {
        uint64_t time;
        std::string name;  // the table function's name
        uint64_t arg;      // its telling argument: code, size, mask, flags, ms
    };
    std::vector<Call> Calls();
    std::vector<Call> Calls(const std::string& name);
    bool IsOpen();
    int OpenEvents();  // created through the table and not yet closed
    DCB Dcb();         // the last accepted SetCommState
    COMMTIMEOUTS Timeouts();
    DWORD InQueue();
    DWORD OutQueue();
    DWORD Mask();

private:
    struct Op {
        OVERLAPPED* ov = nullptr;
        bool pending = false;
        bool done = false;
        BOOL ok = FALSE;
        DWORD bytes = 0;
        DWORD error = 0;
        uint64_t deadline = 0;
        uint8_t* buffer = nullptr;  // read
        DWORD size = 0;             // read: requested
        std::string data;           // write
        DWORD* mask = nullptr;      // status
    };

    static SimPort* current_;
    static const HANDLE kHandle;

    // Table functions.
    static HANDLE WINAPI SimCreateFileA(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
    static BOOL WINAPI SimCloseHandle(HANDLE);
    static BOOL WINAPI SimSetupComm(HANDLE, DWORD, DWORD);
    static BOOL WINAPI SimSetCommMask(HANDLE, DWORD);
    static BOOL WINAPI SimPurgeComm(HANDLE, DWORD);
    static BOOL WINAPI SimSetCommTimeouts(HANDLE, LPCOMMTIMEOUTS);
    static BOOL WINAPI SimSetCommState(HANDLE, LPDCB);
    static BOOL WINAPI SimWaitCommEvent(HANDLE, LPDWORD, LPOVERLAPPED);
    static BOOL WINAPI SimReadFile(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);
    static BOOL WINAPI SimWriteFile(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
    static BOOL WINAPI SimGetOverlappedResult(HANDLE, LPOVERLAPPED, LPDWORD, BOOL);
    static BOOL WINAPI SimCancelIo(HANDLE);
    static BOOL WINAPI SimClearCommError(HANDLE, LPDWORD, LPCOMSTAT);
    static BOOL WINAPI SimGetCommModemStatus(HANDLE, LPDWORD);
    static BOOL WINAPI SimEscapeCommFunction(HANDLE, DWORD);
    static HANDLE WINAPI SimCreateEventA(LPSECURITY_ATTRIBUTES, BOOL, BOOL, LPCSTR);
    static DWORD WINAPI SimWaitForSingleObject(HANDLE, DWORD);
    static DWORD WINAPI SimWaitForMultipleObjects(DWORD, const HANDLE*, BOOL, DWORD);
    static VOID WINAPI SimSleep(DWORD);
    static ULONGLONG WINAPI SimGetTickCount64();

    // All below with mutex_ held.
    void RecordLocked(const char* name, uint64_t arg);
    bool FailingLocked(const char* name, DWORD* error);
    bool PortOkLocked(HANDLE h);
    bool WriteHeldLocked();
    uint64_t NextDueLocked();
    bool ProcessDueLocked();
    void CompleteLocked(Op& op, BOOL ok, DWORD bytes, DWORD error);
    void TryCompleteReadLocked();
    void RaiseLocked(DWORD events);
    void DeliverWriteLocked();

    void AdvanceTo(uint64_t target);
    DWORD Wait(DWORD count, const HANDLE* handles, BOOL all, DWORD timeoutMs);

    CommApi saved_;
    std::mutex mutex_;
    uint64_t now_ = 0;
    std::multimap<uint64_t, std::function<void()>> script_;
    std::vector<Call> calls_;
    std::map<std::string, DWORD> failures_;
    int eventNumber_ = 0;
    int failEventNumber_ = 0;
    bool forceWait_ = false;
    DWORD forcedResult_ = 0;
    DWORD forcedError_ = 0;
    std::set<HANDLE> events_;

    bool open_ = false;
    DWORD mask_ = 0;
    DWORD latched_ = 0;
    DWORD errors_ = 0;
    std::string input_;
    std::string delivered_;
    bool machineRts_ = false;
    bool machineDtr_ = false;
    bool ourRts_ = false;
    bool ourDtr_ = false;
    bool xoffHeld_ = false;
    DCB dcb_{};
    COMMTIMEOUTS timeouts_{};
    DWORD inQueue_ = 0;
    DWORD outQueue_ = 0;
    DWORD queuedOutput_ = 0;
    Op read_;
    Op write_;
    Op status_;
};
