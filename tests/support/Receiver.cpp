// A receiving engine for tests, with its target and run record.
#include "support/Receiver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "support/TestBytes.h"

Receiver::Receiver(bool notices) {
    target_ = folder_.Sub("~CCrecv.tmp");
    record_->mode = 2;
    strcpy(record_->transferPath, target_.c_str());
    if (notices) {
        notices_ = std::make_unique<PluginHost>();
        record_->notifyWnd = notices_->Window();
    }
    engine_ = std::make_unique<StdSerial>(record_.get());
    engine_->settings.port.receiving = true;
}

Receiver::~Receiver() { Close(); }

// A failed ASSERT leaves only this function; the calling test runs on.
void Receiver::Open() { ASSERT_EQ(engine_->OnOpen(), 0); }

void Receiver::Receive(const std::string& bytes) {
    engine_->OnDataReceived(U(bytes), static_cast<int>(bytes.size()));
}

void Receiver::EmptyRead() { engine_->OnReadTimeout(0, StdSerial::kReceiveReadSize); }

// Ten bytes in chunks of 4 go over as 4, 4 and 2. Once the engine reports the end, the remaining
// chunks are not handed over. Unlike Receive, this calls AddReceivedData directly.
bool Receiver::Feed(const std::string& bytes, size_t chunk) {
    if (chunk == 0) chunk = bytes.size() ? bytes.size() : 1;
    for (size_t at = 0; at < bytes.size(); at += chunk) {
        const size_t n = std::min(chunk, bytes.size() - at);
        if (engine_->AddReceivedData(U(bytes) + at, static_cast<int>(n))) return true;
    }
    return false;
}

int Receiver::Notices() {
    if (!notices_) return 0;
    // Notices are posted messages, so the host window must be pumped before its count is current.
    notices_->PumpFor(1);
    return notices_->ChangeNotices();
}

std::string Receiver::File() {
    Close();
    return TempFolder::Read(target_);
}

// Runs again in the destructor after File or an explicit Close, so OnThreadStop has to bear
// repeated calls.
void Receiver::Close() {
    if (engine_) engine_->OnThreadStop();
}
