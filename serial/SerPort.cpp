// The COM port and its I/O thread.
//
// One round of the I/O loop (ThreadMain):
//   1. OnLoopTick.
//   2. Status: one WaitCommEvent is kept pending (unless the port cannot
//      wait for events at all); once it has completed, its events are
//      handled and the next one is asked for.
//   3. Read: when a pending read's result is in, the next read of
//      GetReadSize bytes is issued into the other of two buffers, and then
//      the result is handled (a failed read first, then the next read). A
//      read that completes at once and one that completes later take the
//      same path, ReadCompleted.
//   4. Write: the same for the write (WriteCompleted). Before the engine is
//      asked for more to send, a read that completed meanwhile is handled:
//      the machine's XOFF or break bytes come first.
//   5. Wait: when nothing completed in the round, and at the latest after
//      kQuickRounds quick rounds or kQuickRoundsMs, the flow-control
//      poll and one WaitForMultipleObjects on the wake-up and cancel events
//      and the events of what is pending: 0 ms after a quick round, else
//      500 ms or what OnIdleWait leaves. It wakes for a cancel (StopThread),
//      a wake-up or a completion; the next round's step takes up the result.
// A result is looked at with GetOverlappedResult without waiting, which
// costs no system call while the operation is still pending.
//
// Pending at any time: at most one WaitCommEvent, one read and one write.
// Their OVERLAPPEDs, buffers and counts live in the object, because the
// system uses them until they complete; the thread cancels what is still
// pending and waits for it before it ends.
// Who writes what: the I/O thread writes loop_, modemStatus, comStat,
// commErrors, lineState and the DCB while it runs, and threadEnded as its
// very last act. The host's thread writes the settings and the handles
// (Open, Close) while no thread runs, and sets the cancel event.
#include "serial/SerPort.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "platform/Afx.h"
#include "serial/CommApi.h"
#include "serial/RunRecord.h"

namespace {

constexpr DWORD kEventMask = EV_CTS | EV_DSR | EV_RLSD | EV_BREAK | EV_ERR;  // 0xF8
constexpr DWORD kPurgeAll = PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;
constexpr DWORD kPurgeInput = PURGE_RXABORT | PURGE_RXCLEAR;
constexpr unsigned kThreadStack = 0x40000;
constexpr DWORD kIdleWaitMs = 500;
constexpr int kSmtCtsRounds = 10000;

// Appends text to out (size bytes, always NUL-terminated), cutting it.
void Append(char* out, size_t size, const char* text) {
    const size_t used = strlen(out);
    if (used + 1 >= size) return;
    snprintf(out + used, size - used, "%s", text);
}

struct NamedBit {
    DWORD bit;
    const char* name;
};

// Names of the set bits, each followed by a blank, the last blank removed.
void BitNames(DWORD value, const NamedBit* names, size_t count, char* out, size_t size) {
    for (size_t i = 0; i < count; ++i)
        if (value & names[i].bit) Append(out, size, names[i].name);
    const size_t n = strlen(out);
    if (n > 0 && out[n - 1] == ' ') out[n - 1] = '\0';
}

// A read that timed out with nothing received. Windows completes it as
// success with 0 bytes; wine fails it with ERROR_TIMEOUT (measured on a pty).
// Both are the same empty read, or the receive time-out would never fire
// under wine.
bool IsEmptyReadTimeout(DWORD error) { return error == ERROR_TIMEOUT; }

}  // namespace

SerPort::SerPort() = default;

SerPort::~SerPort() { Close(); }

bool SerPort::SetPortName(const char* name) {
    const int n = snprintf(deviceName, sizeof deviceName, "\\\\.\\%s", name ? name : "");
    if (n < 0 || static_cast<size_t>(n) >= sizeof deviceName) {
        deviceName[0] = '\0';
        return false;
    }
    return true;
}

// ---- Opening and closing --------------------------------------------------

int SerPort::Open(const PortSettings& settings) {
    CommApi& api = Comm();
    settings_ = settings;
    threadEnded = false;
    outputComplete = false;
    thread = nullptr;  // a thread of an earlier open has ended: no one waits for it
    port.reset(api.CreateFileA(deviceName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OVERLAPPED, nullptr));
    if (!port) return kOpenPortFailed;

    const DWORD inQueue = settings_.parityCheck ? 1024 : 4096;
    const DWORD mask = kEventMask | (settings_.useEventChar ? EV_RXFLAG : 0);
    COMMTIMEOUTS timeouts = {0, 0, static_cast<DWORD>(settings_.readTotalTimeout), 0, 0};
    if (!api.SetupComm(port.get(), inQueue, 0) || !api.SetCommMask(port.get(), mask) ||
        !api.PurgeComm(port.get(), kPurgeAll) || api.SetCommTimeouts(port.get(), &timeouts) != TRUE) {
        port.reset();
        return kOpenSetupFailed;
    }
    if (!ApplyDcb()) {
        port.reset();
        return kOpenDcbRefused;
    }
    if (const int result = OnOpen(); result != 0) {
        port.reset();
        return result;
    }

    writeOv = OVERLAPPED{};
    readOv = OVERLAPPED{};
    statusOv = OVERLAPPED{};
    readEvent_.reset(api.CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (readEvent_) writeEvent_.reset(api.CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (writeEvent_) statusEvent_.reset(api.CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (statusEvent_) cancelEvent.reset(api.CreateEventA(nullptr, FALSE, FALSE, nullptr));
    if (cancelEvent) wakeupEvent.reset(api.CreateEventA(nullptr, FALSE, FALSE, nullptr));
    readOv.hEvent = readEvent_.get();
    // The low bit: the write's completion needs no completion-port notice
    // (Windows and wine both ignore the bit as a handle).
    writeOv.hEvent = writeEvent_ ? reinterpret_cast<HANDLE>(reinterpret_cast<ULONG_PTR>(writeEvent_.get()) | 1) : nullptr;
    statusOv.hEvent = statusEvent_.get();
    if (!wakeupEvent) {
        CloseEvents();
        port.reset();
        return kOpenEventOrThreadFailed;
    }

    thread = AfxBeginThread(ThreadEntry, this, THREAD_PRIORITY_NORMAL, kThreadStack, 0, nullptr);
    if (thread == nullptr) {
        CloseEvents();
        port.reset();
        return kOpenEventOrThreadFailed;
    }
    return 0;
}

bool SerPort::ApplyDcb() {
    DCB d{};
    d.DCBlength = sizeof(DCB);
    static_assert(sizeof(DCB) == 28);
    d.BaudRate = static_cast<DWORD>(settings_.baudRate);
    d.ByteSize = settings_.dataBits;
    d.Parity = settings_.parity;
    d.StopBits = settings_.stopBits;
    d.fBinary = 1;
    d.fParity = settings_.parityCheck;
    d.fOutxCtsFlow = settings_.ctsFlow;
    d.fOutxDsrFlow = settings_.dsrFlow;
    d.fDtrControl = settings_.dsrFlow      ? DTR_CONTROL_HANDSHAKE
                    : settings_.dtrEnabled ? DTR_CONTROL_ENABLE
                                 : DTR_CONTROL_DISABLE;
    d.fDsrSensitivity = settings_.dsrSensitivity;
    d.fTXContinueOnXoff = 0;
    d.fOutX = settings_.outXonXoff;
    d.fInX = settings_.inXonXoff;
    d.fErrorChar = settings_.replaceParityErrors && settings_.parityCheck;
    d.fNull = settings_.discardNul;
    d.fRtsControl = settings_.ctsFlow      ? RTS_CONTROL_HANDSHAKE
                    : settings_.rtsEnabled ? RTS_CONTROL_ENABLE
                                 : RTS_CONTROL_DISABLE;
    d.fAbortOnError = 0;
    d.XonLim = static_cast<WORD>(settings_.xonLimit & 0xFFFF);
    d.XoffLim = static_cast<WORD>(settings_.xoffLimit & 0xFFFF);
    d.XonChar = static_cast<char>(settings_.xonChar);
    d.XoffChar = static_cast<char>(settings_.xoffChar);
    d.ErrorChar = static_cast<char>(settings_.errorChar);
    d.EofChar = 0;
    d.EvtChar = settings_.useEventChar ? static_cast<char>(settings_.eventChar) : 0;
    dcb = d;
    return Comm().SetCommState(port.get(), &dcb) == TRUE;
}

bool SerPort::SetReadTimeout() {
    COMMTIMEOUTS timeouts = {0, 0, static_cast<DWORD>(settings_.readTotalTimeout), 0, 0};
    return Comm().SetCommTimeouts(port.get(), &timeouts) == TRUE;
}

bool SerPort::StopThread(int limitMs) {
    if (threadEnded) return true;
    // Without a thread no one would ever set the flag.
    if (thread == nullptr) return true;
    if (cancelEvent) SetEvent(cancelEvent.get());
    int waited = 0;
    while (!threadEnded) {
        if (limitMs > 0 && waited >= limitMs) break;
        ::Sleep(100);
        waited += 100;
    }
    return threadEnded;
}

namespace {

// Closes what h holds, through its own close; a handle that would not close
// stays held, so that the failure can be seen and the close tried again.
template <typename Traits>
bool CloseHeld(Owned<Traits>& h) {
    if (!h) return true;
    if (!Traits::Close(h.get())) return false;
    h.release();
    return true;
}

}  // namespace

bool SerPort::CloseEvents() {
    struct Event {
        CommEventHandle& owner;
        HANDLE* copy;  // the OVERLAPPED's copy, or null
    };
    const Event events[] = {{readEvent_, &readOv.hEvent}, {writeEvent_, &writeOv.hEvent},
                            {statusEvent_, &statusOv.hEvent}, {cancelEvent, nullptr}, {wakeupEvent, nullptr}};
    for (const Event& e : events) {
        if (!CloseHeld(e.owner)) return false;
        if (e.copy != nullptr) *e.copy = nullptr;
    }
    return true;
}

bool SerPort::Close() {
    CommApi& api = Comm();
    if (port) {
        // The thread has cancelled and waited for its own operations; the
        // purge empties the line's queues. After a finished send no write
        // is pending, and the output is kept: purging it throws away what
        // the machine has not read yet (under wine a tcflush, up to 29 KB
        // on a pty, although every write had completed); a plain close
        // delivers it.
        api.SetCommMask(port.get(), 0);
        api.EscapeCommFunction(port.get(), CLRDTR);
        api.PurgeComm(port.get(), outputComplete ? kPurgeInput : kPurgeAll);
        if (!CloseHeld(port)) return false;
    }
    return CloseEvents();
}

// ---- Polls ----------------------------------------------------------------

int SerPort::PollCommError() {
    DWORD errors = 0;
    COMSTAT stat{};
    if (!Comm().ClearCommError(port.get(), &errors, &stat)) {
        Log("ClearCommError failed!");
        return 0;
    }
    int bits = 0;
    if (stat.fCtsHold != comStat.fCtsHold || stat.fDsrHold != comStat.fDsrHold ||
        stat.fRlsdHold != comStat.fRlsdHold || stat.fXoffHold != comStat.fXoffHold ||
        stat.fXoffSent != comStat.fXoffSent || stat.fEof != comStat.fEof)
        bits |= 1;
    if (errors != 0) bits |= 2;
    comStat = stat;
    if (errors != 0) commErrors = errors;
    return bits;
}

bool SerPort::PollModemStatus() {
    DWORD status = 0;
    if (!Comm().GetCommModemStatus(port.get(), &status)) {
        Log("GetCommModemStatus failed!");
        return false;
    }
    if (status == modemStatus) return false;
    lineState &= ~(kLineCts | kLineDsr);
    if (status & MS_CTS_ON) lineState |= kLineCts;
    if (status & MS_DSR_ON) lineState |= kLineDsr;
    modemStatus = status;
    return true;
}

void SerPort::NotifyCommError(int bits) {
    if (bits & 1) OnComStat(&comStat);
    if (bits & 2) OnCommError(commErrors);
}

void SerPort::HandleCommEvent(DWORD mask) {
    OnCommEvent(mask);
    if (mask & EV_RXFLAG) OnRxFlag();
    if (mask & ~static_cast<DWORD>(EV_RXFLAG)) {
        NotifyCommError(PollCommError());
        if (PollModemStatus()) OnModemStatus(modemStatus);
    }
}

// ---- Text helpers -----------------------------------------------------------

void SerPort::CommErrorText(DWORD errors, char* out, size_t size) {
    if (out == nullptr || size == 0) return;
    out[0] = '\0';
    if (errors == 0) {
        Append(out, size, "NONE");
        return;
    }
    static constexpr NamedBit kNames[] = {
        {0x800, "DNS "},      {0x400, "IOE "},     {0x1000, "OOP "},    {0x200, "PTO "},
        {0x8000, "MODE "},    {0x10, "BREAK "},    {0x08, "FRAME "},    {0x01, "RXOVER "},
        {0x100, "TXFULL "},   {0x02, "OVERRUN "},  {0x04, "RXPARITY "},
    };
    BitNames(errors, kNames, std::size(kNames), out, size);
}

void SerPort::EventMaskText(DWORD mask, char* out, size_t size) {
    if (out == nullptr || size == 0) return;
    out[0] = '\0';
    if (mask == 0) {
        Append(out, size, "NULL");
        return;
    }
    static constexpr NamedBit kNames[] = {
        {0x40, "BREAK "}, {0x08, "CTS "},    {0x10, "DSR "},    {0x80, "ERR "},     {0x100, "RING "},
        {0x20, "RLSD "},  {0x01, "RXCHAR "}, {0x02, "RXFLAG "}, {0x04, "TXEMPTY "},
    };
    BitNames(mask, kNames, std::size(kNames), out, size);
}

void SerPort::ComStatText(const COMSTAT* stat, char* out, size_t size) {
    if (out == nullptr || size == 0) return;
    out[0] = '\0';
    if (stat == nullptr) return;
    Append(out, size, stat->fCtsHold ? "CTSH" : "ctsh");
    Append(out, size, stat->fDsrHold ? " DSRH" : " dsrh");
    Append(out, size, stat->fRlsdHold ? " RLSDH" : " rlsdh");
    Append(out, size, stat->fXoffHold ? " XOFFH" : " xoffh");
    Append(out, size, stat->fXoffSent ? " XOFFS" : " xoffs");
    Append(out, size, stat->fEof ? " EOF" : " eof");
    Append(out, size, stat->fTxim ? " TXIM" : " txim");
    char counts[48];
    snprintf(counts, sizeof counts, " INB:%d OUTB:%d", static_cast<int>(stat->cbInQue),
             static_cast<int>(stat->cbOutQue));
    Append(out, size, counts);
}

void SerPort::ModemStatusText(DWORD status, char* out, size_t size) {
    if (out == nullptr || size == 0) return;
    out[0] = '\0';
    Append(out, size, (status & MS_CTS_ON) ? "CTS" : "cts");
    Append(out, size, (status & MS_DSR_ON) ? " DSR" : " dsr");
    Append(out, size, (status & MS_RING_ON) ? " RING" : " ring");
    Append(out, size, (status & MS_RLSD_ON) ? " RLSD" : " rlsd");
}

// ---- Default virtual operations ---------------------------------------------

int SerPort::EscapeFunction(DWORD code) { return Comm().EscapeCommFunction(port.get(), code); }
void SerPort::Log(const char*) {}
void SerPort::OnCommEvent(DWORD) {}
void SerPort::OnModemStatus(DWORD) {}
void SerPort::OnComStat(const COMSTAT*) {}
void SerPort::OnCommError(DWORD) {}
int SerPort::OnOpen() { return 0; }
void SerPort::OnThreadStart() {}
void SerPort::OnThreadStop() {}
int SerPort::GetReadSize() { return 0; }
void SerPort::OnDataReceived(const uint8_t*, int) {}
int SerPort::GetDataToSend(uint8_t*) { return 0; }
void SerPort::OnDataSent(int, const uint8_t*) {}
void SerPort::OnWriteTimeout(int, int) {}
void SerPort::OnReadTimeout(int, int) {}
void SerPort::OnRxFlag() {}
void SerPort::OnLoopTick() {}
void SerPort::OnCancel() {}
void SerPort::OnWakeup() {}
bool SerPort::IsDone() { return true; }
void SerPort::OnWriteError(DWORD, int) {}
void SerPort::OnReadError(DWORD, int) {}
DWORD SerPort::OnIdleWait(DWORD timeoutMs) { return timeoutMs; }

void SerPort::LogFormat(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Log(text);
}

// ---- The I/O thread -----------------------------------------------------------

unsigned SerPort::ThreadEntry(void* param) {
    auto* self = static_cast<SerPort*>(param);
    try {
        return static_cast<unsigned>(self->ThreadMain());
    } catch (...) {
        // Nothing may leave the thread; the host waits for the flag.
        self->CancelPending();
        self->threadEnded = true;
        return 1;
    }
}

// The system reads from and writes into the buffers and OVERLAPPEDs of an
// operation until it completes, and Close and the owner's delete follow the
// thread's end at once. A purge does not end an operation under wine (a
// tcflush), and the close of the port ends it later, into freed memory: the
// thread cancels its own operations and waits for each.
void SerPort::CancelPending() {
    CommApi& api = Comm();
    if (!loop_.statusPending && !loop_.readPending && !loop_.writePending) return;
    api.CancelIo(port.get());
    struct Pending {
        bool& pending;
        OVERLAPPED& ov;
        HANDLE event;
        const char* name;
        const char* aborted;
    };
    const Pending ops[] = {{loop_.statusPending, statusOv, statusEvent_.get(), "status", "WaitCommEvent aborted"},
                           {loop_.readPending, readOv, readEvent_.get(), "read", "Read aborted"},
                           {loop_.writePending, writeOv, writeEvent_.get(), "write", "Write aborted"}};
    for (const Pending& op : ops) {
        if (!op.pending) continue;
        DWORD unused = 0;
        const bool signalled = api.WaitForSingleObject(op.event, kCancelWaitMs) == WAIT_OBJECT_0;
        const BOOL ok = signalled && api.GetOverlappedResult(port.get(), &op.ov, &unused, FALSE);
        const DWORD error = ok || !signalled ? 0 : GetLastError();
        if (!signalled || error == ERROR_IO_INCOMPLETE) {
            LogFormat("Cancelled %s did not end", op.name);
            continue;
        }
        op.pending = false;
        if (error == ERROR_OPERATION_ABORTED) Log(op.aborted);
    }
}

void SerPort::FinishThread() {
    CancelPending();
    OnThreadStop();
    Log("IO THREAD STOP");
    threadEnded = true;
}

// False when the cancel event ended the wait for CTS.
bool SerPort::SmtHandshake() {
    CommApi& api = Comm();
    if (settings_.receiving) {
        EscapeFunction(SETDTR);
        EscapeFunction(CLRRTS);
        api.Sleep(200);
        EscapeFunction(SETRTS);
        api.Sleep(200);
        EscapeFunction(CLRRTS);
        api.Sleep(200);
        return true;
    }
    // Up to 10000 polls, 60 ms apart, for the machine to raise CTS; then the
    // sequence runs anyway.
    for (int round = 0; round < kSmtCtsRounds; ++round) {
        DWORD status = 0;
        if (api.GetCommModemStatus(port.get(), &status) && (status & MS_CTS_ON)) break;
        if (api.WaitForSingleObject(cancelEvent.get(), 0) == WAIT_OBJECT_0) return false;
        api.Sleep(60);
    }
    EscapeFunction(CLRDTR);
    api.Sleep(1200);
    EscapeFunction(SETDTR);
    api.Sleep(1200);
    EscapeFunction(CLRDTR);
    api.Sleep(1200);
    EscapeFunction(SETRTS);
    api.Sleep(1200);
    return true;
}

int SerPort::ThreadMain() {
    Log("IO THREAD START");
    loop_ = LoopState{};
    OnThreadStart();

    lineState = 0;
    if (settings_.ctsFlow || settings_.rtsEnabled) lineState |= kLineRts;
    if (settings_.dsrFlow || settings_.dtrEnabled) lineState |= kLineDtr;
    PollModemStatus();
    OnModemStatus(modemStatus);
    PollCommError();
    OnComStat(&comStat);

    if (settings_.smt && !SmtHandshake()) {
        FinishThread();
        return 0;
    }

    int rounds = 0;
    if (!IsDone()) {
        loop_.lastWaitTick = Comm().GetTickCount64();
        for (;;) {
            ++rounds;
            OnLoopTick();
            loop_.completed = false;
            if (!StatusStep() || !ReadStep() || !WriteStep() || !WaitStep()) break;
            if (IsDone()) break;
        }
    }
    LogFormat("Loop count %i", rounds);
    FinishThread();
    return 0;
}

// ---- The round's steps ------------------------------------------------------
// Each step returns false when the loop is to end (the engine is done, or
// the wait went wrong).

bool SerPort::StatusStep() {
    CommApi& api = Comm();
    if (loop_.statusPending) {
        DWORD unused = 0;
        if (api.GetOverlappedResult(port.get(), &statusOv, &unused, FALSE)) {
            loop_.statusPending = false;
            loop_.completed = true;
            Log("Got status overlapped");
            HandleCommEvent(eventMask_);
            if (IsDone()) return false;
        } else if (const DWORD error = GetLastError(); error != ERROR_IO_INCOMPLETE) {
            loop_.statusPending = false;
            if (error == ERROR_OPERATION_ABORTED)
                Log("WaitCommEvent aborted");
            else
                LogFormat("GetOverlappedResult (status) Error:%d", static_cast<int>(error));
        }
    }
    if (loop_.statusPending || loop_.statusUnsupported) return true;
    eventMask_ = 0;
    if (api.WaitCommEvent(port.get(), &eventMask_, &statusOv)) {
        Log("WaitCommEvent returned immidiately");
        loop_.completed = true;
        HandleCommEvent(eventMask_);
        return !IsDone();
    }
    if (const DWORD error = GetLastError(); error == ERROR_IO_PENDING) {
        loop_.statusPending = true;
    } else {
        LogFormat("WaitCommEvent failed, Error:%d", static_cast<int>(error));
        loop_.statusUnsupported = error == ERROR_NOT_SUPPORTED;
    }
    return true;
}

bool SerPort::ReadStep() {
    CommApi& api = Comm();
    if (loop_.readPending) {
        DWORD received = 0;
        const BOOL ok = api.GetOverlappedResult(port.get(), &readOv, &received, FALSE);
        const DWORD error = ok ? 0 : GetLastError();
        if (!ok && error == ERROR_IO_INCOMPLETE) return true;
        loop_.readPending = false;
        const uint8_t* bytes = readBuffers_[readSlot_];
        const DWORD requested = readRequested_;
        // The next read goes out before these bytes are handled, into the
        // other buffer: the system watches the line for it meanwhile (under
        // wine each read is queued with the server and costs it a wake-up).
        // A read that failed is handled first, as it came.
        ReadResult next;
        if (ok || IsEmptyReadTimeout(error)) next = IssueRead();
        if (!ReadCompleted(false, ok, received, error, bytes, requested)) return false;
        if (!next.issued) return ok || IsEmptyReadTimeout(error) ? true : ReadAgain();
        if (loop_.readPending) return true;
        return ReadCompleted(true, next.ok, next.received, next.error, readBuffers_[readSlot_], readRequested_);
    }
    return ReadAgain();
}

bool SerPort::ReadAgain() {
    const ReadResult r = IssueRead();
    if (!r.issued || loop_.readPending) return true;
    return ReadCompleted(true, r.ok, r.received, r.error, readBuffers_[readSlot_], readRequested_);
}

SerPort::ReadResult SerPort::IssueRead() {
    ReadResult r;
    int n = GetReadSize();
    if (n > kPortBufferSize) n = kPortBufferSize;
    if (n <= 0) return r;
    r.issued = true;
    readSlot_ ^= 1;
    readRequested_ = static_cast<DWORD>(n);
    r.ok = Comm().ReadFile(port.get(), readBuffers_[readSlot_], readRequested_, &r.received, &readOv);
    r.error = r.ok ? 0 : GetLastError();
    if (!r.ok && r.error == ERROR_IO_PENDING) loop_.readPending = true;
    return r;
}

bool SerPort::ReadCompleted(bool atOnce, BOOL ok, DWORD received, DWORD error, const uint8_t* bytes,
                            DWORD asked) {
    const int requested = static_cast<int>(asked);
    if (!ok && IsEmptyReadTimeout(error)) {
        ok = TRUE;
        received = 0;
    }
    if (!ok) {
        if (atOnce)
            LogFormat("ReadFile failed, Error:%d", static_cast<int>(error));
        else if (error == ERROR_OPERATION_ABORTED)
            Log("Read aborted");
        else
            LogFormat("GetOverlappedResult (read) Error:%d", static_cast<int>(error));
        OnReadError(error, requested);
        return !IsDone();
    }
    loop_.completed = true;
    const int n = static_cast<int>(received);
    if (n > 0) {
        LogFormat("Read %s received %i bytes", atOnce ? "immidiate" : "overlapped", n);
        OnDataReceived(bytes, n);
        if (IsDone()) return false;
    }
    if (received != asked) {
        LogFormat("Read timed out %s (%i/%i)", atOnce ? "immediately" : "overlapped", n, requested);
        OnReadTimeout(n, requested);
        if (IsDone()) return false;
    }
    return true;
}

bool SerPort::WriteStep() {
    CommApi& api = Comm();
    if (loop_.writePending) {
        DWORD written = 0;
        const BOOL ok = api.GetOverlappedResult(port.get(), &writeOv, &written, FALSE);
        const DWORD error = ok ? 0 : GetLastError();
        if (!ok && error == ERROR_IO_INCOMPLETE) return true;
        loop_.writePending = false;
        if (!WriteCompleted(false, ok, written, error)) return false;
    }
    // What the machine sent meanwhile (an XOFF, the bytes of the break
    // count) is handled before the engine hands out more to send.
    if (loop_.readPending && !ReadStep()) return false;
    int count = GetDataToSend(writeBuffer_);
    if (count > kPortBufferSize) count = kPortBufferSize;
    if (count <= 0) return true;
    if (settings_.smt) {
        // SMT machines want even parity in bit 7.
        for (int i = 0; i < count; ++i) {
            uint8_t low = writeBuffer_[i] & 0x7F;
            uint8_t p = low;
            p ^= p >> 4;
            p ^= p >> 2;
            p ^= p >> 1;
            writeBuffer_[i] = static_cast<uint8_t>(low | ((p & 1) << 7));
        }
    }
    writeCount_ = static_cast<DWORD>(count);
    DWORD written = 0;
    const BOOL ok = api.WriteFile(port.get(), writeBuffer_, writeCount_, &written, &writeOv);
    const DWORD error = ok ? 0 : GetLastError();
    if (!ok && error == ERROR_IO_PENDING) {
        loop_.writePending = true;
        return true;
    }
    return WriteCompleted(true, ok, written, error);
}

bool SerPort::WriteCompleted(bool atOnce, BOOL ok, DWORD written, DWORD error) {
    const int requested = static_cast<int>(writeCount_);
    if (!ok) {
        if (atOnce)
            LogFormat("WriteFile failed, Error:%d", static_cast<int>(error));
        else if (error == ERROR_OPERATION_ABORTED)
            Log("Write aborted");
        else
            LogFormat("GetOverlappedResult (write) Error:%d", static_cast<int>(error));
        OnWriteError(error, requested);
        return !IsDone();
    }
    loop_.completed = true;
    const int n = static_cast<int>(written);
    if (n > 0) {
        LogFormat("Write %s %i bytes", atOnce ? "immidiate wrote" : "overlapped sent", n);
        OnDataSent(n, writeBuffer_);
        if (IsDone()) return false;
    }
    if (written != writeCount_) {
        LogFormat("Write timed out %s (%i/%i)", atOnce ? "immediately" : "overlapped", n, requested);
        OnWriteTimeout(n, requested);
        if (IsDone()) return false;
    }
    return true;
}

bool SerPort::WaitStep() {
    CommApi& api = Comm();
    const bool quick = loop_.completed;
    // Rounds in which something completed go on without a wait, but the
    // events are served (and the flow-control state polled) at least every
    // kQuickRounds rounds and every kQuickRoundsMs, so that a cancel is seen
    // at once for a user. Each such wait is a server call under wine: once a
    // millisecond cost a fast reception 5 to 8 % of its rate.
    const ULONGLONG now = api.GetTickCount64();
    if (quick && ++loop_.quickRounds < kQuickRounds && now - loop_.lastWaitTick < kQuickRoundsMs) return true;
    loop_.quickRounds = 0;

    if (settings_.outXonXoff || settings_.inXonXoff) NotifyCommError(PollCommError());

    // The wake-up and cancel events are always waited for, also when
    // nothing is pending (on a pty WaitCommEvent fails and an engine that
    // neither reads nor sends has nothing outstanding): else the loop would
    // spin and never see the cancel.
    HANDLE handles[5];
    DWORD count = 0;
    handles[count++] = wakeupEvent.get();
    handles[count++] = cancelEvent.get();
    if (loop_.statusPending) handles[count++] = statusOv.hEvent;
    if (loop_.readPending) handles[count++] = readOv.hEvent;
    if (loop_.writePending) handles[count++] = writeEvent_.get();
    const DWORD timeout = quick ? 0 : OnIdleWait(kIdleWaitMs);
    const DWORD r = api.WaitForMultipleObjects(count, handles, FALSE, timeout);
    loop_.lastWaitTick = api.GetTickCount64();
    if (r == WAIT_FAILED) {
        LogFormat("Wait failed (%i)", static_cast<int>(GetLastError()));
    } else if (r == WAIT_TIMEOUT) {
        Log(quick ? "WAIT_TIMEOUT (Immidiate IO)" : "WAIT_TIMEOUT");
    } else if (r >= WAIT_OBJECT_0 + count) {
        Log("WaitForMultipleObjects object invalid.");
        return false;
    } else if (r == WAIT_OBJECT_0) {
        Log("Got wakeup event");
        OnWakeup();
    } else if (r == WAIT_OBJECT_0 + 1) {
        Log("Got cancel event");
        OnCancel();
    }
    // A completed operation is taken up by its own step of the next round.
    return true;
}
