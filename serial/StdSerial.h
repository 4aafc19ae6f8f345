// The send and receive engine of one transfer, on top of the serial port,
// and the transfer settings it reads from the host's settings file.
//
// The virtual operations are defined once, in StdSerial.cpp, with what
// sending and receiving share (the run record's counters, the host's
// monitor ring, the window messages, the debug log); each hands the rest to
// its mode's part: StdSerialSend.cpp for modes 1 and 3, StdSerialReceive.cpp
// for modes 2 and 4. Other modes open nothing and move nothing.
//
// Threads: LoadSettings and OnOpen run on the host's thread before the I/O
// thread starts; everything else on the I/O thread. The record's counters
// and status are plain stores the host reads without a lock.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "serial/CodeList.h"
#include "serial/MonitorRing.h"
#include "serial/PortLock.h"
#include "serial/RunResults.h"
#include "serial/SerPort.h"
#include "serial/TransferFile.h"
#include "serial/TransferSettings.h"

struct RunRecord;

// Kinds of SetFinished.
constexpr int kFinishSent = 1;
constexpr int kFinishTimeout = 2;
constexpr int kFinishReceived = 3;
constexpr int kFinishBreakCount = 4;
constexpr int kFinishEndTrigger = 5;
constexpr int kFinishQuietly = 6;  // done, nothing set or posted

// The longest text the debug log takes; longer ones are cut.
constexpr size_t kLogTextLimit = 206;

class StdSerial final : public SerPort {
public:
    explicit StdSerial(RunRecord* record);
    ~StdSerial();

    // Fills settings, and names the port after COMPORT.
    // Reads every setting from section (and INFO, OKUMA) of the INI file at
    // settingsPath through a store of its own, and sets the port's fixed
    // values. Reading writes each missing key, and each number it could not
    // read or had to clamp, back with its value; the store saves that when
    // it closes here; a missing or empty file is made. A file that exists
    // but cannot be read, or is no settings file (CheckSettingsFile), gives
    // the defaults and is not written. A null or empty path,
    // or one that does not end within the record's settings field, gives the
    // defaults and writes nothing.
    void LoadSettings(const char* section, const char* settingsPath);
    TransferSettings settings;

    // Opens the port with the settings' line settings (SerPort::Open).
    int Open() { return SerPort::Open(settings.port); }

    // ---- Virtual operations ----
    void Log(const char* text) override;  // appends text + LF to DEBUGFILE
    void OnCommError(DWORD errors) override;
    int OnOpen() override;  // opens the transfer file; 0, its error number or kStartNotFound
    void OnThreadStart() override;
    void OnThreadStop() override;  // closes and frees the transfer file
    int GetReadSize() override;
    void OnDataReceived(const uint8_t* bytes, int count) override;
    int GetDataToSend(uint8_t* buffer) override;
    void OnDataSent(int count, const uint8_t* bytes) override;
    void OnWriteTimeout(int written, int requested) override;  // nothing: the transmit time-out watches
    void OnWriteError(DWORD error, int requested) override;  // ends a send
    void OnReadError(DWORD error, int requested) override;   // ends a send or a reception
    void OnReadTimeout(int received, int requested) override;
    void OnLoopTick() override;
    void OnCancel() override;
    bool IsDone() override;
    DWORD OnIdleWait(DWORD timeoutMs) override;  // the monitor's chunks wait at most kMonitorHoldMs

    bool IsSendMode() const;     // record mode 1 or 3
    bool IsReceiveMode() const;  // record mode 2 or 4

    // ---- The run record and the host's windows (shared by both modes) ----
    static int64_t Now();  // seconds since 1970
    // Whole seconds since the first byte, 0 before it.
    int ElapsedSeconds(int64_t now) const;
    // WM_USER+13 to the record's window (none without a window).
    void PostChange();
    // The end of a transfer: done; percent 100 when asked; the status (when
    // not 0; a failed write of the received program's error number instead
    // of any other); WM_USER+13.
    void EndTransfer(int32_t status, bool fullPercent);
    // done, then kind 1 or 3: finished and 100 percent; 2 transmit
    // time-out; 4 break count; 5 finished; WM_USER+13 for every kind but 6,
    // which only sets done.
    void SetFinished(int kind);
    // WM_USER+13 when the record's progress flag is 1 or more and the
    // clock's second changed since the last such post.
    void PostProgress();
    void PostProgress(int64_t now);
    // WM_USER+268 to the application's main window once per second of the
    // clock; nothing without a main window.
    void PostMainWindowTick(int64_t now);
    // A chunk for the host's data monitor (kMonitorSent / kMonitorReceived);
    // nothing, and no lock, while the record has no ring.
    // Chunks are gathered and written into the ring under one lock when
    // kMonitorHoldBytes are held or the first has waited kMonitorHoldMs,
    // before the loop waits longer than that, before the record's status
    // is set or WM_USER+13 is posted, and when the thread ends.
    void MonitorChunk(const uint8_t* bytes, int count, uint32_t kind);
    void FlushMonitor();
    static constexpr size_t kMonitorHoldBytes = 16384;
    static constexpr ULONGLONG kMonitorHoldMs = 20;

    // ---- Byte helpers of the filters ----
    // First position of the m pattern bytes in the n data bytes; -1 when
    // none, or when n or m is 0 or m > n.
    static int FindBytes(const uint8_t* data, int n, const uint8_t* pattern, int m);
    static bool ContainsSequence(const uint8_t* bytes, int length, const uint8_t* pattern, int m);
    static bool ContainsAnyByte(const uint8_t* bytes, int length, const uint8_t* list, int count);
    // In place; *length becomes the count kept.
    static void RemoveListedBytes(uint8_t* bytes, int* length, const uint8_t* list, int count);
    static void RemoveWhitespace(uint8_t* bytes, int* length);  // isspace bytes
    // Each tab becomes 8 blanks; every other byte (0 too) is kept.
    static std::string ExpandTabs(const std::string& text);
    static std::string ExpandTabs(const char* text);
    // TRAN_CRLF appended.
    void AppendLineEnd(std::string& line) const;
    // The first bytes are the RECV_CRLF codes (true when none are set).
    bool StartsWithLineEnd(const uint8_t* bytes, int length) const;

    // ---- Sending (StdSerialSend.cpp) ----
    int OpenForSending();
    // The next file line that is not omitted (a line longer than the
    // reader's limit whole), with the Okuma header rewrite; false at the end
    // of the file.
    bool ReadNextSendLine(std::string& line);
    // The filters of a line to send, in their order, and its line end.
    void FilterSendLine(std::string& line) const;
    // The Okuma program header ("$name.MIN%") rewritten with its bytes 0;
    // false (line unchanged) when it is no header or would not fit 4096 bytes.
    bool RewriteOkumaHeader(std::string& line) const;
    int NextSendChunk(uint8_t* buffer);
    // The next piece to send (the start feed, a filtered line, the end feed)
    // into sendRest; false when none is left. The finish is only set by a
    // call that holds no bytes yet (holdingBytes false).
    bool NextSendUnit(bool holdingBytes);
    // After the last write: true once the port's output queue is empty (or
    // the port cannot tell), or when it has not emptied within its line
    // time and a margin since it last shrank. The transmit time-out and the
    // cancel end the wait as they end a send.
    bool OutputDrained();
    void SendCompleted(int count);
    void ReceivedWhileSending(const uint8_t* bytes, int count);
    void SendStatistics(int64_t now, int elapsed);
    void UpdateSendPercent();

    RunRecord* record;
    // Host's thread: the port, held from before Open until ProtocolStop.
    PortLock portLock;

    // ==== Receiving (StdSerialReceive.cpp) ================================
    // Everything below runs on the I/O thread, except OpenReceiveTarget
    // (OnOpen, the host's thread, before the thread starts).

    // Bytes per read: the port's whole read buffer. Each read costs the
    // platform far more than its bytes (under wine an overlapped read is
    // always queued); a short read still ends after the read time-out.
    static constexpr int kReceiveReadSize = kPortBufferSize;
    static constexpr int kReceiveBufferSize = 2052;   // the assembly buffer
    static constexpr int kReceiveOutputSize = 2064;   // filtered lines of one call
    // A fill of a block without a line end: a line goes on in pieces (or,
    // when no line end is configured, the block is written as it came).
    static constexpr int kReceiveBlock = 1024;
    static constexpr int kReceiveLongPiece = 1022;    // piece of a line without a line end
    // The most of a long line held for a filter that judges lines whole.
    static constexpr size_t kReceiveLongLineLimit = size_t{1} << 20;
    static constexpr int kEndRequestWait = 2;         // seconds an end request waits for a short read

    // OnOpen in the receive modes: a target named "~CC..." is used as it is,
    // else a new temporary file, whose name goes to the record's tempPath.
    // The target is created (or emptied) for writing. 0, or the system's
    // error number of the failure (then no file is kept and tempPath is
    // left alone).
    int OpenReceiveTarget();
    // GetDataToSend in the receive modes, after the pause and the wait for
    // XON: the XON (RECV_SENDXON), then RECV_FEEDSTART, once each; 0 after.
    int NextReceiveChunk(uint8_t* buffer);
    // The receive halves of OnDataReceived (after the monitor and the raw
    // count), OnReadTimeout, OnReadError, OnLoopTick and OnCancel.
    void ReceivedData(const uint8_t* bytes, int count);
    void ReceiveReadTimeout(int received);
    void ReceiveReadError(DWORD error);
    void ReceiveStatistics(int64_t now, int elapsed);
    void ReceiveCancelled();

    // Appends the bytes to the assembly buffer and writes every complete line
    // (filtered, with CR LF) to the target. True when the end trigger was
    // reached: the rest is then never written.
    bool AddReceivedData(const uint8_t* bytes, int n);
    // Filters one line into the output area (with CR LF when appendCrLf and
    // the line is kept); true when the end trigger is in it. The caller's
    // bytes are not changed.
    bool FilterReceivedLine(const uint8_t* line, int length, bool appendCrLf);
    // The end of a reception: the buffer's rest, filtered, to the target,
    // its line ends decided as if silence followed; without a line end, the
    // rest as it came (nothing appended).
    void FlushReceivedData();


private:
    // The tests' look at the state (tests/support/EngineProbe.h).
    friend struct EngineProbe;

    // ---- The state of a transfer: the I/O thread's alone (set up by
    // OnOpen on the host's thread before the thread starts) ----
    bool done = false;
    MonitorBatch monitor;          // chunks not yet in the ring
    ULONGLONG monitorSince = 0;    // tick of the batch's first chunk

    int32_t bytesSent = 0;
    int32_t bytesReceived = 0;
    int32_t writesCompleted = 0;  // lines sent, feeds included
    int32_t linesReceived = 0;
    int32_t commErrorCount = 0;
    std::unique_ptr<TransferFile> file;  // owned; null when none
    int64_t lastActivityTime = 0;
    int64_t lastRateUpdateTime = 0;
    int64_t lastProgressPostTime = 0;
    int64_t firstByteTime = 0;
    int64_t lastMainWindowPostTime = 0;
    bool waitingForXon = false;  // sending holds until the machine's XON

    // Sending.
    int sendState = 0;        // 0 start feed, 1 lines, 2 end
    bool firstLine = true;    // no line of the transfer read yet
    int linesTowardEnd = 0;   // lines taken toward the record's end line
    // What did not fit the port's 1024-byte buffer: handed out first, from
    // sendRestTaken on.
    std::string sendRest;
    size_t sendRestTaken = 0;
    std::string sendLine;  // the line being read and filtered
    // Where each piece in the chunk last handed out ends, and whether it
    // ends a line (or is a feed): a write counts the lines it completed, so
    // a long line that takes several writes is still one line.
    struct SendUnitEnd {
        int end;
        bool endsLine;
    };
    std::vector<SendUnitEnd> sendUnitEnds;
    // The wait for the output queue after the last write (GetTickCount64 ms).
    uint64_t drainDeadline = 0;  // 0: not waiting yet
    DWORD drainQueued = 0;       // bytes queued at the last look

    // Receiving.
    uint8_t receiveBuffer[kReceiveBufferSize] = {};
    int receiveFill = 0;
    int receiveScanned = 0;       // buffer positions already known to hold no line end
    uint8_t receiveOutput[kReceiveOutputSize] = {};
    int receiveOutputFill = 0;
    // Where each line counted in the output area ends (after its CR LF), so
    // that a write that reaches only part of the area counts only the
    // lines the file holds.
    uint16_t receiveOutputLineEnds[kReceiveOutputSize / 2] = {};
    int receiveOutputLines = 0;
    // The start of a line longer than the assembly buffer, held until its
    // line end when a filter must judge the line whole.
    std::string receiveLongLine;
    bool receiveStarted = false;  // the start trigger was seen (or none is set)
    bool xonSent = false;
    bool feedStartSent = false;
    int emptyReads = 0;           // empty one-second reads since the last byte
    // A detected line end that a pause decided at the buffer's end: bytes
    // after the pause that continue it (CR, pause, LF) belong to it.
    uint8_t pausedLineEnd[2] = {};
    int pausedLineEndLength = 0;
    int64_t endRequestSeenTime = 0;  // the loop's tick first saw the host's end request
    // The system's error number of the first write to the target that
    // failed or wrote less; 0 while every write succeeded. Once set, the
    // reception has ended with it as the record's status.
    int writeError = 0;

    bool AddReceivedPiece(const uint8_t* bytes, int n);  // n <= kReceiveBlock
    // A filter that looks at a line as a whole is set (a start trigger not
    // yet seen, the end trigger, omitted lines or strings, empty lines
    // dropped after removed bytes): a long line cannot go on in pieces.
    bool JudgesLinesWhole() const;
    // A piece of a line without its line end: held, or filtered on its
    // own; true at the end trigger.
    bool TakeLongLinePiece(const uint8_t* piece, int n);
    // A line found in the buffer: after the held start of a long line, if
    // any, as one line.
    bool TakeLine(const uint8_t* line, int length, bool appendCrLf);
    // How many of the n bytes after a pause continue the line end it decided.
    int PausedLineEndContinuation(const uint8_t* bytes, int n);
    // Hands every line whose line end is in the buffer to the filter and
    // keeps the rest at the buffer's start. silenceFollows: no more bytes
    // are coming for now, so a detected line end is decided from the bytes
    // there are. True at the end trigger.
    bool TakeLines(bool silenceFollows);
    // An empty read with a detected line end: the lines whose line ends are
    // in the buffer are written; true at the end trigger.
    bool CloseLinesAtPause();
    void WriteReceiveOutput();  // the output area to the target, emptied
    // The first write that fails or writes less ends the reception with
    // its error number (writeError); nothing is written after it. The
    // lines of an output area (lineEnds, lines) that did not reach the
    // file are taken off the count first.
    void WriteToTarget(const uint8_t* bytes, int n, const uint16_t* lineEnds = nullptr, int lines = 0);
    void EndReception(int32_t status);  // the rest flushed, then EndTransfer
    void CopyReceiveCounts();  // payload bytes and lines into the record
    void FinalReceiveCounts();  // the same, with the rate and seconds
    void UpdateReceiveRate(int elapsed);  // when data came since the last update
    // ==== End of receiving ================================================
};
