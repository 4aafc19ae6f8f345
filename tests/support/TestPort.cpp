// The scripted test port.
#include "support/TestPort.h"

#include <algorithm>

TestPort::~TestPort() {
    if (!StopThread(2000)) {
        forceDone = true;
        StopThread(5000);
    }
}

void TestPort::Add(std::string entry) {
    std::lock_guard<std::mutex> lock(mutex_);
    trace_.push_back(std::move(entry));
}

std::vector<std::string> TestPort::Trace() {
    std::lock_guard<std::mutex> lock(mutex_);
    return trace_;
}

std::vector<std::string> TestPort::Logs() {
    std::vector<std::string> logs;
    for (const std::string& e : Trace())
        if (e.rfind("Log:", 0) == 0) logs.push_back(e.substr(4));
    return logs;
}

bool TestPort::Traced(const std::string& entry) {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::find(trace_.begin(), trace_.end(), entry) != trace_.end();
}

bool TestPort::WaitEnded(DWORD timeoutMs) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (!threadEnded) {
        if (GetTickCount64() >= end) return false;
        Sleep(1);
    }
    return true;
}

bool TestPort::WaitTraced(const std::string& entry, DWORD timeoutMs) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (!Traced(entry)) {
        if (GetTickCount64() >= end) return false;
        Sleep(1);
    }
    return true;
}

int TestPort::EscapeFunction(DWORD code) { return SerPort::EscapeFunction(code); }

void TestPort::Log(const char* text) { Add(std::string("Log:") + text); }

void TestPort::OnCommEvent(DWORD mask) {
    ++commEvents;
    char text[kPortTextSize];
    EventMaskText(mask, text, sizeof text);
    Add(std::string("OnCommEvent:") + text);
}

void TestPort::OnModemStatus(DWORD status) {
    char text[kPortTextSize];
    ModemStatusText(status, text, sizeof text);
    Add(std::string("OnModemStatus:") + text);
}

void TestPort::OnComStat(const COMSTAT* stat) {
    char text[kPortTextSize];
    ComStatText(stat, text, sizeof text);
    Add(std::string("OnComStat:") + text);
}

void TestPort::OnCommError(DWORD errors) {
    char text[kPortTextSize];
    CommErrorText(errors, text, sizeof text);
    Add(std::string("OnCommError:") + text);
}

int TestPort::OnOpen() {
    Add("OnOpen");
    return openResult;
}

void TestPort::OnThreadStart() {
    Add("OnThreadStart");
    if (onThreadStart) onThreadStart();
}

void TestPort::OnThreadStop() { Add("OnThreadStop"); }

int TestPort::GetReadSize() { return readSize; }

void TestPort::OnDataReceived(const uint8_t* bytes, int count) {
    received.append(reinterpret_cast<const char*>(bytes), count);
    Add("OnDataReceived:" + std::to_string(count));
    if (onDataReceived) onDataReceived();
}

int TestPort::GetDataToSend(uint8_t* buffer) {
    if (nextChunk_ >= chunks.size()) return 0;
    const std::string& chunk = chunks[nextChunk_++];
    receivedAtSend.push_back(received.size());
    const size_t n = std::min<size_t>(chunk.size(), kPortBufferSize);
    std::copy_n(chunk.data(), n, reinterpret_cast<char*>(buffer));
    // A chunk longer than the buffer asks for more than it holds.
    return static_cast<int>(chunk.size());
}

void TestPort::OnDataSent(int count, const uint8_t* bytes) {
    sent.append(reinterpret_cast<const char*>(bytes), count);
    Add("OnDataSent:" + std::to_string(count));
}

void TestPort::OnWriteTimeout(int written, int requested) {
    ++writeTimeouts;
    Add("OnWriteTimeout:" + std::to_string(written) + "/" + std::to_string(requested));
}

void TestPort::OnReadTimeout(int got, int requested) {
    ++readTimeouts;
    Add("OnReadTimeout:" + std::to_string(got) + "/" + std::to_string(requested));
}

void TestPort::OnWriteError(DWORD error, int requested) {
    Add("OnWriteError:" + std::to_string(error) + "/" + std::to_string(requested));
}

void TestPort::OnReadError(DWORD error, int requested) {
    Add("OnReadError:" + std::to_string(error) + "/" + std::to_string(requested));
}

void TestPort::OnRxFlag() { Add("OnRxFlag"); }

void TestPort::OnLoopTick() { ++loopTicks; }

void TestPort::OnCancel() {
    cancelled = true;
    Add("OnCancel");
}

void TestPort::OnWakeup() { Add("OnWakeup"); }

bool TestPort::IsDone() {
    return (honourCancel && cancelled) || forceDone || (doneWhen && doneWhen(*this));
}
