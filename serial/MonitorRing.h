// Writer of the host's data-monitor ring inside the run record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct RunRecord;

constexpr uint32_t kMonitorReceived = 0xED00;
constexpr uint32_t kMonitorSent = 0xED01;
constexpr int kMonitorMaxChunk = 1024;

// Copies one chunk (at most 1024 bytes) into the ring under the record's
// lock: a 4-byte header (length | kind << 16), the data, padding to 4.
// A chunk that does not fit is dropped whole and counted.
void MonitorRingWrite(RunRecord* record, const uint8_t* data, int count, uint32_t kind);

// Chunks gathered on the I/O thread and written into the ring together,
// under one lock instead of one per chunk. Each chunk stays an entry of
// its own, in order, and meets the ring-full rule by itself.
class MonitorBatch {
public:
    // Appends one chunk; more than 1024 bytes are cut to 1024, as in
    // MonitorRingWrite.
    void Add(const uint8_t* data, int count, uint32_t kind);
    // Every chunk into the record's ring (nothing without a record), then
    // the batch is empty.
    void WriteTo(RunRecord* record);
    bool empty() const { return bytes_.empty(); }
    size_t size() const { return bytes_.size(); }  // bytes held, 4 a chunk included

private:
    std::vector<uint8_t> bytes_;  // per chunk: its header, then its data
};
