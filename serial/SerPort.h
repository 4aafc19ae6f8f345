// The COM port of one transfer: opens it for overlapped I/O, applies the line
// settings and runs one I/O thread that waits for port events, reads, writes
// and polls the line state, handing everything to virtual operations that a
// derived engine overrides. The port itself knows nothing of files.
//
// Threads: the host's thread calls Open, StopThread and (after the thread has
// ended) Close; every virtual operation except OnOpen runs on the I/O thread.
// The settings are copied by Open and only read afterwards.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "serial/CommApi.h"

class CWinThread;

// Codes of Open (0 = running).
constexpr int kOpenPortFailed = 313;
constexpr int kOpenSetupFailed = 318;
constexpr int kOpenDcbRefused = 320;
constexpr int kOpenEventOrThreadFailed = 9;

// Size of the read and write buffers handed to the virtual operations.
constexpr int kPortBufferSize = 1024;

// Room for any text of the four text helpers.
constexpr size_t kPortTextSize = 128;

// The line settings of a port, handed to Open; the initial values are the
// port's defaults.
struct PortSettings {
    int32_t baudRate = 9600;
    uint8_t dataBits = 8;
    uint8_t parity = NOPARITY;      // 0 none, 1 odd, 2 even, 3 mark, 4 space
    uint8_t stopBits = ONESTOPBIT;  // 0 one, 1 one and a half, 2 two
    bool outXonXoff = false;
    bool inXonXoff = false;
    uint8_t xonChar = 17;
    uint8_t xoffChar = 19;
    int32_t xonLimit = 100;
    int32_t xoffLimit = 100;
    bool dsrFlow = false;
    bool dtrEnabled = false;
    bool dsrSensitivity = false;
    bool ctsFlow = false;
    bool rtsEnabled = false;
    bool replaceParityErrors = false;
    uint8_t errorChar = 35;
    bool parityCheck = false;
    bool discardNul = false;
    int32_t readTotalTimeout = 5000;  // ms
    bool useEventChar = false;
    uint8_t eventChar = 0;
    bool smt = false;
    bool receiving = false;
};

class SerPort {
public:
    SerPort();
    SerPort(const SerPort&) = delete;
    SerPort& operator=(const SerPort&) = delete;

    // Device name "\\.\" + name. A name that does not fit is refused (false)
    // and leaves the device name empty, which no open accepts: a cut name
    // would name another port.
    bool SetPortName(const char* name);

    // Keeps a copy of the settings, opens and configures the port, calls
    // OnOpen, creates the events and starts the I/O thread. 0, or 313
    // (open), 318 (queues, mask, purge or time-outs), 320 (DCB), OnOpen's
    // non-zero result, 9 (events or thread). Every failure leaves the port
    // and the events closed.
    int Open(const PortSettings& settings);
    // The settings of the last Open.
    const PortSettings& portSettings() const { return settings_; }

    // Fills the DCB from the settings of Open and hands it to SetCommState; true when
    // that returns TRUE. The DCB is kept in `dcb` either way.
    bool ApplyDcb();

    // Sets the cancel event and polls the thread-ended flag every 100 ms
    // until it is set or limitMs (0 = no limit) has passed; returns the flag.
    // True at once when no thread was ever started.
    bool StopThread(int limitMs);

    // Closes the port (mask off, DTR low, purge) and the five events. After
    // a finished send (outputComplete) only the input is purged. Safe to
    // call again; false when a CloseHandle fails (the rest stays open).
    bool Close();

    // Sets the read time-outs of Open again.
    bool SetReadTimeout();

    // The loop's handling of a port event: OnCommEvent, OnRxFlag for
    // EV_RXFLAG, and for any other bit the line polls with their
    // notifications.
    void HandleCommEvent(DWORD mask);

    // ClearCommError: bit 0 when a hold flag of the COMSTAT changed, bit 1
    // when errors were reported; 0 (and a log line) when the call fails.
    int PollCommError();

    // GetCommModemStatus: true when the status changed (the CTS and DSR bits
    // of lineState follow it); false when unchanged or the call failed.
    bool PollModemStatus();

    // Log texts of comm errors, COMSTAT, modem status and event masks; out
    // holds at least kPortTextSize bytes (shorter buffers get a cut text).
    static void CommErrorText(DWORD errors, char* out, size_t size);
    static void ComStatText(const COMSTAT* stat, char* out, size_t size);
    static void ModemStatusText(DWORD status, char* out, size_t size);
    static void EventMaskText(DWORD mask, char* out, size_t size);

    // Virtual operations, in slot order. The defaults do nothing unless said.
    virtual int EscapeFunction(DWORD code);  // EscapeCommFunction(port, code)
    virtual void Log(const char* text);
    virtual void OnCommEvent(DWORD mask);
    virtual void OnModemStatus(DWORD status);
    virtual void OnComStat(const COMSTAT* stat);
    virtual void OnCommError(DWORD errors);
    virtual int OnOpen();  // host's thread; 0 = go on, else Open's result
    virtual void OnThreadStart();
    virtual void OnThreadStop();
    virtual int GetReadSize();  // bytes per ReadFile (at most 1024), 0 = no read
    virtual void OnDataReceived(const uint8_t* bytes, int count);
    virtual int GetDataToSend(uint8_t* buffer);  // fills up to 1024 bytes, 0 = nothing
    virtual void OnDataSent(int count, const uint8_t* bytes);
    virtual void OnWriteTimeout(int written, int requested);
    virtual void OnReadTimeout(int received, int requested);
    virtual void OnRxFlag();
    virtual void OnLoopTick();
    virtual void OnCancel();
    virtual void OnWakeup();
    virtual bool IsDone();  // true
    virtual int ThreadMain();  // the I/O loop
    // A write or read that failed (at once or when it completed), with the
    // system's error: its bytes are lost. Called after the loop's log line.
    virtual void OnWriteError(DWORD error, int requested);
    virtual void OnReadError(DWORD error, int requested);
    // Before the loop waits up to timeoutMs for its events with nothing
    // completed in the round: the time-out to wait instead (default
    // timeoutMs). An engine that holds something back for the host shortens
    // the wait, or hands it over here.
    virtual DWORD OnIdleWait(DWORD timeoutMs);

    // Fields, in order. Handles are owned and close through the comm
    // table: the port holds INVALID_HANDLE_VALUE when closed, the events
    // null when not created.
    CommPortHandle port;
    // Each OVERLAPPED carries its own manual-reset event (a copy of the
    // handle its owner below holds). The write's has its low bit set: no
    // completion-port notice for writes.
    OVERLAPPED writeOv{};
    OVERLAPPED readOv{};
    OVERLAPPED statusOv{};  // WaitCommEvent
    CommEventHandle wakeupEvent;  // auto reset; for other threads, nothing here sets it
    CommEventHandle cancelEvent;  // auto reset; set by StopThread
    DWORD modemStatus = 0;         // I/O thread: last GetCommModemStatus
    COMSTAT comStat{};             // I/O thread: last ClearCommError
    DWORD commErrors = 0;          // I/O thread: last non-zero errors
    // Host's thread: set when the thread was started, never dereferenced
    // afterwards (the thread object deletes itself when the thread ends).
    CWinThread* thread = nullptr;
    char deviceName[104] = {};


    // Set by the I/O thread when a send finished with every byte handed to
    // the port and no write pending; read by Close. Cleared by Open.
    bool outputComplete = false;
    // Written by the I/O thread as its very last act; read by the host's thread.
    std::atomic<bool> threadEnded{false};
    DCB dcb{};              // last given to SetCommState
    int32_t lineState = 0;  // I/O thread: the record's line bits (kLineRts, kLineCts, kLineDtr, kLineDsr)

protected:
    // Deleted through the derived class only.
    ~SerPort();

private:
    // Quick rounds (something completed without a wait) between two polls
    // of the events.
    static constexpr int kQuickRounds = 16;
    // ... or once this many milliseconds have passed since the last wait.
    static constexpr ULONGLONG kQuickRoundsMs = 10;
    // How long the ending thread waits for each cancelled operation.
    static constexpr DWORD kCancelWaitMs = 5000;

    // The I/O loop's own state, on the I/O thread only.
    struct LoopState {
        bool statusPending = false;
        bool readPending = false;
        bool writePending = false;
        // A port that cannot wait for events (a pty under wine: error 50)
        // never will: asking again each round costs calls and changes nothing.
        bool statusUnsupported = false;
        bool completed = false;  // this round: an operation completed without a wait
        int quickRounds = 0;
        ULONGLONG lastWaitTick = 0;
    };

    static unsigned ThreadEntry(void* param);
    bool StatusStep();
    bool ReadStep();
    bool WriteStep();
    bool WaitStep();
    // The one completion path of each direction, for an operation that
    // completed at once (atOnce) or later; false when the engine is done.
    bool ReadCompleted(bool atOnce, BOOL ok, DWORD received, DWORD error, const uint8_t* bytes, DWORD asked);
    // One ReadFile of GetReadSize bytes into the other read buffer (none
    // when the engine wants none); pending or completed at once.
    struct ReadResult {
        bool issued = false;
        BOOL ok = FALSE;
        DWORD received = 0;
        DWORD error = 0;
    };
    ReadResult IssueRead();
    // IssueRead, and a read that completed at once handled.
    bool ReadAgain();
    bool WriteCompleted(bool atOnce, BOOL ok, DWORD written, DWORD error);
    void LogFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void NotifyCommError(int bits);
    bool SmtHandshake();
    void CancelPending();
    void FinishThread();
    bool CloseEvents();

    // Owned by the outstanding operations. They live in the object, not on the
    // thread's stack, because a pending WaitCommEvent or read may complete
    // into them after the loop has ended, until Close has run.
    PortSettings settings_;  // written by Open, before the thread starts
    // The owners of the three OVERLAPPEDs' events.
    CommEventHandle readEvent_;
    CommEventHandle writeEvent_;
    CommEventHandle statusEvent_;
    LoopState loop_;
    DWORD eventMask_ = 0;
    DWORD readRequested_ = 0;
    DWORD writeCount_ = 0;
    // Two read buffers: a read goes out into one while the bytes of the
    // other are handled. readSlot_ is the one of the last read issued.
    uint8_t readBuffers_[2][kPortBufferSize] = {};
    int readSlot_ = 0;
    uint8_t writeBuffer_[kPortBufferSize] = {};
};
