// An engine in a receive mode whose target is a "~CC" file in a folder of
// its own, called operation by operation as the I/O loop would call it.
// With notices, the run record names a host window that counts the
// engine's change notices.
#pragma once

#include <memory>
#include <string>

#include "host/PluginHost.h"
#include "serial/StdSerial.h"
#include "system/TempFolder.h"

class Receiver {
public:
    explicit Receiver(bool notices = false);
    ~Receiver();
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    StdSerial& operator*() { return *engine_; }
    StdSerial* operator->() { return engine_.get(); }
    RunRecord* record() { return record_.get(); }
    HostRecord& hostRecord() { return record_; }
    const std::string& folder() const { return folder_.path(); }

    void Open();
    // What the I/O loop hands the engine.
    void Receive(const std::string& bytes);
    void EmptyRead();
    // Hands the bytes over in chunks of the given size (0 = whole); true
    // when the end was reached.
    bool Feed(const std::string& bytes, size_t chunk = 0);
    // The change notices the host window got so far (with notices only).
    int Notices();
    // What the target holds, read after closing it (it is held unshared
    // while open).
    std::string File();
    void Close();

private:
    TempFolder folder_;
    std::string target_;
    HostRecord record_;
    std::unique_ptr<PluginHost> notices_;  // outlives the engine that posts to it
    std::unique_ptr<StdSerial> engine_;
};
