// The tests' look at a transfer engine's private state: what a test sets
// up (a clock moved back, counts) and what it checks (counters, the file).
#pragma once

#include <cstdint>
#include <memory>

#include "serial/StdSerial.h"

struct EngineProbe {
    static bool& done(StdSerial& e) { return e.done; }
    static int32_t& bytesSent(StdSerial& e) { return e.bytesSent; }
    static int32_t& bytesReceived(StdSerial& e) { return e.bytesReceived; }
    static int32_t& writesCompleted(StdSerial& e) { return e.writesCompleted; }
    static int32_t& linesReceived(StdSerial& e) { return e.linesReceived; }
    static int32_t& commErrorCount(StdSerial& e) { return e.commErrorCount; }
    static std::unique_ptr<TransferFile>& file(StdSerial& e) { return e.file; }
    static int64_t& lastActivityTime(StdSerial& e) { return e.lastActivityTime; }
    static int64_t& firstByteTime(StdSerial& e) { return e.firstByteTime; }
    static bool& waitingForXon(StdSerial& e) { return e.waitingForXon; }
    static int& sendState(StdSerial& e) { return e.sendState; }
    static int& receiveFill(StdSerial& e) { return e.receiveFill; }
    static int64_t& endRequestSeenTime(StdSerial& e) { return e.endRequestSeenTime; }
};
