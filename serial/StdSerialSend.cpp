// Sending a program (record modes 1 and 3): the start of the file, one
// filtered line at a time with its line end, the feeds before and after,
// the wait for the machine's XON, the break count, the transmit time-out and
// the statistics.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "serial/CommApi.h"
#include "serial/StdSerial.h"
#include "serial/RunRecord.h"
#include "text/StrBasics.h"

namespace {

// The area the Okuma header is rebuilt in.
constexpr size_t kOkumaArea = 4096;

// What the wait for the output queue allows beyond the queue's line time.
constexpr uint64_t kDrainMarginMs = 1000;

// The time the line takes for bytes at the port's settings: a start bit,
// the data bits, the parity bit and the stop bits each.
uint64_t LineTimeMs(const PortSettings& port, DWORD bytes) {
    if (port.baudRate <= 0) return 0;
    const uint64_t halfBits = 2 * (1 + uint64_t{port.dataBits} + (port.parity != NOPARITY ? 1 : 0)) +
                              (port.stopBits == ONESTOPBIT ? 2 : port.stopBits == ONE5STOPBITS ? 3 : 4);
    return uint64_t{bytes} * halfBits * 1000 / (2 * static_cast<uint64_t>(port.baudRate));
}

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Length up to the first byte 0: what the omit and trigger searches see.
int TextLength(const std::string& s) {
    const size_t nul = s.find('\0');
    return static_cast<int>(nul == std::string::npos ? s.size() : nul);
}

bool HasNoCase(const std::string& s, const char* pattern) {
    const size_t m = strlen(pattern);
    for (size_t p = 0; p + m <= s.size(); ++p)
        if (EqualNoCase(std::string_view(s).substr(p, m), pattern)) return true;
    return false;
}

void EraseIf(std::string& s, auto drop) { s.erase(std::remove_if(s.begin(), s.end(), drop), s.end()); }

}  // namespace

int StdSerial::OpenForSending() {
    constexpr size_t kField = sizeof(RunRecord::transferPath);
    // Never cut: a cut path names another file (the file wrapper refuses
    // the whole one as too long).
    const std::string path(record->transferPath, strnlen(record->transferPath, kField));
    file = std::make_unique<TransferFile>(path.c_str());
    if (!file->OpenForRead()) {
        const int error = file->Error();
        file.reset();
        return error;
    }
    if (settings.tranDoubleLf) file->SetJoinLineBreaks();
    bool started = true;
    if (record->startLine >= 0)
        started = file->SkipLines(record->startLine);
    else if (settings.tranStartTrigger.IsSet())
        started = file->FindStartTrigger(settings.tranStartTrigger.bytes(), settings.tranStartTrigger.count());
    if (!started) {
        OnThreadStop();
        return kStartNotFound;
    }
    sendState = 0;
    firstLine = true;
    linesTowardEnd = 0;
    sendRest.clear();
    sendRestTaken = 0;
    sendUnitEnds.clear();
    sendUnitEnds.reserve(kPortBufferSize);
    return 0;
}

bool StdSerial::RewriteOkumaHeader(std::string& line) const {
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] != '$' || !HasNoCase(line, "MIN")) return false;
    std::string text = line.substr(first + 1);
    if (const size_t percent = text.find('%'); percent != std::string::npos) text.resize(percent);
    const size_t lead = static_cast<size_t>(std::max(settings.okumaLead0, 0));
    const size_t trail = static_cast<size_t>(std::max(settings.okumaTrail0, 0));
    // Not cut: a header that does not fit goes out as the file has it.
    if (lead + 1 + text.size() + trail + 1 > kOkumaArea) return false;
    std::string header(lead, '\0');
    header += '$';
    header += text;
    header.append(trail, '\0');
    header += '%';
    line = std::move(header);
    return true;
}

bool StdSerial::ReadNextSendLine(std::string& line) {
    if (!file) return false;
    for (;;) {
        int length = 0;
        bool cut = false;
        const char* read = file->ReadLine(&length, &cut);
        if (read == nullptr) return false;
        line.assign(read, static_cast<size_t>(length));
        // A line longer than the reader's limit comes in pieces; it is one
        // line all the same, omitted, counted and searched whole.
        while (cut) {
            read = file->ReadLine(&length, &cut);
            if (read == nullptr) break;
            line.append(read, static_cast<size_t>(length));
        }
        if (settings.tranOmitLines.IsSet() &&
            ContainsAnyByte(Bytes(line), TextLength(line), settings.tranOmitLines.bytes(), settings.tranOmitLines.count()))
            continue;
        if (settings.tranOmitEmpty && line.empty()) continue;
        if (settings.isOkuma) RewriteOkumaHeader(line);
        return true;
    }
}

void StdSerial::FilterSendLine(std::string& line) const {
    if (settings.tranStrip0) EraseIf(line, [](char c) { return c == '\0'; });
    if (settings.tranRemoveWhiteSpace)
        EraseIf(line, [](char c) { return isspace(static_cast<unsigned char>(c)) != 0; });
    else if (settings.tranTabToSpace)
        line = ExpandTabs(line);
    if (settings.tranRemoveChars.IsSet())
        EraseIf(line, [this](char c) { return settings.tranRemoveChars.Contains(static_cast<uint8_t>(c)); });
    AppendLineEnd(line);
}

int StdSerial::NextSendChunk(uint8_t* buffer) {
    // Joined, and without a delay between lines, whole lines go out several
    // to a write: the line sees the same bytes in the same order, and each
    // write costs the platform far more than its bytes do. A line delay
    // keeps one line to a write, with the delay before each.
    const bool severalLines = settings.joinLines && settings.tranDelayLines <= 0;
    int n = 0;
    sendUnitEnds.clear();
    for (;;) {
        if (sendRest.empty() && !NextSendUnit(n > 0)) break;
        const int room = kPortBufferSize - n;
        const int size = static_cast<int>(sendRest.size() - sendRestTaken);
        // Only whole pieces join a write; the first may fill it and go on
        // in the next one, so that no byte of a long line is lost.
        if (n > 0 && size > room) break;
        const int take = size < room ? size : room;
        memcpy(buffer + n, sendRest.data() + sendRestTaken, static_cast<size_t>(take));
        // Taken from the front by an offset: a line of megabytes is not
        // moved again for each write.
        sendRestTaken += static_cast<size_t>(take);
        n += take;
        const bool whole = sendRestTaken == sendRest.size();
        if (whole) {
            sendRest.clear();
            sendRestTaken = 0;
        }
        sendUnitEnds.push_back({n, whole});
        if (!severalLines || n >= kPortBufferSize) break;
    }
    return n;
}

bool StdSerial::NextSendUnit(bool holdingBytes) {
    for (;;) {
        if (sendState == 0) {
            sendState = 1;
            if (settings.tranFeedStart.IsSet()) {
                sendRest.assign(reinterpret_cast<const char*>(settings.tranFeedStart.bytes()),
                                static_cast<size_t>(settings.tranFeedStart.count()));
                return true;
            }
            continue;
        }
        if (sendState == 1) {
            if (settings.tranDelayLines > 0) Comm().Sleep(static_cast<DWORD>(settings.tranDelayLines));
            // The line's text reuses one buffer for the whole transfer.
            std::string& line = sendLine;
            bool got = ReadNextSendLine(line);
            if (got && record->endLine < 0) {
                // The first line is always sent, so a program that starts and
                // ends with the same mark ('%') is sent whole.
                if (!firstLine && settings.tranEndTrigger.IsSet() &&
                    FindBytes(Bytes(line), TextLength(line), settings.tranEndTrigger.bytes(), settings.tranEndTrigger.count()) >= 0)
                    got = false;
            } else if (got) {
                // Lines start..end, both counted like the start line. A start
                // at a trigger or the beginning (negative) counts from 0.
                const int taken = linesTowardEnd++;
                if (taken > record->endLine - std::max(record->startLine, 0)) got = false;
            }
            firstLine = false;
            if (!got) {
                sendState = 2;
                if (settings.tranFeedEnd.IsSet()) {
                    sendRest.assign(reinterpret_cast<const char*>(settings.tranFeedEnd.bytes()),
                                    static_cast<size_t>(settings.tranFeedEnd.count()));
                    return true;
                }
                continue;
            }
            FilterSendLine(line);
            // A line that filtered down to nothing puts nothing on the line:
            // the next one follows at once instead of after an idle wait.
            if (line.empty()) continue;
            // The line becomes what is handed out; the old, spent buffer
            // takes the next line.
            sendRest.swap(line);
            return true;
        }
        // The send is finished only once the last bytes were written: by a
        // call of its own, never while this one still holds bytes, and only
        // once the port has let them go.
        if (!holdingBytes && !done && OutputDrained()) {
            outputComplete = true;
            EndTransfer(kStatusFinished, true);
        }
        return false;
    }
}

bool StdSerial::OutputDrained() {
    DWORD errors = 0;
    COMSTAT stat{};
    if (!Comm().ClearCommError(port.get(), &errors, &stat)) return true;  // the port cannot tell
    if (errors != 0) {
        commErrors = errors;
        OnCommError(errors);
    }
    if (stat.cbOutQue == 0) return true;
    const uint64_t now = GetTickCount64();
    if (drainDeadline == 0 || stat.cbOutQue < drainQueued) {
        // The queue moves: the machine takes bytes, and the limit starts
        // again from what is left. Moving bytes is activity for the
        // transmit time-out too.
        drainQueued = stat.cbOutQue;
        drainDeadline = now + LineTimeMs(portSettings(), stat.cbOutQue) + kDrainMarginMs;
        lastActivityTime = Now();
        return false;
    }
    if (now < drainDeadline) return false;
    char text[96];
    snprintf(text, sizeof text, "Output queue still holds %u bytes", static_cast<unsigned>(stat.cbOutQue));
    Log(text);
    return true;
}

void StdSerial::UpdateSendPercent() {
    const int start = record->startLine;
    const int end = record->endLine;
    int percent;
    if (start >= 0 && end > start) {
        percent = writesCompleted ? MulDiv(writesCompleted, 100, end - start) : 0;
    } else if (start >= 0 && end == start) {
        percent = writesCompleted ? 100 : 0;  // one line
    } else {
        // To the end of the file (or no line range at all): the bytes read.
        const int32_t size = file ? file->size() : 0;
        const int32_t position = file ? file->readPosition() : 0;
        percent = size ? static_cast<int>(position * 100.0 / size + 0.5) : 0;
    }
    record->percent = std::clamp(percent, 0, 100);
}

void StdSerial::SendCompleted(int count) {
    bytesSent += count;
    // Each line (or feed) whose last byte was written counts as one,
    // however many shared the write and however many writes a long line
    // took; a write that was not handed out by NextSendChunk counts as one.
    int lines = 0;
    for (const SendUnitEnd& unit : sendUnitEnds)
        if (unit.end <= count && unit.endsLine) ++lines;
    writesCompleted += sendUnitEnds.empty() ? 1 : lines;
    sendUnitEnds.clear();
    const int64_t now = Now();
    lastActivityTime = now;
    if (firstByteTime == 0) firstByteTime = now;
    record->payloadBytes = bytesSent;
    record->rawSent = bytesSent;
    record->lines = writesCompleted;
    UpdateSendPercent();
}

void StdSerial::ReceivedWhileSending(const uint8_t* bytes, int count) {
    uint8_t data[kPortBufferSize];
    int n = std::min(count, kPortBufferSize);
    memcpy(data, bytes, static_cast<size_t>(n));
    if (waitingForXon) {
        const int before = n;
        RemoveListedBytes(data, &n, &settings.port.xonChar, 1);
        if (n != before) {
            dcb.fOutX = 1;
            dcb.fInX = 1;
            Comm().SetCommState(port.get(), &dcb);
            waitingForXon = false;
        }
        if (n == 0) return;
    }
    if (settings.port.smt)
        for (int i = 0; i < n; ++i) data[i] &= 0x7F;
    bytesReceived += n;
    if (settings.tranBreakCount != 0 && bytesReceived >= settings.tranBreakCount && !done) EndTransfer(kStatusBreakCount, false);
}

void StdSerial::SendStatistics(int64_t now, int elapsed) {
    if (settings.tranTimeout > 0 && !done &&
        difftime(static_cast<time_t>(now), static_cast<time_t>(lastActivityTime)) > settings.tranTimeout)
        EndTransfer(kStatusTransmitTimeout, false);
    const int rate = elapsed ? static_cast<int>(bytesSent / static_cast<double>(elapsed) + 0.5) : 0;
    record->rate = rate;
    const int linesPerSecond = elapsed ? static_cast<int>(writesCompleted / static_cast<double>(elapsed) + 0.5) : 0;
    const int start = record->startLine;
    const int end = record->endLine;
    int remaining;
    if (start >= 0 && end >= start) {
        remaining = linesPerSecond ? static_cast<int>((end - start - writesCompleted) / static_cast<double>(linesPerSecond)) : 0;
    } else {
        const int32_t left = file ? file->size() - file->readPosition() : 0;
        remaining = rate ? static_cast<int>(left / static_cast<double>(rate) + 0.5) : 0;
    }
    record->seconds = std::max(remaining, 0);
}
