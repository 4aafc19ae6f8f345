#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/PluginHost.h"
#include "serial/MonitorRing.h"

namespace {

uint32_t HeaderAt(RunRecord* r, int offset) {
    uint32_t h;
    memcpy(&h, r->ring + offset, 4);
    return h;
}

TEST(MonitorRing, HeadersAndPadding) {
    struct Case {
        int count;
        uint32_t kind;
        int advance;
    } cases[] = {
        {5, kMonitorReceived, 12}, {8, kMonitorSent, 12}, {0, kMonitorSent, 4},
        {1, kMonitorReceived, 8},  {1024, kMonitorSent, 1028},
    };
    for (const auto& c : cases) {
        HostRecord record;
        std::string data(c.count, 'd');
        MonitorRingWrite(record.get(), reinterpret_cast<const uint8_t*>(data.data()), c.count, c.kind);
        EXPECT_EQ(HeaderAt(record.get(), 0), (c.kind << 16) | static_cast<uint32_t>(c.count));
        EXPECT_EQ(record->ringWriteOffset, c.advance) << c.count;
        EXPECT_EQ(record->ringPending, c.advance) << c.count;
        EXPECT_EQ(memcmp(record->ring + 4, data.data(), c.count), 0);
        auto entries = record.DrainMonitor();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].kind, c.kind);
        EXPECT_EQ(entries[0].data, data);
    }
}

TEST(MonitorRing, PaddingBytesAreNotWritten) {
    HostRecord record;
    memset(record->ring, 0xAB, 16);
    MonitorRingWrite(record.get(), reinterpret_cast<const uint8_t*>("12345"), 5, kMonitorReceived);
    EXPECT_EQ(record->ring[9], 0xAB);
    EXPECT_EQ(record->ring[11], 0xAB);
}

TEST(MonitorRing, DropRule) {
    struct Case {
        int pending;
        bool written;
    } cases[] = {
        {65440, false},  // 100 + 4 + 65440 > 65536
        {65432, true},   // exactly fits
        {0, true},
    };
    for (const auto& c : cases) {
        HostRecord record;
        record->ringPending = c.pending;
        record->ringDropped = 7;
        std::string data(100, 'x');
        MonitorRingWrite(record.get(), reinterpret_cast<const uint8_t*>(data.data()), 100,
                         kMonitorSent);
        EXPECT_EQ(record->ringDropped, c.written ? 7 : 107) << c.pending;
        EXPECT_EQ(record->ringPending, c.pending + (c.written ? 104 : 0)) << c.pending;
        EXPECT_EQ(record->ringWriteOffset, c.written ? 104 : 0);
    }
}

TEST(MonitorRing, DataWrapsAtTheEndHeaderDoesNot) {
    HostRecord record;
    record->ringWriteOffset = 65528;
    std::string data = "ABCDEFGHIJ";  // 4 bytes fit after the header, 6 wrap
    MonitorRingWrite(record.get(), reinterpret_cast<const uint8_t*>(data.data()), 10, kMonitorReceived);
    EXPECT_EQ(HeaderAt(record.get(), 65528), (kMonitorReceived << 16) | 10u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(record->ring) + 65532, 4), "ABCD");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(record->ring), 6), "EFGHIJ");
    EXPECT_EQ(record->ringWriteOffset, 8);  // 6 rounded up to 8
    // A header that would land exactly at the end starts at 0 instead.
    record->ringWriteOffset = 65532;
    record->ringPending = 0;
    MonitorRingWrite(record.get(), reinterpret_cast<const uint8_t*>("xy"), 2, kMonitorSent);
    EXPECT_EQ(HeaderAt(record.get(), 65532), (kMonitorSent << 16) | 2u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(record->ring), 2), "xy");
    EXPECT_EQ(record->ringWriteOffset, 4);
}

TEST(MonitorRing, ManyChunksRoundTripThroughTheConsumer) {
    HostRecord record;
    std::string all, seen;
    for (int i = 0; i < 500; ++i) {
        std::string chunk(1 + (i * 37) % 300, static_cast<char>('a' + i % 26));
        all += chunk;
        MonitorRingWrite(record.get(), reinterpret_cast<const uint8_t*>(chunk.data()),
                         static_cast<int>(chunk.size()), i % 2 ? kMonitorSent : kMonitorReceived);
        if (i % 50 == 49)
            for (auto& e : record.DrainMonitor()) seen += e.data;
    }
    for (auto& e : record.DrainMonitor()) seen += e.data;
    EXPECT_EQ(record->ringDropped, 0);
    EXPECT_EQ(seen, all);
}

TEST(MonitorRing, NoRingNoEntry) {
    HostRecord record(false);
    MonitorRingWrite(record.get(), reinterpret_cast<const uint8_t*>("abc"), 3, kMonitorSent);
    EXPECT_EQ(record->ringPending, 0);
    EXPECT_EQ(record->ringDropped, 0);
}

// A batch writes the same entries as one MonitorRingWrite per chunk would,
// in order, each under the ring-full rule by itself.
TEST(MonitorBatch, SameEntriesAsOneWriteEach) {
    struct Chunk {
        int count;
        uint32_t kind;
    };
    const Chunk chunks[] = {{5, kMonitorReceived}, {1024, kMonitorSent}, {0, kMonitorSent}, {3, kMonitorReceived}};
    HostRecord one;
    HostRecord batched;
    MonitorBatch batch;
    char fill = 'a';
    for (const Chunk& c : chunks) {
        const std::string data(static_cast<size_t>(c.count), fill++);
        MonitorRingWrite(one.get(), reinterpret_cast<const uint8_t*>(data.data()), c.count, c.kind);
        batch.Add(reinterpret_cast<const uint8_t*>(data.data()), c.count, c.kind);
    }
    EXPECT_EQ(batch.size(), 4u * 4 + 5 + 1024 + 0 + 3);
    EXPECT_EQ(batched->ringPending, 0);  // nothing before the batch is written
    batch.WriteTo(batched.get());
    EXPECT_TRUE(batch.empty());
    EXPECT_EQ(batched->ringPending, one->ringPending);
    EXPECT_EQ(batched->ringWriteOffset, one->ringWriteOffset);
    EXPECT_EQ(memcmp(batched->ring, one->ring, 65536), 0);
    const auto a = one.DrainMonitor();
    const auto b = batched.DrainMonitor();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].kind, b[i].kind) << i;
        EXPECT_EQ(a[i].data, b[i].data) << i;
    }
}

TEST(MonitorBatch, FullRingDropsEachChunkThatDoesNotFit) {
    HostRecord record;
    record->ringPending = 65536 - 4 - 100 - 4 - 8;  // room for the chunk of 100 and one of 8
    MonitorBatch batch;
    const std::string big(200, 'b'), mid(100, 'm'), small(8, 's');
    batch.Add(reinterpret_cast<const uint8_t*>(big.data()), 200, kMonitorSent);     // dropped
    batch.Add(reinterpret_cast<const uint8_t*>(mid.data()), 100, kMonitorSent);     // fits
    batch.Add(reinterpret_cast<const uint8_t*>(big.data()), 200, kMonitorSent);     // dropped
    batch.Add(reinterpret_cast<const uint8_t*>(small.data()), 8, kMonitorReceived); // fits exactly
    batch.WriteTo(record.get());
    EXPECT_EQ(record->ringDropped, 400);
    EXPECT_EQ(record->ringPending, 65536);
    EXPECT_EQ(HeaderAt(record.get(), 0), (kMonitorSent << 16) | 100u);
    EXPECT_EQ(HeaderAt(record.get(), 104), (kMonitorReceived << 16) | 8u);
}

TEST(MonitorBatch, LongChunksAreCutAndNoRecordTakesNothing) {
    MonitorBatch batch;
    const std::string data(1500, 'x');
    batch.Add(reinterpret_cast<const uint8_t*>(data.data()), 1500, kMonitorSent);
    EXPECT_EQ(batch.size(), 4u + 1024);
    batch.WriteTo(nullptr);
    EXPECT_TRUE(batch.empty());
}

}  // namespace
