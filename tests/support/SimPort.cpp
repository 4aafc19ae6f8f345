// The simulated COM port and its clock.
#include "support/SimPort.h"

#include <algorithm>
#include <cstring>

// Replaces the entries of the comm table with static functions that reach the one live object
// through current_ and work on simulated device state under mutex_. A read, write or status wait
// that cannot finish at once stays behind as a pending Op, one of each kind. Sleeps and waits
// drive the clock: AdvanceTo completes the operations that fall due and runs the scripted actions,
// which may send input or change lines in turn. Completions set the real event of the OVERLAPPED,
// so Wait can poll the handles with the real Windows call.
SimPort* SimPort::current_ = nullptr;
// Not a multiple of 4, so never a real handle.
const HANDLE SimPort::kHandle = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x5E41));

namespace {
constexpr uint64_t kNever = UINT64_MAX;

// An OVERLAPPED's event; its low bit only says that no completion-port
// notice is wanted, and Windows ignores it as part of the handle.
HANDLE EventOf(const OVERLAPPED* ov) {
    return reinterpret_cast<HANDLE>(reinterpret_cast<ULONG_PTR>(ov->hEvent) & ~static_cast<ULONG_PTR>(1));
}
}  // namespace

// saved_ copies the table before an entry is replaced, so the destructor can put back exactly what
// was there.
SimPort::SimPort() : saved_(Comm()) {
    current_ = this;
    CommApi& api = Comm();
    api.CreateFileA = SimCreateFileA;
    api.CloseHandle = SimCloseHandle;
    api.SetupComm = SimSetupComm;
    api.SetCommMask = SimSetCommMask;
    api.PurgeComm = SimPurgeComm;
    api.SetCommTimeouts = SimSetCommTimeouts;
    api.SetCommState = SimSetCommState;
    api.WaitCommEvent = SimWaitCommEvent;
    api.ReadFile = SimReadFile;
    api.WriteFile = SimWriteFile;
    api.GetOverlappedResult = SimGetOverlappedResult;
    api.CancelIo = SimCancelIo;
    api.ClearCommError = SimClearCommError;
    api.GetCommModemStatus = SimGetCommModemStatus;
    api.EscapeCommFunction = SimEscapeCommFunction;
    api.CreateEventA = SimCreateEventA;
    api.WaitForSingleObject = SimWaitForSingleObject;
    api.WaitForMultipleObjects = SimWaitForMultipleObjects;
    api.Sleep = SimSleep;
    api.GetTickCount64 = SimGetTickCount64;
}

SimPort::~SimPort() {
    // The table is restored before current_ is cleared, because the simulated functions use
    // current_ without a null check. For the same reason the leftover events are closed with the
    // real CloseHandle.
    Comm() = saved_;
    current_ = nullptr;
    for (HANDLE h : events_) ::CloseHandle(h);
}

// ---- Settings and inspection ----------------------------------------------

void SimPort::Fail(const std::string& function, DWORD error) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The entry stays for the object's lifetime; a second Fail for the same function replaces the
    // error.
    failures_[function] = error;
}

void SimPort::FailEventNumber(int n) {
    std::lock_guard<std::mutex> lock(mutex_);
    failEventNumber_ = n;
}

void SimPort::ForceWaitResult(DWORD result, DWORD error) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Works once: the next Wait clears the flag. Single-object waits go through Wait too, so they
    // can also use it up.
    forceWait_ = true;
    forcedResult_ = result;
    forcedError_ = error;
}

uint64_t SimPort::Now() {
    std::lock_guard<std::mutex> lock(mutex_);
    return now_;
}

void SimPort::At(uint64_t timeMs, std::function<void()> action) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Actions with the same time run in the order they were added. One whose time has already
    // passed runs at the next clock step and does not move the clock back.
    script_.emplace(timeMs, std::move(action));
}

std::vector<SimPort::Call> SimPort::Calls() {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

std::vector<SimPort::Call> SimPort::Calls(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Call> found;
    for (const Call& c : calls_)
        if (c.name == name) found.push_back(c);
    return found;
}

bool SimPort::IsOpen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return open_;
}

int SimPort::OpenEvents() {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(events_.size());
}

DCB SimPort::Dcb() {
    std::lock_guard<std::mutex> lock(mutex_);
    return dcb_;
}

COMMTIMEOUTS SimPort::Timeouts() {
    std::lock_guard<std::mutex> lock(mutex_);
    return timeouts_;
}

DWORD SimPort::InQueue() {
    std::lock_guard<std::mutex> lock(mutex_);
    return inQueue_;
}

DWORD SimPort::OutQueue() {
    std::lock_guard<std::mutex> lock(mutex_);
    return outQueue_;
}

void SimPort::SetQueuedOutput(DWORD bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    queuedOutput_ = bytes;
}

DWORD SimPort::Mask() {
    std::lock_guard<std::mutex> lock(mutex_);
    return mask_;
}

std::string SimPort::MachineReceived() {
    std::lock_guard<std::mutex> lock(mutex_);
    return delivered_;
}

bool SimPort::OurDtr() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ourDtr_;
}

bool SimPort::OurRts() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ourRts_;
}

// ---- The machine's side ------------------------------------------------------

void SimPort::MachineSend(const std::string& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    DWORD events = 0;
    for (char ch : bytes) {
        const auto b = static_cast<uint8_t>(ch);
        // Output flow control takes XON and XOFF out of the received data.
        if (dcb_.fOutX && b == static_cast<uint8_t>(dcb_.XoffChar)) {
            // The hold only stops writes when output flow control is on. It stays until an XON
            // arrives, SETXON is used or the port is opened again.
            xoffHeld_ = true;
            continue;
        }
        if (dcb_.fOutX && b == static_cast<uint8_t>(dcb_.XonChar)) {
            // A write that was held is not finished here. It completes at the next clock step,
            // once its own delay is over as well.
            xoffHeld_ = false;
            continue;
        }
        // With fNull set, zero bytes vanish before they are queued, so they raise no EV_RXCHAR and
        // do not count towards a read.
        if (dcb_.fNull && b == 0) continue;
        input_.push_back(ch);
        events |= EV_RXCHAR;
        // An EvtChar of 0 counts as not set, so a received zero byte does not raise EV_RXFLAG.
        if (b == static_cast<uint8_t>(dcb_.EvtChar) && dcb_.EvtChar != 0) events |= EV_RXFLAG;
    }
    // The pending read gets its bytes before the status event is raised. The whole string gives
    // one notice; a string of nothing but XON and XOFF gives none, since events is still 0.
    TryCompleteReadLocked();
    RaiseLocked(events);
}

void SimPort::MachineSetRts(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Comm events report changes, so setting a line to the state it already has raises nothing.
    if (machineRts_ == on) return;
    machineRts_ = on;
    RaiseLocked(EV_CTS);
}

void SimPort::MachineSetDtr(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (machineDtr_ == on) return;
    machineDtr_ = on;
    // The cable joins the machine's DTR to two of our inputs, so both events are raised together.
    RaiseLocked(EV_DSR | EV_RLSD);
}

void SimPort::MachineBreak() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Errors add up here until ClearCommError reads and clears them, even when the mask keeps the
    // event from being reported.
    errors_ |= CE_BREAK;
    RaiseLocked(EV_BREAK);
}

void SimPort::LineError(DWORD errors) {
    std::lock_guard<std::mutex> lock(mutex_);
    errors_ |= errors;
    RaiseLocked(EV_ERR);
}

void SimPort::FailPending(DWORD error) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Op* op : {&status_, &read_, &write_})
        if (op->pending) CompleteLocked(*op, FALSE, 0, error);
}

std::vector<std::string> SimPort::PendingOperations() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> names;
    if (status_.pending) names.push_back("status");
    if (read_.pending) names.push_back("read");
    if (write_.pending) names.push_back("write");
    return names;
}

// ---- Device internals (mutex_ held) --------------------------------------------

void SimPort::RecordLocked(const char* name, uint64_t arg) { calls_.push_back({now_, name, arg}); }

bool SimPort::FailingLocked(const char* name, DWORD* error) {
    auto it = failures_.find(name);
    // Leaves *error alone when no failure was asked for, so a caller's 0 still means success.
    if (it == failures_.end()) return false;
    *error = it->second;
    return true;
}

bool SimPort::PortOkLocked(HANDLE h) { return h == kHandle && open_; }

bool SimPort::WriteHeldLocked() {
    // Each kind of flow control counts only if the DCB turns it on; one that holds is enough to
    // stop the write.
    return (dcb_.fOutxCtsFlow && !machineRts_) || (dcb_.fOutxDsrFlow && !machineDtr_) ||
           (dcb_.fOutX && xoffHeld_);
}

void SimPort::CompleteLocked(Op& op, BOOL ok, DWORD bytes, DWORD error) {
    // The result is stored in full before the event is set, because the event may wake another
    // thread. ov is kept, so SimGetOverlappedResult can still find the finished operation.
    op.pending = false;
    op.done = true;
    op.ok = ok;
    op.bytes = bytes;
    op.error = error;
    if (op.ov != nullptr) {
        op.ov->Internal = ok ? 0 : error;
        op.ov->InternalHigh = bytes;
        if (op.ov->hEvent != nullptr) ::SetEvent(EventOf(op.ov));
    }
}

void SimPort::TryCompleteReadLocked() {
    // Ends a read only when its whole count is there. A read of 10 with 4 bytes queued stays
    // pending and gets those 4 at its deadline, in ProcessDueLocked.
    if (!read_.pending || input_.size() < read_.size) return;
    memcpy(read_.buffer, input_.data(), read_.size);
    input_.erase(0, read_.size);
    CompleteLocked(read_, TRUE, read_.size, 0);
}

void SimPort::RaiseLocked(DWORD events) {
    // Events outside the mask are lost, not kept for a later mask. The others end the pending
    // status wait, or collect in latched_ until the next WaitCommEvent.
    events &= mask_;
    if (events == 0) return;
    if (status_.pending) {
        *status_.mask = events;
        CompleteLocked(status_, TRUE, 0, 0);
    } else {
        latched_ |= events;
    }
}

void SimPort::DeliverWriteLocked() {
    // Bytes beyond the limit are dropped and the shorter count reported: with a limit of 3,
    // "HELLO" delivers "HEL" and completes with 3. Sending the rest is up to the caller.
    if (writeLimit != 0 && write_.data.size() > writeLimit) write_.data.resize(writeLimit);
    delivered_ += write_.data;
    CompleteLocked(write_, TRUE, static_cast<DWORD>(write_.data.size()), 0);
}

uint64_t SimPort::NextDueLocked() {
    uint64_t next = kNever;
    if (!script_.empty()) next = std::min(next, script_.begin()->first);
    if (read_.pending) next = std::min(next, read_.deadline);
    // A held write must not count as due. Its deadline may have passed while ProcessDueLocked
    // still refuses to complete it, and AdvanceTo would then loop without end.
    if (write_.pending && !WriteHeldLocked()) next = std::min(next, write_.deadline);
    return next;
}

// Completes what is due at the current time; true when anything happened.
bool SimPort::ProcessDueLocked() {
    bool any = false;
    // At its deadline a read ends with whatever has arrived, possibly nothing. An empty result is
    // a success with 0 bytes unless wineEmptyRead asks for the time-out error.
    if (read_.pending && read_.deadline <= now_) {
        const DWORD n = static_cast<DWORD>(std::min<size_t>(input_.size(), read_.size));
        memcpy(read_.buffer, input_.data(), n);
        input_.erase(0, n);
        if (n == 0 && wineEmptyRead)
            CompleteLocked(read_, FALSE, 0, ERROR_TIMEOUT);
        else
            CompleteLocked(read_, TRUE, n, 0);
        any = true;
    }
    if (write_.pending && write_.deadline <= now_ && !WriteHeldLocked()) {
        DeliverWriteLocked();
        any = true;
    }
    return any;
}

// ---- The clock -------------------------------------------------------------

void SimPort::AdvanceTo(uint64_t target) {
    // Goes from one due time to the next instead of straight to the target. From 0 to 100 with an
    // action at 30 and a read deadline at 50, the clock stops at 30 to run the action, at 50 to
    // end the read, and then reaches 100. The search starts afresh each round because an action
    // may have scheduled or completed something.
    for (;;) {
        std::function<void()> action;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (ProcessDueLocked()) continue;
            const uint64_t next = NextDueLocked();
            if (next > target) {
                // std::max keeps the clock from running backwards when the target is already past.
                now_ = std::max(now_, target);
                return;
            }
            now_ = std::max(now_, next);
            // Device deadlines go before scripted actions of the same time, so a read due at 50
            // ends before an action at 50 can send it more bytes.
            if (ProcessDueLocked()) continue;
            if (script_.empty() || script_.begin()->first > now_) continue;
            // The action is moved out and erased before it runs, so it runs once and may itself
            // call At.
            action = std::move(script_.begin()->second);
            script_.erase(script_.begin());
        }
        // Actions call back into the device, which takes the lock itself.
        action();
    }
}

DWORD SimPort::Wait(DWORD count, const HANDLE* handles, BOOL all, DWORD timeoutMs) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (forceWait_) {
            forceWait_ = false;
            SetLastError(forcedError_);
            return forcedResult_;
        }
    }
    // The deadline is in simulated time; real time passes only in the idle pause below.
    const uint64_t deadline = timeoutMs == INFINITE ? kNever : Now() + timeoutMs;
    for (;;) {
        // Settles what is due already, such as a write without delay, without moving the clock.
        AdvanceTo(Now());
        DWORD r = ::WaitForMultipleObjects(count, handles, all, 0);
        // A signalled handle and a failed wait both end the loop here; only a time-out goes on.
        if (r != WAIT_TIMEOUT) return r;
        const uint64_t now = Now();
        if (now >= deadline) return WAIT_TIMEOUT;
        uint64_t next;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            next = NextDueLocked();
        }
        // A wait of 50 ms started at 100 has its deadline at 150. An action at 120 moves the clock
        // to 120 and the handles are polled again. If the next thing is due at 200, the wait
        // pauses in real time, moves to 150 and returns WAIT_TIMEOUT in the next round.
        if (next <= deadline) {
            AdvanceTo(next);
            continue;
        }
        // Nothing scheduled before the time-out: let the test's thread act.
        const DWORD real = static_cast<DWORD>(std::min<uint64_t>(idleRealWaitMs, deadline - now));
        r = ::WaitForMultipleObjects(count, handles, all, real);
        // An event set by another thread during the pause ends the wait with the simulated clock
        // unchanged.
        if (r != WAIT_TIMEOUT) return r;
        if (deadline != kNever) AdvanceTo(deadline);
    }
}

// ---- Table functions -----------------------------------------------------------

HANDLE WINAPI SimPort::SimCreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES,
                                      DWORD disposition, DWORD flags, HANDLE) {
    SimPort* s = current_;
    std::lock_guard<std::mutex> lock(s->mutex_);
    // Recorded before the checks, so failed attempts show up in Calls too.
    s->RecordLocked("CreateFileA", flags);
    DWORD error = 0;
    // The empty branch keeps the error that FailingLocked filled in. Here a requested failure
    // comes before the name and access checks.
    if (s->FailingLocked("CreateFileA", &error)) {
    } else if (name == nullptr || s->deviceName != name || disposition != OPEN_EXISTING) {
        error = ERROR_FILE_NOT_FOUND;
    } else if (s->open_ || share != 0 || access != (GENERIC_READ | GENERIC_WRITE) ||
               (flags & FILE_FLAG_OVERLAPPED) == 0) {
        // This device takes only one exclusive, overlapped opener.
        error = ERROR_ACCESS_DENIED;
    } else {
        // Opening resets the mask, latched events, errors and operations. Input already queued,
        // the DCB and the time-outs stay as they were.
        s->open_ = true;
        s->mask_ = 0;
        s->latched_ = 0;
        s->errors_ = 0;
        s->xoffHeld_ = false;
        s->read_ = s->write_ = s->status_ = Op{};
        SetLastError(0);
        return kHandle;
    }
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

BOOL WINAPI SimPort::SimCloseHandle(HANDLE h) {
    SimPort* s = current_;
    {
        std::lock_guard<std::mutex> lock(s->mutex_);
        // Only the port's own handle is recorded and can be made to fail; other handles are passed
        // on to Windows.
        if (h == kHandle) {
            s->RecordLocked("CloseHandle", 0);
            DWORD error = 0;
            if (s->FailingLocked("CloseHandle", &error) || !s->open_) {
                // error is still 0 when no failure was requested and the port was simply not open.
                SetLastError(error ? error : ERROR_INVALID_HANDLE);
                return FALSE;
            }
            // Closing aborts what is pending and sets the events, so a thread waiting on one of
            // them wakes up.
            for (Op* op : {&s->status_, &s->read_, &s->write_})
                if (op->pending) s->CompleteLocked(*op, FALSE, 0, ERROR_OPERATION_ABORTED);
            s->open_ = false;
            return TRUE;
        }
        // Forgotten before the real close: afterwards Windows may give the same handle value to a
        // new event, and a late erase would drop that one.
        s->events_.erase(h);
    }
    return ::CloseHandle(h);
}

BOOL WINAPI SimPort::SimSetupComm(HANDLE h, DWORD in, DWORD out) {
    SimPort* s = current_;
    std::lock_guard<std::mutex> lock(s->mutex_);
    s->RecordLocked("SetupComm", in);
    DWORD error = 0;
    // A bad handle wins over a requested failure, since the || below then skips FailingLocked. The
    // other port functions that check both follow the same order.
    if (!s->PortOkLocked(h)) error = ERROR_INVALID_HANDLE;
    if (error || s->FailingLocked("SetupComm", &error)) {
        SetLastError(error);
        return FALSE;
    }
    s->inQueue_ = in;
    s->outQueue_ = out;
    return TRUE;
}

BOOL WINAPI SimPort::SimSetCommMask(HANDLE h, DWORD mask) {
    SimPort* s = current_;
    std::lock_guard<std::mutex> lock(s->mutex_);
    s->RecordLocked("SetCommMask", mask);
    DWORD error = 0;
    if (!s->PortOkLocked(h)) error = ERROR_INVALID_HANDLE;
    if (error || s->FailingLocked("SetCommMask", &error)) {
        SetLastError(error);
        return FALSE;
    }
    s->mask_ = mask;
    // Events collected under the old mask are dropped, so the next wait reports only what happens
    // from now on.
    s->latched_ = 0;
    // A new mask ends a pending wait with an empty mask, as Windows does.
    if (s->status_.pending) {
        *s->status_.mask = 0;
        s->CompleteLocked(s->status_, TRUE, 0, 0);
    }
    return TRUE;
}

BOOL WINAPI SimPort::SimPurgeComm(HANDLE h, DWORD flags) {
    SimPort* s = current_;
    std::lock_guard<std::mutex> lock(s->mutex_);
    s->RecordLocked("PurgeComm", flags);
    DWORD error = 0;
    if (!s->PortOkLocked(h)) error = ERROR_INVALID_HANDLE;
    if (error || s->FailingLocked("PurgeComm", &error)) {
        SetLastError(error);
        return FALSE;
    }
    if ((flags & PURGE_TXABORT) && s->write_.pending)
        s->CompleteLocked(s->write_, FALSE, 0, ERROR_OPERATION_ABORTED);
    if ((flags & PURGE_RXABORT) && s->read_.pending)
        s->CompleteLocked(s->read_, FALSE, 0, ERROR_OPERATION_ABORTED);
    // Clearing the input does not end a pending read; that takes PURGE_RXABORT.
    if (flags & PURGE_RXCLEAR) s->input_.clear();
    return TRUE;
}

BOOL WINAPI SimPort::SimSetCommTimeouts(HANDLE h, LPCOMMTIMEOUTS timeouts) {
    SimPort* s = current_;
    std::lock_guard<std::mutex> lock(s->mutex_);
    s->RecordLocked("SetCommTimeouts", timeouts ? timeouts->ReadTotalTimeoutConstant : 0);
    DWORD error = 0;
    if (!s->PortOkLocked(h) || timeouts == nullptr) error = ERROR_INVALID_HANDLE;
    if (error || s->FailingLocked("SetCommTimeouts", &error)) {
        SetLastError(error);
        return FALSE;
    }
    s->timeouts_ = *timeouts;
    // The time-outs are stored even when the test has this call report FALSE.
    return s->setCommTimeoutsResult;
}

BOOL WINAPI SimPort::SimSetCommState(HANDLE h, LPDCB dcb) {
    SimPort* s = current_;
    std::lock_guard<std::mutex> lock(s->mutex_);
    s->RecordLocked("SetCommState", dcb ? dcb->BaudRate : 0);
    DWORD error = 0;
    if (!s->PortOkLocked(h)) error = ERROR_INVALID_HANDLE;
    else if (dcb == nullptr || dcb->DCBlength != sizeof(DCB) || dcb->ByteSize < 5 || dcb->ByteSize > 8)
        error = ERROR_INVALID_PARAMETER;
    if (error || s->FailingLocked("SetCommState", &error)) {
        SetLastError(error);
        return FALSE;
    }
    s->dcb_ = *dcb;
    // Only DISABLE lowers the line; the handshake and toggle modes count as on. A later escape can
    // still change it.
    s->ourDtr_ = dcb->fDtrControl != DTR_CONTROL_DISABLE;
    s->ourRts_ = dcb->fRtsControl != RTS_CONTROL_DISABLE;
    return TRUE;
}

BOOL WINAPI SimPort::SimWaitCommEvent(HANDLE h, LPDWORD mask, LPOVERLAPPED ov) {
    SimPort* s = current_;
    std::lock_guard<std::mutex> lock(s->mutex_);
    s->RecordLocked("WaitCommEvent", 0);
    DWORD error = 0;
    if (!s->PortOkLocked(h) || mask == nullptr || ov == nullptr) error = ERROR_INVALID_PARAMETER;
    else if (s->waitCommEventError) error = s->waitCommEventError;
    else if (s->status_.pending) error = ERROR_INVALID_PARAMETER;
    if (error || s->FailingLocked("WaitCommEvent", &error)) {
        SetLastError(error);
        return FALSE;
    }
    ::ResetEvent(EventOf(ov));
    s->status_ = Op{};
    s->status_.ov = ov;
    s->status_.mask = mask;
    // Events seen since the last wait are handed over and cleared, so they are reported once.
    if (s->latched_ != 0 && s->eventsAtOnce) {
        *mask = s->latched_;
        s->latched_ = 0;
        s->status_.done = true;
        s->status_.ok = TRUE;
        return TRUE;
    }
    // pending must be set before RaiseLocked, which would otherwise latch the events again. With
    // eventsAtOnce off, the wait completes right here, yet the caller still gets ERROR_IO_PENDING
    // and finds the event set.
    s->status_.pending = true;
    if (s->latched_ != 0) {
        const DWORD events = s->latched_;
        s->latched_ = 0;
        s->RaiseLocked(events);
    }
    SetLastError(ERROR_IO_PENDING);
    return FALSE;
}

BOOL WINAPI SimPort::SimReadFile(HANDLE h, LPVOID buffer, DWORD n, LPDWORD got, LPOVERLAPPED ov) {
    SimPort* s = current_;
    std::lock_guard<std::mutex> lock(s->mutex_);
    s->RecordLocked("ReadFile", n);
    DWORD error = 0;
    if (!s->PortOkLocked(h) || ov == nullptr || buffer == nullptr) error = ERROR_INVALID_PARAMETER;
    else if (s->read_.pending) error = ERROR_INVALID_PARAMETER;
    if (error || s->FailingLocked("ReadFile", &error)) {
        SetLastError(error);
        return FALSE;
    }
    ::ResetEvent(EventOf(ov));
    s->read_ = Op{};
    s->read_.ov = ov;
    s->read_.buffer = static_cast<uint8_t*>(buffer);
    s->read_.size = n;
    // With 5 bytes queued, a read of 8 is not done at once under readsAtOnce, which needs all 8.
    // Under readsTakeWhatIsThere it returns the 5 immediately, and an empty queue gives a success
    // with 0 bytes.
    if ((s->readsAtOnce && s->input_.size() >= n) || s->readsTakeWhatIsThere) {
        const DWORD m = static_cast<DWORD>(std::min<size_t>(n, s->input_.size()));
        memcpy(buffer, s->input_.data(), m);
        s->input_.erase(0, m);
        if (got) *got = m;
        s->read_.done = true;
        s->read_.ok = TRUE;
        s->read_.bytes = m;
        ::SetEvent(EventOf(ov));
        return TRUE;
    }
    // Only total time-outs are modelled; all zero waits for the whole count.
    const COMMTIMEOUTS& t = s->timeouts_;
    // Multiplier 2, 10 bytes and constant 100 give 120 ms. The sum is made in 64 bits because a
    // large multiplier would overflow a DWORD.
    const uint64_t total = uint64_t{t.ReadTotalTimeoutMultiplier} * n + t.ReadTotalTimeoutConstant;
    s->read_.deadline = total == 0 ? kNever : s->now_ + total;
    s->read_.pending = true;
    // Needs pending set first. With readsAtOnce off, a read whose bytes are all queued completes
    // here, while the caller still sees ERROR_IO_PENDING.
    s->TryCompleteReadLocked();
    SetLastError(ERROR_IO_PENDING);
    return FALSE;
}

BOOL WINAPI SimPort::SimWriteFile(HANDLE h, LPCVOID buffer, DWORD n, LPDWORD written, LPOVERLAPPED ov) {
    SimPort* s = current_;
    std::lock_guard<std::mutex> lock(s->mutex_);
    s->RecordLocked("WriteFile", n);
    DWORD error = 0;
    if (!s->PortOkLocked(h) || ov == nullptr || buffer == nullptr) error = ERROR_INVALID_PARAMETER;
    else if (s->write_.pending) error = ERROR_INVALID_PARAMETER;
    if (error || s->FailingLocked("WriteFile", &error)) {
        SetLastError(error);
        return FALSE;
    }
    ::ResetEvent(EventOf(ov));
    s->write_ = Op{};
    s->write_.ov = ov;
    // The bytes are copied at the call, so later changes to the caller's buffer do not reach the
    // machine.
    s->write_.data.assign(static_cast<const char*>(buffer), n);
    // A write held by flow control goes pending even with writesAtOnce set.
    if (s->writesAtOnce && !s->WriteHeldLocked()) {
        if (s->writeLimit != 0 && s->write_.data.size() > s->writeLimit) s->write_.data.resize(s->writeLimit);
        const auto m = static_cast<DWORD>(s->write_.data.size());
        s->delivered_ += s->write_.data;
        if (written) *written = m;
        s->write_.done = true;
        s->write_.ok = TRUE;
        s->write_.bytes = m;
        ::SetEvent(EventOf(ov));
        return TRUE;
    }
    // Even a delay of 0 leaves the write pending until the next sleep or wait steps the clock.
    s->write_.deadline = s->now_ + s->writeDelayMs;
    s->write_.pending = true;
    SetLastError(ERROR_IO_PENDING);
    return FALSE;
}

BOOL WINAPI SimPort::SimGetOverlappedResult(HANDLE h, LPOVERLAPPED ov, LPDWORD bytes, BOOL) {
    SimPort* s = current_;
    std::lock_guard<std::mutex> lock(s->mutex_);
    Op* op = nullptr;
    // The operation is found by the address of its OVERLAPPED. A finished one keeps that address
    // until the next of its kind starts, so its result can be read again.
    for (Op* candidate : {&s->status_, &s->read_, &s->write_})
        if (candidate->ov == ov && ov != nullptr) op = candidate;
    if (h != kHandle || op == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The wait flag is ignored: a pending operation gives ERROR_IO_INCOMPLETE at once, so callers
    // have to wait on the event first.
    if (op->pending) {
        SetLastError(ERROR_IO_INCOMPLETE);
        return FALSE;
    }
    if (bytes) *bytes = op->bytes;
    if (!op->ok) {
        SetLastError(op->error);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI SimPort::SimCancelIo(HANDLE h) {
    SimPort* s = current_;
    std::lock_guard<std::mutex> lock(s->mutex_);
    s->RecordLocked("CancelIo", 0);
    if (!s->PortOkLocked(h)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Aborted operations are complete before CancelIo returns. With cancelEndsNothing the call
    // still succeeds, but they stay pending.
    if (!s->cancelEndsNothing)
        for (Op* op : {&s->status_, &s->read_, &s->write_})
            if (op->pending) s->CompleteLocked(*op, FALSE, 0, ERROR_OPERATION_ABORTED);
    return TRUE;
}

BOOL WINAPI SimPort::SimClearCommError(HANDLE h, LPDWORD errors, LPCOMSTAT stat) {
    SimPort* s = current_;
    std::lock_guard<std::mutex> lock(s->mutex_);
    // The log gets the error bits before they are cleared below.
    s->RecordLocked("ClearCommError", s->errors_);
    DWORD error = 0;
    if (!s->PortOkLocked(h)) error = ERROR_INVALID_HANDLE;
    if (error || s->FailingLocked("ClearCommError", &error)) {
        SetLastError(error);
        return FALSE;
    }
    if (errors) *errors = s->errors_;
    // Reading the errors clears them, even when the caller passed no place for them.
    s->errors_ = 0;
    if (stat) {
        *stat = COMSTAT{};
        // The hold flags use the same conditions as WriteHeldLocked, so they show which one stops
        // a write.
        stat->fCtsHold = s->dcb_.fOutxCtsFlow && !s->machineRts_;
        stat->fDsrHold = s->dcb_.fOutxDsrFlow && !s->machineDtr_;
        stat->fXoffHold = s->dcb_.fOutX && s->xoffHeld_;
        stat->cbInQue = static_cast<DWORD>(s->input_.size());
        // With 10 bytes set by SetQueuedOutput and a pending write of 5, this reports 15.
        stat->cbOutQue = s->queuedOutput_ + (s->write_.pending ? static_cast<DWORD>(s->write_.data.size()) : 0);
    }
    return TRUE;
}

BOOL WINAPI SimPort::SimGetCommModemStatus(HANDLE h, LPDWORD status) {
    SimPort* s = current_;
    std::lock_guard<std::mutex> lock(s->mutex_);
    s->RecordLocked("GetCommModemStatus", 0);
    DWORD error = 0;
    if (!s->PortOkLocked(h) || status == nullptr) error = ERROR_INVALID_HANDLE;
    else if (s->modemError) error = s->modemError;
    if (error || s->FailingLocked("GetCommModemStatus", &error)) {
        SetLastError(error);
        return FALSE;
    }
    *status = (s->machineRts_ ? MS_CTS_ON : 0) | (s->machineDtr_ ? MS_DSR_ON | MS_RLSD_ON : 0);
    return TRUE;
}

BOOL WINAPI SimPort::SimEscapeCommFunction(HANDLE h, DWORD code) {
    SimPort* s = current_;
    std::lock_guard<std::mutex> lock(s->mutex_);
    s->RecordLocked("EscapeCommFunction", code);
    DWORD error = 0;
    // modemError affects only the four line escapes; the XON, XOFF and break codes still work.
    const bool modemLine = code == SETDTR || code == CLRDTR || code == SETRTS || code == CLRRTS;
    if (!s->PortOkLocked(h)) error = ERROR_INVALID_HANDLE;
    else if (modemLine && s->modemError) error = s->modemError;
    if (error || s->FailingLocked("EscapeCommFunction", &error)) {
        SetLastError(error);
        return FALSE;
    }
    switch (code) {
    case SETDTR: s->ourDtr_ = true; break;
    case CLRDTR: s->ourDtr_ = false; break;
    case SETRTS: s->ourRts_ = true; break;
    case CLRRTS: s->ourRts_ = false; break;
    // SETXON and SETXOFF act as if the character had been received, so they release or hold our
    // writes.
    case SETXON: s->xoffHeld_ = false; break;
    case SETXOFF: s->xoffHeld_ = true; break;
    // Breaks are accepted without any change of state; the recorded call is their only trace.
    case SETBREAK:
    case CLRBREAK: break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }
    return TRUE;
}

HANDLE WINAPI SimPort::SimCreateEventA(LPSECURITY_ATTRIBUTES sa, BOOL manual, BOOL initial, LPCSTR name) {
    SimPort* s = current_;
    std::lock_guard<std::mutex> lock(s->mutex_);
    s->RecordLocked("CreateEventA", manual);
    // Failed creations count as well. The counter goes up before the comparison, so the first call
    // is number 1 and the default of 0 fails none.
    if (++s->eventNumber_ == s->failEventNumber_) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HANDLE h = ::CreateEventA(sa, manual, initial, name);
    // Kept so that OpenEvents can count events not yet closed and the destructor can close them.
    if (h != nullptr) s->events_.insert(h);
    return h;
}

DWORD WINAPI SimPort::SimWaitForSingleObject(HANDLE h, DWORD timeoutMs) {
    SimPort* s = current_;
    {
        std::lock_guard<std::mutex> lock(s->mutex_);
        s->RecordLocked("WaitForSingleObject", timeoutMs);
    }
    // Called after the lock is released: Wait takes mutex_ itself, and std::mutex cannot be locked
    // twice by one thread.
    return s->Wait(1, &h, FALSE, timeoutMs);
}

DWORD WINAPI SimPort::SimWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL all, DWORD timeoutMs) {
    SimPort* s = current_;
    {
        std::lock_guard<std::mutex> lock(s->mutex_);
        s->RecordLocked("WaitForMultipleObjects", timeoutMs);
    }
    return s->Wait(count, handles, all, timeoutMs);
}

VOID WINAPI SimPort::SimSleep(DWORD ms) {
    SimPort* s = current_;
    uint64_t target;
    {
        std::lock_guard<std::mutex> lock(s->mutex_);
        s->RecordLocked("Sleep", ms);
        target = s->now_ + ms;
    }
    // Runs without the lock, as scripted actions may run inside. Sleep(0) does not move the clock
    // but still settles what is due.
    s->AdvanceTo(target);
}

ULONGLONG WINAPI SimPort::SimGetTickCount64() {
    SimPort* s = current_;
    std::lock_guard<std::mutex> lock(s->mutex_);
    return s->now_;
}
