// A serial port whose virtual operations are scripted by a test and
// recorded in order, for tests of the port and its I/O loop.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "serial/SerPort.h"

class TestPort : public SerPort {
public:
    TestPort() = default;
    // Ends a thread that is still running (cancel, then a forced end), so
    // that it never outlives the members it uses.
    ~TestPort();

    // The line settings Open hands to the port.
    PortSettings settings;
    int Open() { return SerPort::Open(settings); }

    // ---- Behaviour: set before Open, read on the I/O thread ----
    int readSize = 0;
    std::vector<std::string> chunks;  // GetDataToSend hands these out in order
    // IsDone: true after a cancel (when honoured), after forceDone, or when this holds.
    std::function<bool(TestPort&)> doneWhen;
    bool honourCancel = true;
    int openResult = 0;
    std::function<void()> onThreadStart;  // runs on the I/O thread
    std::function<void()> onDataReceived;  // runs on the I/O thread after the bytes are recorded
    std::atomic<bool> forceDone{false};

    // ---- Recorded on the I/O thread; read after it ended ----
    std::string received;  // every byte handed to OnDataReceived
    std::string sent;      // every byte OnDataSent reported
    std::vector<size_t> receivedAtSend;  // received.size() as each chunk was handed out
    int readTimeouts = 0;
    int writeTimeouts = 0;
    int commEvents = 0;
    int loopTicks = 0;
    bool cancelled = false;

    // "Log:<text>", "OnCommEvent:<mask text>", "OnDataSent:<n>", ... in order.
    std::vector<std::string> Trace();
    std::vector<std::string> Logs();  // the texts of Log alone
    bool Traced(const std::string& entry);
    // Polls (real time) until the thread-ended flag is set.
    bool WaitEnded(DWORD timeoutMs = 5000);
    // Polls (real time) until entry is in the trace.
    bool WaitTraced(const std::string& entry, DWORD timeoutMs = 5000);

    int EscapeFunction(DWORD code) override;
    void Log(const char* text) override;
    void OnCommEvent(DWORD mask) override;
    void OnModemStatus(DWORD status) override;
    void OnComStat(const COMSTAT* stat) override;
    void OnCommError(DWORD errors) override;
    int OnOpen() override;
    void OnThreadStart() override;
    void OnThreadStop() override;
    int GetReadSize() override;
    void OnDataReceived(const uint8_t* bytes, int count) override;
    int GetDataToSend(uint8_t* buffer) override;
    void OnDataSent(int count, const uint8_t* bytes) override;
    void OnWriteTimeout(int written, int requested) override;
    void OnReadTimeout(int received, int requested) override;
    void OnWriteError(DWORD error, int requested) override;
    void OnReadError(DWORD error, int requested) override;
    void OnRxFlag() override;
    void OnLoopTick() override;
    void OnCancel() override;
    void OnWakeup() override;
    bool IsDone() override;

private:
    void Add(std::string entry);
    std::mutex mutex_;
    std::vector<std::string> trace_;
    size_t nextChunk_ = 0;
};
