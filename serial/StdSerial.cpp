// The transfer engine: its settings, and what sending and receiving share
// (the virtual operations' common part, the run record, the host's windows
// and monitor ring, the debug log, the byte helpers of the filters).
#include "serial/StdSerial.h"

#include <atomic>
#include <climits>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "config/GIniFile.h"
#include "platform/Afx.h"
#include "serial/CommApi.h"
#include "serial/RunRecord.h"
#include "system/Owned.h"
#include "text/StrBasics.h"

namespace {

// The list settings: the index of the value (any case), the first entry for
// anything else. A missing key is stored as "".
const char* const kStopBits[] = {"1", "1.5", "2", ""};
const char* const kParity[] = {"NONE", "ODD", "EVEN", "MARK", "SPACE", ""};
const char* const kFlowControl[] = {"NONE", "SOFTWARE", "HARDWARE", "BOTH", ""};

constexpr uint8_t kAllControlChars[32] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                          11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                          22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
constexpr uint8_t kNulOnly[1] = {0};

// A code-list key read whole (never cut, so no code is cut in two).
CodeList ReadCodeList(GIniFile& ini, const char* key) {
    CString text;
    ini.GetString(key, text);
    return ParseCodeList(text);
}

int ReadInt(GIniFile& ini, const char* key, int defaultValue) {
    return ini.GetIntInRange(key, defaultValue, INT_MIN, INT_MAX);
}

}  // namespace

StdSerial::StdSerial(RunRecord* r) : record(r) {}

StdSerial::~StdSerial() = default;

void StdSerial::LoadSettings(const char* section, const char* settingsPath) {
    // A path that does not end within the record's field is not used: cut,
    // it would name another file.
    constexpr size_t kPathField = sizeof(RunRecord::settingsPath);
    const bool usable = settingsPath != nullptr && settingsPath[0] != '\0' &&
                        strnlen(settingsPath, kPathField) < kPathField;
    const char* storePath = usable ? settingsPath : nullptr;
    // A file that exists but cannot be read, or one that is no settings
    // file (a program named by mistake, UTF-16 text, binary bytes): the
    // defaults, and a store without a path, so nothing is ever written over
    // the file (and no key waits through the store's open retries again).
    if (storePath != nullptr) {
        const SettingsFileKind kind = CheckSettingsFile(storePath);
        if (kind != SettingsFileKind::kEmpty && kind != SettingsFileKind::kSettings) storePath = nullptr;
    }
    GIniFile ini(storePath);
    // One save when the store closes, not one per completed key.
    ini.SetDeferred(true);
    ini.SetSection(section);

    ini.GetString("DEBUGFILE", settings.debugFile, sizeof settings.debugFile);
    ini.GetString("COMPORT", settings.comPort, sizeof settings.comPort);
    SetPortName(settings.comPort);
    settings.port.baudRate = ReadInt(ini, "BAUDRATE", 9600);
    settings.port.stopBits = static_cast<uint8_t>(ini.GetListIndex("STOPBITS", kStopBits, 0, 2));
    settings.port.dataBits = static_cast<uint8_t>(ini.GetIntInRange("DATABITS", 8, 4, 8));
    settings.port.parity = static_cast<uint8_t>(ini.GetListIndex("PARITY", kParity, 0, 4));
    settings.port.dtrEnabled = ini.GetBool("DTR_ENABLED", true);
    settings.port.rtsEnabled = ini.GetBool("RTS_ENABLED", true);
    settings.flowControl = ini.GetListIndex("FLOWCONTROL", kFlowControl, 0, 3);
    settings.port.outXonXoff = settings.port.inXonXoff = (settings.flowControl & kFlowSoftware) != 0;
    settings.port.ctsFlow = (settings.flowControl & kFlowHardware) != 0;
    // The machine's RTS/CTS handshake needs DTR up whatever DTR_ENABLED says.
    if (settings.port.ctsFlow) settings.port.dtrEnabled = true;
    settings.port.dsrFlow = false;
    settings.port.parityCheck = settings.port.replaceParityErrors = ini.GetBool("USEPARITY", false);
    settings.port.errorChar = static_cast<uint8_t>(ReadInt(ini, "PARITYINSERT", 35));
    settings.port.xonChar = static_cast<uint8_t>(ReadInt(ini, "XONCHAR", 17));
    settings.port.xoffChar = static_cast<uint8_t>(ReadInt(ini, "XOFFCHAR", 19));

    CString text;
    ini.GetString("RECV_CRLF", text);
    settings.recvCrlfAuto = EqualNoCase(text.GetString(), "AUTO");
    settings.recvCrlf = settings.recvCrlfAuto ? CodeList() : ParseCodeList(text);
    settings.recvOmitString = ReadCodeList(ini, "RECV_OMMITSTRING");
    settings.recvOmitLines = ReadCodeList(ini, "RECV_OMMITLINES");
    ini.GetString("RECV_REMOVECHAR", text);
    if (EqualNoCase(text.GetString(), "NONE"))
        settings.recvRemoveChars = CodeList();
    else if (EqualNoCase(text.GetString(), "ASCII0"))
        settings.recvRemoveChars = CodeList(kNulOnly, 1);
    else if (EqualNoCase(text.GetString(), "ASCII0TO31"))
        settings.recvRemoveChars = CodeList(kAllControlChars, 32);
    else
        settings.recvRemoveChars = ParseCodeList(text);
    settings.recvStartTrigger = ReadCodeList(ini, "RECV_STARTTRIG");
    settings.recvEndTrigger = ReadCodeList(ini, "RECV_ENDTRIG");
    settings.recvTimeout = ReadInt(ini, "RECV_TIMEOUT", 5000);
    settings.recvSendXon = ini.GetBool("RECV_SENDXON", false);
    settings.recvFeedStart = ReadCodeList(ini, "RECV_FEEDSTART");
    settings.recvNoSaveEmpty = ini.GetBool("RECV_NOSAVEEMPTY", false);

    settings.tranCrlf = ReadCodeList(ini, "TRAN_CRLF");
    settings.tranOmitLines = ReadCodeList(ini, "TRAN_OMMITLINES");
    settings.tranDelayLines = ReadInt(ini, "TRAN_DELAYLINES", 0);
    settings.tranBreakCount = ReadInt(ini, "TRAN_BREAKCOUNT", 0);
    settings.tranTimeout = ReadInt(ini, "TRAN_TIMEOUT", 0);
    settings.tranRemoveWhiteSpace = ini.GetBool("TRAN_REMOVEWS", false);
    settings.tranStrip0 = ini.GetBool("TRAN_STRIP0", true);
    settings.isOkuma = ini.GetBool("INFO", "ISOKUMA", false);
    if (settings.isOkuma) {
        settings.okumaLead0 = ini.GetIntInRange("OKUMA", "LEAD0", 1, 0, 1000);
        settings.okumaTrail0 = ini.GetIntInRange("OKUMA", "TRAIL0", 1, 0, 1000);
    }
    settings.tranTabToSpace = ini.GetBool("TRAN_TABTOSPACE", false);
    settings.tranFeedStart = ReadCodeList(ini, "TRAN_FEEDSTART");
    settings.tranFeedEnd = ReadCodeList(ini, "TRAN_FEEDEND");
    settings.tranOmitEmpty = ini.GetBool("TRAN_OMITEMPTY", false);
    settings.tranWaitForXon = ini.GetBool("TRAN_WAITFORXON", false);
    settings.tranDoubleLf = ini.GetBool("TRAN_DOUBLELF", false);
    settings.tranRemoveChars = ReadCodeList(ini, "TRAN_REMCHAR");
    settings.tranStartTrigger = ReadCodeList(ini, "TRAN_STARTTRIG");
    settings.tranEndTrigger = ReadCodeList(ini, "TRAN_ENDTRIG");
    settings.port.smt = ini.GetBool("SMT_MODE", false);

    // Fixed, whatever the file says.
    settings.joinLines = true;
    settings.port.readTotalTimeout = 1000;
    settings.port.xonLimit = 256;
    settings.port.xoffLimit = 256;
}

// ---- Virtual operations ------------------------------------------------------

bool StdSerial::IsSendMode() const { return record != nullptr && (record->mode == 1 || record->mode == 3); }

bool StdSerial::IsReceiveMode() const { return record != nullptr && (record->mode == 2 || record->mode == 4); }

void StdSerial::Log(const char* text) {
    if (settings.debugFile[0] == '\0' || text == nullptr) return;
    // Opened for each line, so the log is complete whenever the transfer
    // ends, however it ends.
    OwnedCFile log(fopen(settings.debugFile, "a"));
    if (!log) return;
    fprintf(log.get(), "%.*s\n", static_cast<int>(kLogTextLimit), text);
}

void StdSerial::OnCommError(DWORD errors) {
    if (errors == 0) return;
    ++commErrorCount;
    if (record != nullptr) record->commErrors = commErrorCount;
    char text[kPortTextSize];
    CommErrorText(errors, text, sizeof text);
    Log(text);
}

int StdSerial::OnOpen() {
    if (IsSendMode()) return OpenForSending();
    if (IsReceiveMode()) return OpenReceiveTarget();
    return 0;
}

void StdSerial::OnThreadStart() {
    waitingForXon = false;
    if (IsSendMode() && settings.port.outXonXoff && settings.port.inXonXoff) {
        if (settings.tranWaitForXon) {
            // Until the machine's XON arrives the port must not take XON and
            // XOFF out of the data: it is how the engine sees that XON.
            dcb.fOutX = 0;
            dcb.fInX = 0;
            Comm().SetCommState(port.get(), &dcb);
            waitingForXon = true;
        }
        EscapeFunction(SETXON);
    }
    lastActivityTime = Now();
}

void StdSerial::OnThreadStop() {
    FlushMonitor();
    if (file) file->Close();
    file.reset();
}

int StdSerial::GetReadSize() {
    if (IsSendMode()) return 1;  // each byte from the machine handled at once
    if (IsReceiveMode()) return kReceiveReadSize;
    return 0;
}

void StdSerial::OnDataReceived(const uint8_t* bytes, int count) {
    if (bytes == nullptr || count <= 0) return;
    MonitorChunk(bytes, count, kMonitorReceived);
    if (record != nullptr) record->rawReceived += count;
    if (IsSendMode()) ReceivedWhileSending(bytes, count);
    if (IsReceiveMode()) ReceivedData(bytes, count);
}

int StdSerial::GetDataToSend(uint8_t* buffer) {
    if (buffer == nullptr || record == nullptr) return 0;
    if (record->pause != 0 || waitingForXon) return 0;
    if (IsSendMode()) return NextSendChunk(buffer);
    if (IsReceiveMode()) return NextReceiveChunk(buffer);
    return 0;
}

void StdSerial::OnDataSent(int count, const uint8_t* bytes) {
    if (count <= 0) return;
    MonitorChunk(bytes, count, kMonitorSent);
    if (record != nullptr) record->rawSent += count;
    if (IsSendMode()) SendCompleted(count);
}

void StdSerial::OnWriteTimeout(int, int) {}

// A port whose writes fail has lost the bytes of the line, and one whose
// reads fail no longer hears the machine's XOFF or break bytes: what wine
// reports when the device has gone (21, 109), or a device that went away
// under Windows. The send cannot be finished whole; it ends at once, with
// the time-out status and never as finished.
void StdSerial::OnWriteError(DWORD error, int requested) {
    char text[96];
    snprintf(text, sizeof text, "Write of %d bytes failed, Error:%d", requested, static_cast<int>(error));
    Log(text);
    if (IsSendMode() && !done) EndTransfer(kStatusTransmitTimeout, false);
}

void StdSerial::OnReadTimeout(int received, int) {
    if (IsReceiveMode()) ReceiveReadTimeout(received);
}

void StdSerial::OnReadError(DWORD error, int requested) {
    char text[96];
    snprintf(text, sizeof text, "Read of %d bytes failed, Error:%d", requested, static_cast<int>(error));
    Log(text);
    if (IsSendMode() && !done) EndTransfer(kStatusTransmitTimeout, false);
    if (IsReceiveMode()) ReceiveReadError(error);
}

void StdSerial::OnLoopTick() {
    if (record == nullptr) return;
    if (!monitor.empty() && Comm().GetTickCount64() - monitorSince >= kMonitorHoldMs) FlushMonitor();
    const int64_t now = Now();
    const int elapsed = ElapsedSeconds(now);
    PostMainWindowTick(now);
    if (IsSendMode()) SendStatistics(now, elapsed);
    if (IsReceiveMode()) ReceiveStatistics(now, elapsed);
    record->lineState = lineState;
    PostProgress(now);
}

void StdSerial::OnCancel() {
    if (IsReceiveMode()) ReceiveCancelled();
    done = true;
}

bool StdSerial::IsDone() { return done; }

DWORD StdSerial::OnIdleWait(DWORD timeoutMs) {
    if (monitor.empty()) return timeoutMs;
    const ULONGLONG held = Comm().GetTickCount64() - monitorSince;
    if (held >= kMonitorHoldMs) {
        FlushMonitor();
        return timeoutMs;
    }
    const ULONGLONG left = kMonitorHoldMs - held;
    return left < timeoutMs ? static_cast<DWORD>(left) : timeoutMs;
}

// ---- The run record and the host's windows -------------------------------------

int64_t StdSerial::Now() {
    // The seconds of time(), without what the C library does on each call
    // under wine (it looks up the time zone).
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    const uint64_t ticks = static_cast<uint64_t>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime;
    constexpr uint64_t kEpoch = 116444736000000000ULL;  // 1970-01-01 in 100 ns since 1601
    return ticks < kEpoch ? 0 : static_cast<int64_t>((ticks - kEpoch) / 10000000ULL);
}

int StdSerial::ElapsedSeconds(int64_t now) const {
    if (firstByteTime == 0) return 0;
    return static_cast<int>(difftime(static_cast<time_t>(now), static_cast<time_t>(firstByteTime)));
}

void StdSerial::PostChange() {
    // The host that hears of a change finds the chunks before it.
    FlushMonitor();
    if (record != nullptr && record->notifyWnd != nullptr)
        PostMessageA(record->notifyWnd, kWmTransferChanged, 0, 0);
}

void StdSerial::EndTransfer(int32_t status, bool fullPercent) {
    done = true;
    if (record == nullptr) return;
    // A reception whose file could not be written ends with that error,
    // whatever else would have ended it.
    if (writeError != 0) {
        status = writeError;
        fullPercent = false;
    }
    FlushMonitor();
    // Percent before the status: a host that sees the status sees the 100.
    if (fullPercent) record->percent = 100;
    if (status != 0) record->status = status;
    PostChange();
}

void StdSerial::SetFinished(int kind) {
    done = true;
    if (kind == kFinishQuietly || record == nullptr) return;
    switch (kind) {
    case kFinishSent:
    case kFinishReceived:
        EndTransfer(kStatusFinished, true);
        return;
    case kFinishTimeout:
        EndTransfer(kStatusTransmitTimeout, false);
        return;
    case kFinishBreakCount:
        EndTransfer(kStatusBreakCount, false);
        return;
    case kFinishEndTrigger:
        EndTransfer(kStatusFinished, false);
        return;
    default:
        EndTransfer(0, false);
        return;
    }
}

void StdSerial::PostProgress() { PostProgress(Now()); }

void StdSerial::PostProgress(int64_t now) {
    if (record == nullptr || record->progress < 1 || now == lastProgressPostTime) return;
    lastProgressPostTime = now;
    PostChange();
}

void StdSerial::PostMainWindowTick(int64_t now) {
    if (now == lastMainWindowPostTime) return;
    lastMainWindowPostTime = now;
    if (HWND main = AfxGetMainWnd(); main != nullptr) PostMessageA(main, kWmMainWndTick, 0, 0);
}

void StdSerial::MonitorChunk(const uint8_t* bytes, int count, uint32_t kind) {
    if (bytes == nullptr || count <= 0) return;
    // A host that keeps no monitor has no ring: its lock is not taken for
    // nothing (two server calls under wine, a few per cent of a fast
    // reception). The host sets the pointer under its lock; a chunk that
    // meets the old value is one from before its monitor was there.
    if (record == nullptr || std::atomic_ref<uint8_t*>(record->ring).load(std::memory_order_relaxed) == nullptr)
        return;
    if (monitor.empty()) monitorSince = Comm().GetTickCount64();
    // The ring takes at most 1024 bytes an entry; the port never hands more.
    for (int at = 0; at < count; at += kMonitorMaxChunk) {
        const int n = count - at < kMonitorMaxChunk ? count - at : kMonitorMaxChunk;
        monitor.Add(bytes + at, n, kind);
    }
    if (monitor.size() >= kMonitorHoldBytes) FlushMonitor();
}

void StdSerial::FlushMonitor() {
    if (!monitor.empty()) monitor.WriteTo(record);
}

// ---- Byte helpers ------------------------------------------------------------------

int StdSerial::FindBytes(const uint8_t* data, int n, const uint8_t* pattern, int m) {
    if (data == nullptr || pattern == nullptr || n <= 0 || m <= 0 || m > n) return -1;
    for (int p = 0; p <= n - m; ++p)
        if (data[p] == pattern[0] && memcmp(data + p, pattern, static_cast<size_t>(m)) == 0) return p;
    return -1;
}

bool StdSerial::ContainsSequence(const uint8_t* bytes, int length, const uint8_t* pattern, int m) {
    return FindBytes(bytes, length, pattern, m) >= 0;
}

bool StdSerial::ContainsAnyByte(const uint8_t* bytes, int length, const uint8_t* list, int count) {
    if (bytes == nullptr || list == nullptr || count <= 0) return false;
    for (int i = 0; i < length; ++i)
        if (memchr(list, bytes[i], static_cast<size_t>(count)) != nullptr) return true;
    return false;
}

void StdSerial::RemoveListedBytes(uint8_t* bytes, int* length, const uint8_t* list, int count) {
    if (bytes == nullptr || length == nullptr || list == nullptr || count <= 0) return;
    int kept = 0;
    for (int i = 0; i < *length; ++i)
        if (memchr(list, bytes[i], static_cast<size_t>(count)) == nullptr) bytes[kept++] = bytes[i];
    *length = kept;
}

void StdSerial::RemoveWhitespace(uint8_t* bytes, int* length) {
    if (bytes == nullptr || length == nullptr) return;
    int kept = 0;
    for (int i = 0; i < *length; ++i)
        if (!isspace(bytes[i])) bytes[kept++] = bytes[i];
    *length = kept;
}

std::string StdSerial::ExpandTabs(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\t')
            out.append(8, ' ');
        else
            out.push_back(c);
    }
    return out;
}

std::string StdSerial::ExpandTabs(const char* text) { return ExpandTabs(std::string(text != nullptr ? text : "")); }

void StdSerial::AppendLineEnd(std::string& line) const {
    if (settings.tranCrlf.IsSet()) line.append(reinterpret_cast<const char*>(settings.tranCrlf.bytes()), static_cast<size_t>(settings.tranCrlf.count()));
}

bool StdSerial::StartsWithLineEnd(const uint8_t* bytes, int length) const {
    if (!settings.recvCrlf.IsSet()) return true;
    if (bytes == nullptr || length < settings.recvCrlf.count()) return false;
    return memcmp(bytes, settings.recvCrlf.bytes(), static_cast<size_t>(settings.recvCrlf.count())) == 0;
}
