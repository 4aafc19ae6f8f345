// Receiving a program (modes 2 and 4): the target file, the XON and start
// feed, lines assembled from the incoming bytes with a configured or
// detected line end, the line filters and triggers, the end of a reception
// (end trigger, silence, the host's request) and its statistics.
//
// Every line reaches the file with CR LF, whatever line end it came with.
// Bytes are never lost on the way: a line longer than the assembly buffer
// goes on in filtered pieces without a line end (or, while a filter judges
// lines whole, is held until its line end); without a configured line
// end the data go to the file as they came, and nothing is added to them;
// and the end of a reception (other than by the end trigger, after which
// nothing more is wanted) writes what is left. Only the file can lose them:
// the first write that fails (a full disk) ends the reception with its
// error number.
//
// A detected line end is decided from up to three bytes. At a pause of the
// machine (an empty read) and at the end, the bytes that have not come are
// taken as silence: the line ends left in the buffer are decided by the same
// rules then, so a program's last lines (empty ones too, and the one with
// the end trigger) need no more bytes after them.
#include <cstdio>
#include <cstring>

#include "serial/StdSerial.h"
#include "serial/RunRecord.h"
#include "system/ErrorNumbers.h"
#include "system/ProductFolders.h"
#include "text/StrBasics.h"

namespace {

bool IsLineEndByte(uint8_t b) { return b == '\r' || b == '\n'; }

// The width of an automatically detected line end at p, 0 when p holds no
// CR or LF; available (1 or more) bytes are there, and silence follows them
// (no byte that has not come matches). A doubled byte followed by the other
// one is one line end of three (CR CR LF, LF LF CR, CR LF LF, LF CR CR); the
// pair of both is one of two; a lone or doubled byte ends a line by itself,
// so a doubled one leaves an empty line.
int AutoLineEndWidth(const uint8_t* p, int available) {
    const uint8_t a = p[0];
    if (!IsLineEndByte(a)) return 0;
    const uint8_t other = a == '\r' ? '\n' : '\r';
    const bool third = available > 2;
    if (available > 1 && p[1] == a) return third && p[2] == other ? 3 : 1;
    if (available > 1 && p[1] == other) return third && p[2] == p[1] ? 3 : 2;
    return 1;
}

}  // namespace

// ---- Opening --------------------------------------------------------------------

int StdSerial::OpenReceiveTarget() {
    constexpr size_t kField = sizeof(RunRecord::transferPath);
    const char* requested = record->transferPath;
    // A path that does not end within its field is no name of ours.
    const bool own = strnlen(requested, kField) < kField && IsOwnTempFile(requested);
    char made[1024];
    if (!own && MakeTempFileName(made, nullptr) == nullptr) return FailureNumber();
    file = std::make_unique<TransferFile>(own ? requested : made);
    if (!file->OpenForWrite()) {
        const int error = file->Error();
        file.reset();
        // The empty file made for the name is ours to take away again.
        if (!own) DeleteFileA(made);
        return error;
    }
    if (!own) StrCopyN(record->tempPath, made, static_cast<int>(sizeof record->tempPath));
    return 0;
}

// ---- The port's operations ------------------------------------------------------

int StdSerial::NextReceiveChunk(uint8_t* buffer) {
    if (settings.recvSendXon && !xonSent) {
        xonSent = true;
        buffer[0] = settings.port.xonChar;
        return 1;
    }
    if (settings.recvFeedStart.IsSet() && !feedStartSent) {
        feedStartSent = true;
        // A code list holds at most 1022 bytes: it fits the port's buffer.
        memcpy(buffer, settings.recvFeedStart.bytes(), static_cast<size_t>(settings.recvFeedStart.count()));
        return settings.recvFeedStart.count();
    }
    return 0;
}

void StdSerial::ReceivedData(const uint8_t* bytes, int count) {
    // A read that completes after the end (the loop ends with its round)
    // brings bytes that no longer belong to the program.
    if (done || count <= 0) return;
    uint8_t cleared[kPortBufferSize];
    while (count > 0) {
        const int n = count < kPortBufferSize ? count : kPortBufferSize;
        const uint8_t* piece = bytes;
        if (settings.port.smt) {
            // SMT machines set bit 7 for parity; the program has 7-bit bytes.
            for (int i = 0; i < n; ++i) cleared[i] = bytes[i] & 0x7F;
            piece = cleared;
        }
        bytesReceived += n;
        const int64_t now = Now();
        if (firstByteTime == 0) firstByteTime = now;
        lastActivityTime = now;
        emptyReads = 0;
        const bool end = AddReceivedData(piece, n);
        bytes += n;
        count -= n;
        // A write that failed has ended the reception already.
        if (done) return;
        if (end) {
            FinalReceiveCounts();
            EndTransfer(kStatusFinished, false);
            return;
        }
    }
    CopyReceiveCounts();
}

void StdSerial::ReceiveReadTimeout(int received) {
    if (done) return;
    // Silence counts only after the first byte: a machine that has not
    // started yet never times out.
    if (received == 0 && firstByteTime != 0) {
        // The machine paused: the line ends it left at the buffer's end
        // close their lines now, and an end trigger on the last line ends
        // the reception without waiting for the time-out.
        const bool end = CloseLinesAtPause();
        if (done) return;  // a write of those lines failed and ended it
        if (end) {
            FinalReceiveCounts();
            EndTransfer(kStatusFinished, false);
            return;
        }
        CopyReceiveCounts();
        ++emptyReads;
        if (emptyReads > settings.recvTimeout) {
            EndReception(kStatusFinished);
            return;
        }
    }
    // A read that ended short has taken everything the port held: the
    // host's end request loses nothing now.
    if (record->endRequest != 0) EndReception(kStatusFinished);
}

void StdSerial::ReceiveReadError(DWORD) {
    // The bytes of the failed read are lost (the port has gone, or the read
    // was aborted under us): what came before reaches the file, and the
    // reception ends, never as finished.
    if (!done) EndReception(kStatusTransmitTimeout);
}

void StdSerial::ReceiveStatistics(int64_t now, int elapsed) {
    UpdateReceiveRate(elapsed);
    // The end request is met by the next read that ends short (within the
    // read's one-second time-out), so that the bytes the pending read holds
    // reach the file too. Only a machine that never pauses, or a read that
    // never ends, leaves it to this tick, after kEndRequestWait seconds.
    if (record->endRequest == 0 || done) return;
    if (endRequestSeenTime == 0)
        endRequestSeenTime = now;
    else if (now - endRequestSeenTime >= kEndRequestWait)
        EndReception(kStatusFinished);
}

void StdSerial::ReceiveCancelled() {
    // What came before the cancel reaches the file, as after a time-out.
    if (done) return;
    FlushReceivedData();
    CopyReceiveCounts();
}

void StdSerial::EndReception(int32_t status) {
    FlushReceivedData();
    if (done) return;  // the flush's write failed and ended it
    FinalReceiveCounts();
    EndTransfer(status, status == kStatusFinished);
}

void StdSerial::FinalReceiveCounts() {
    CopyReceiveCounts();
    // The loop ends before its next tick: the host's last look at the
    // record shows the final rate and seconds too.
    UpdateReceiveRate(ElapsedSeconds(Now()));
}

void StdSerial::CopyReceiveCounts() {
    record->payloadBytes = bytesReceived;
    record->lines = linesReceived;
}

void StdSerial::UpdateReceiveRate(int elapsed) {
    // Rate and seconds follow the data: during the closing silence they
    // keep the figures of the last byte, so rate x seconds = bytes.
    if (lastActivityTime == lastRateUpdateTime) return;
    lastRateUpdateTime = lastActivityTime;
    record->rate = elapsed ? static_cast<int>(bytesReceived / static_cast<double>(elapsed) + 0.5) : 0;
    record->seconds = elapsed;
}

// ---- Lines ------------------------------------------------------------------------

bool StdSerial::FilterReceivedLine(const uint8_t* line, int length, bool appendCrLf) {
    bool end = false;
    // After a failed write no line reaches the file, and none is counted.
    if (writeError != 0) return end;
    if (!receiveStarted) {
        if (settings.recvStartTrigger.IsSet()) {
            const int at = FindBytes(line, length, settings.recvStartTrigger.bytes(), settings.recvStartTrigger.count());
            if (at < 0) return false;
            line += at;
            length -= at;
        }
        // The line that starts the reception is not searched for the end.
        receiveStarted = true;
    } else if (settings.recvEndTrigger.IsSet()) {
        const int at = FindBytes(line, length, settings.recvEndTrigger.bytes(), settings.recvEndTrigger.count());
        if (at >= 0) {
            length = at + settings.recvEndTrigger.count();
            end = true;
        }
    }
    if (ContainsAnyByte(line, length, settings.recvOmitLines.bytes(), settings.recvOmitLines.count())) return end;
    if (ContainsSequence(line, length, settings.recvOmitString.bytes(), settings.recvOmitString.count())) return end;
    if (length == 0 && settings.recvNoSaveEmpty) return end;

    // A line longer than the output area (a long one judged whole) is
    // filtered in a buffer of its own and goes to the file by itself, after
    // what the area holds; any other fits an empty area, and a full one is
    // written first.
    const bool alone = length + 2 > kReceiveOutputSize;
    std::string own;
    uint8_t* out = nullptr;
    if (alone) {
        WriteReceiveOutput();
        own.resize(static_cast<size_t>(length) + 2);
        out = reinterpret_cast<uint8_t*>(own.data());
    } else {
        if (receiveOutputFill + length + 2 > kReceiveOutputSize) WriteReceiveOutput();
        out = receiveOutput + receiveOutputFill;
    }
    memcpy(out, line, static_cast<size_t>(length));
    if (settings.recvRemoveChars.IsSet()) {
        RemoveListedBytes(out, &length, settings.recvRemoveChars.bytes(), settings.recvRemoveChars.count());
        if (length == 0 && settings.recvNoSaveEmpty) return end;
    }
    if (appendCrLf) {
        out[length++] = '\r';
        out[length++] = '\n';
    }
    if (alone) {
        WriteToTarget(out, length);
        // Counted only once its line end is in the file.
        if (appendCrLf && file && writeError == 0) ++linesReceived;
        return end;
    }
    if (appendCrLf) {
        ++linesReceived;
        receiveOutputLineEnds[receiveOutputLines++] = static_cast<uint16_t>(receiveOutputFill + length);
    }
    receiveOutputFill += length;
    return end;
}

void StdSerial::WriteReceiveOutput() {
    if (receiveOutputFill > 0) WriteToTarget(receiveOutput, receiveOutputFill, receiveOutputLineEnds, receiveOutputLines);
    receiveOutputFill = 0;
    receiveOutputLines = 0;
}

void StdSerial::WriteToTarget(const uint8_t* bytes, int n, const uint16_t* lineEnds, int lines) {
    // After a failed write nothing more goes to the file, so that it holds
    // the program up to the failure and never one with a gap in it.
    if (!file || n <= 0 || writeError != 0) return;
    const int32_t before = file->written();
    if (file->Write(bytes, n)) return;
    // The summary counts the lines written: a line whose line end did not
    // reach the file is not one of them.
    const int32_t reached = file->written() - before;
    for (int i = 0; i < lines; ++i)
        if (lineEnds[i] > reached) --linesReceived;
    // A full disk, a medium gone: the program cannot be received whole, so
    // the reception ends now, never as finished.
    writeError = file->Error();
    char text[96];
    snprintf(text, sizeof text, "Write of %d bytes to the file failed, Error:%d", n, writeError);
    Log(text);
    FinalReceiveCounts();
    EndTransfer(writeError, false);
}

bool StdSerial::AddReceivedData(const uint8_t* bytes, int n) {
    bool end = false;
    // The first bytes after a pause may finish a line end already written:
    // they are not the start of another (an empty line never punched).
    if (pausedLineEndLength > 0 && n > 0) {
        const int skip = PausedLineEndContinuation(bytes, n);
        pausedLineEndLength = 0;
        bytes += skip;
        n -= skip;
    }
    // Pieces of at most one block keep the buffer from overflowing: below a
    // block's fill there is always room for another.
    while (n > 0 && !end) {
        const int piece = n < kReceiveBlock ? n : kReceiveBlock;
        end = AddReceivedPiece(bytes, piece);
        bytes += piece;
        n -= piece;
    }
    return end;
}

bool StdSerial::AddReceivedPiece(const uint8_t* bytes, int n) {
    const int width = settings.recvCrlfAuto ? 3 : settings.recvCrlf.count();
    const bool splitting = settings.recvCrlfAuto || width > 0;
    if (!splitting && receiveFill >= kReceiveBlock) {
        // Without a line end nothing is split: the data are one line
        // without a line end, and a full block goes on as a piece of it,
        // filtered as the rest will be (or held while a filter judges the
        // line whole), so that a long reception is treated as a short one.
        const bool end = TakeLongLinePiece(receiveBuffer, receiveFill);
        receiveFill = 0;
        WriteReceiveOutput();
        if (end) return true;
    }
    memcpy(receiveBuffer + receiveFill, bytes, static_cast<size_t>(n));
    receiveFill += n;
    if (!splitting) return false;

    bool end = TakeLines(false);
    // A line longer than the buffer holds goes on in pieces, filtered but
    // without a line end (none was received), and the line goes on after
    // them. A piece ends where no line end can start, so one that has begun
    // to arrive is never cut in two; and a full buffer is never written
    // unfiltered.
    while (!end && receiveFill >= kReceiveBlock) {
        const int piece = receiveScanned < kReceiveLongPiece ? receiveScanned : kReceiveLongPiece;
        if (piece <= 0) break;
        end = TakeLongLinePiece(receiveBuffer, piece);
        receiveFill -= piece;
        receiveScanned -= piece;
        memmove(receiveBuffer, receiveBuffer + piece, static_cast<size_t>(receiveFill));
    }
    WriteReceiveOutput();
    return end;
}

int StdSerial::PausedLineEndContinuation(const uint8_t* bytes, int n) {
    uint8_t joined[3] = {};
    int length = 0;
    for (int i = 0; i < pausedLineEndLength; ++i) joined[length++] = pausedLineEnd[i];
    for (int i = 0; i < n && length < 3; ++i) joined[length++] = bytes[i];
    const int width = AutoLineEndWidth(joined, length);
    return width > pausedLineEndLength ? width - pausedLineEndLength : 0;
}

bool StdSerial::TakeLines(bool silenceFollows) {
    const int width = settings.recvCrlfAuto ? 3 : settings.recvCrlf.count();
    // The configured line end stays for the whole reception, also after a
    // call that found none: a line end is never given up, so lines are
    // never merged into blocks. A detected line end needs three bytes to
    // be decided unless silence follows; a listed one needs all its bytes.
    const int last = settings.recvCrlfAuto && silenceFollows ? receiveFill - 1 : receiveFill - width;
    bool end = false;
    int lineStart = 0;
    // Positions before receiveScanned were looked at with all the bytes
    // they need: no line end starts there.
    int p = receiveScanned;
    while (p <= last && !end) {
        int lineEnd = 0;
        if (settings.recvCrlfAuto)
            lineEnd = AutoLineEndWidth(receiveBuffer + p, receiveFill - p);
        else if (memcmp(receiveBuffer + p, settings.recvCrlf.bytes(), static_cast<size_t>(width)) == 0)
            lineEnd = width;
        if (lineEnd == 0) {
            ++p;
            continue;
        }
        end = TakeLine(receiveBuffer + lineStart, p - lineStart, true);
        // A detected line end of fewer than three bytes, decided at the
        // buffer's end for want of more, may go on after the silence.
        pausedLineEndLength = 0;
        if (silenceFollows && settings.recvCrlfAuto && lineEnd < 3 && p + lineEnd == receiveFill) {
            memcpy(pausedLineEnd, receiveBuffer + p, static_cast<size_t>(lineEnd));
            pausedLineEndLength = lineEnd;
        }
        p += lineEnd;
        lineStart = p;
    }
    receiveFill -= lineStart;
    memmove(receiveBuffer, receiveBuffer + lineStart, static_cast<size_t>(receiveFill));
    receiveScanned = p - lineStart;
    return end;
}

void StdSerial::FlushReceivedData() {
    if (receiveFill <= 0 && receiveLongLine.empty()) return;
    const bool lineEnd = settings.recvCrlfAuto || settings.recvCrlf.IsSet();
    // Silence follows the last byte: its line ends are decided as during
    // the reception, and the rest without one is the last line. Without a
    // line end the rest is the bytes as they came, with nothing added.
    const bool end = lineEnd && TakeLines(true);
    if (!end && (receiveFill > 0 || !receiveLongLine.empty())) TakeLine(receiveBuffer, receiveFill, lineEnd);
    receiveFill = 0;
    receiveScanned = 0;
    receiveLongLine.clear();
    WriteReceiveOutput();
}

bool StdSerial::JudgesLinesWhole() const {
    return (!receiveStarted && settings.recvStartTrigger.IsSet()) || settings.recvEndTrigger.IsSet() ||
           settings.recvOmitLines.IsSet() || settings.recvOmitString.IsSet() ||
           (settings.recvNoSaveEmpty && settings.recvRemoveChars.IsSet());
}

bool StdSerial::TakeLongLinePiece(const uint8_t* piece, int n) {
    if (receiveLongLine.empty() && !JudgesLinesWhole()) return FilterReceivedLine(piece, n, false);
    // A line that a filter judges whole is held until its line end, but a
    // line end that never comes (a machine that sends another one, or
    // none) must not fill the memory: beyond the limit what is held goes on
    // as a piece, filtered as pieces are without such a filter.
    if (receiveLongLine.size() + static_cast<size_t>(n) <= kReceiveLongLineLimit) {
        receiveLongLine.append(reinterpret_cast<const char*>(piece), static_cast<size_t>(n));
        return false;
    }
    const std::string held = std::move(receiveLongLine);
    receiveLongLine.clear();
    if (FilterReceivedLine(reinterpret_cast<const uint8_t*>(held.data()), static_cast<int>(held.size()), false))
        return true;
    return FilterReceivedLine(piece, n, false);
}

bool StdSerial::TakeLine(const uint8_t* line, int length, bool appendCrLf) {
    if (receiveLongLine.empty()) return FilterReceivedLine(line, length, appendCrLf);
    receiveLongLine.append(reinterpret_cast<const char*>(line), static_cast<size_t>(length));
    const std::string whole = std::move(receiveLongLine);
    receiveLongLine.clear();
    return FilterReceivedLine(reinterpret_cast<const uint8_t*>(whole.data()), static_cast<int>(whole.size()), appendCrLf);
}

bool StdSerial::CloseLinesAtPause() {
    // A listed line end is whole or not there: a pause decides nothing.
    if (!settings.recvCrlfAuto || receiveFill <= 0) return false;
    const bool end = TakeLines(true);
    WriteReceiveOutput();
    return end;
}
