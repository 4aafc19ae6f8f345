// The data-monitor ring writer.
#include "serial/MonitorRing.h"

#include <algorithm>
#include <cstring>

#include "platform/Afx.h"
#include "serial/RunRecord.h"

namespace {

// One entry, with the record's lock held.
void WriteLocked(RunRecord* record, const uint8_t* data, int count, uint32_t kind) {
    uint8_t* ring = record->ring;
    if (ring == nullptr) return;
    const int padded = (count + 3) & ~3;
    if (static_cast<int64_t>(record->ringPending) + count + 4 > kMonitorRingSize) {
        record->ringDropped += count;
        return;
    }
    // The header always starts at a multiple of 4, so it never wraps.
    uint32_t offset = static_cast<uint32_t>(record->ringWriteOffset) & (kMonitorRingSize - 4);
    const uint32_t header = (kind << 16) | static_cast<uint32_t>(count);
    memcpy(ring + offset, &header, 4);
    offset = (offset + 4) % kMonitorRingSize;
    record->ringPending += 4 + padded;

    const uint32_t first = std::min<uint32_t>(count, kMonitorRingSize - offset);
    memcpy(ring + offset, data, first);
    memcpy(ring, data + first, count - first);
    record->ringWriteOffset = static_cast<int32_t>((offset + padded) % kMonitorRingSize);
}

}  // namespace

void MonitorRingWrite(RunRecord* record, const uint8_t* data, int count, uint32_t kind) {
    if (record == nullptr || count < 0) return;
    if (count > kMonitorMaxChunk) count = kMonitorMaxChunk;
    CSingleLock lock(&record->ringLock);
    lock.Lock(INFINITE);
    WriteLocked(record, data, count, kind);
}

void MonitorBatch::Add(const uint8_t* data, int count, uint32_t kind) {
    if (data == nullptr || count < 0) return;
    if (count > kMonitorMaxChunk) count = kMonitorMaxChunk;
    const uint32_t header = (kind << 16) | static_cast<uint32_t>(count);
    const size_t at = bytes_.size();
    bytes_.resize(at + 4 + static_cast<size_t>(count));
    memcpy(bytes_.data() + at, &header, 4);
    memcpy(bytes_.data() + at + 4, data, static_cast<size_t>(count));
}

void MonitorBatch::WriteTo(RunRecord* record) {
    if (record != nullptr && !bytes_.empty()) {
        CSingleLock lock(&record->ringLock);
        lock.Lock(INFINITE);
        for (size_t at = 0; at + 4 <= bytes_.size();) {
            uint32_t header;
            memcpy(&header, bytes_.data() + at, 4);
            const int count = static_cast<int>(header & 0xFFFF);
            WriteLocked(record, bytes_.data() + at + 4, count, header >> 16);
            at += 4 + static_cast<size_t>(count);
        }
    }
    bytes_.clear();
}
