// Receiving onto a disk that fills up: the first write of the program that
// fails, or writes less, ends the reception at once with the write's error
// number as the record's status, and the file keeps what was written.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "host/PluginHost.h"
#include "serial/RunRecord.h"
#include "serial/StdSerial.h"
#include "support/CodeListText.h"
#include "support/EngineProbe.h"
#include "support/FullVolume.h"
#include "support/Receiver.h"
#include "support/SimPort.h"
#include "support/TestBytes.h"
#include "system/TempFolder.h"

namespace {

// The system's error numbers of a full disk, and of a write that wrote
// nothing and said nothing.
constexpr int32_t kNotEnoughSpace = 54;  // ERROR_DISK_FULL
constexpr int32_t kNoReason = 1;

// The engine of every test here: its target's folder is the volume that
// fills up, line ends are detected, and a host window counts its notices.
class DiskReceiver : public Receiver {
public:
    DiskReceiver() : Receiver(/*notices=*/true) { (*this)->settings.recvCrlfAuto = true; }
};

// 40 lines of 16 bytes with CR LF, as the file holds them.
std::string Program() {
    std::string p;
    for (int i = 0; i < 40; ++i) {
        char line[32];
        snprintf(line, sizeof line, "N%04d G01 X%03d\r\n", i * 10, i);
        p += line;
    }
    return p;
}

// How each way of ending a reception meets the full disk. Each row gets an
// engine that was opened with the volume in place, and returns what the
// file would hold had the disk not filled.
struct Row {
    const char* name;
    uint64_t capacity;
    bool shortWrites;  // the write that crosses the capacity takes what fits
    std::function<std::string(Receiver&)> receive;
    DWORD error = ERROR_DISK_FULL;  // NO_ERROR: the full disk's writes succeed with nothing
};

TEST(ReceiveDiskFull, FirstFailedWriteEndsTheReceptionAndKeepsWhatWasWritten) {
    const std::string program = Program();
    const Row rows[] = {
        // ---- While lines come ----
        {"line by line, a line that does not fit", 100, false,
         [&](Receiver& r) {
             for (size_t at = 0; at < program.size(); at += 16) r.Receive(program.substr(at, 16));
             return program;
         }},
        {"line by line, a line written in part (the write of its rest fails)", 100, true,
         [&](Receiver& r) {
             for (size_t at = 0; at < program.size(); at += 16) r.Receive(program.substr(at, 16));
             return program;
         }},
        {"line by line, a write that takes nothing and says nothing", 100, false,
         [&](Receiver& r) {
             for (size_t at = 0; at < program.size(); at += 16) r.Receive(program.substr(at, 16));
             return program;
         },
         NO_ERROR},
        {"full from the first byte", 0, false,
         [&](Receiver& r) {
             r.Receive(program);
             return program;
         }},
        {"no line end: the second block does not fit", 1500, false,
         [&](Receiver& r) {
             r->settings.recvCrlfAuto = false;
             const std::string bytes(3000, 'x');
             for (size_t at = 0; at < bytes.size(); at += 256) r.Receive(bytes.substr(at, 256));
             return bytes;
         }},
        {"a long line held whole for a filter, written in part", 3000, true,
         [&](Receiver& r) {
             r->settings.recvOmitLines = Codes("(");
             const std::string bytes = "N1\r\n" + std::string(5000, 'K') + "\r\nN2\r\n";
             for (size_t at = 0; at < bytes.size(); at += 256) r.Receive(bytes.substr(at, 256));
             return bytes;
         }},
        {"the end trigger's line does not fit", 20, false,
         [&](Receiver& r) {
             r->settings.recvEndTrigger = Codes("M30");
             r.Receive("N1\r\nN2\r\nN3\r\n");
             r.Receive("N0040 G01 X040\r\nN50 M30\r\nN60\r\n");
             return std::string("N1\r\nN2\r\nN3\r\nN0040 G01 X040\r\nN50 M30\r\n");
         }},
        // ---- The last line, written at a pause or when the reception ends ----
        {"the last line, closed by the machine's pause", 4, false,
         [&](Receiver& r) {
             r->settings.recvTimeout = 5000;
             r.Receive("N1\r\nN2\r\n");
             r.EmptyRead();
             return std::string("N1\r\nN2\r\n");
         }},
        {"the flush after the silence", 4, false,
         [&](Receiver& r) {
             r->settings.recvTimeout = 0;
             r.Receive("N1\r\nN2");
             r.EmptyRead();
             return std::string("N1\r\nN2\r\n");
         }},
        {"the flush of the host's end request", 4, false,
         [&](Receiver& r) {
             r->settings.recvTimeout = 5000;
             r.Receive("N1\r\nN2");
             r.record()->endRequest = 1;
             r.EmptyRead();
             return std::string("N1\r\nN2\r\n");
         }},
        {"the flush of a cancel", 4, false,
         [&](Receiver& r) {
             r.Receive("N1\r\nN2");
             r->OnCancel();
             return std::string("N1\r\nN2\r\n");
         }},
        {"the flush after a failed read", 4, false,
         [&](Receiver& r) {
             r.Receive("N1\r\nN2");
             r->OnReadError(ERROR_BAD_COMMAND, StdSerial::kReceiveReadSize);
             return std::string("N1\r\nN2\r\n");
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DiskReceiver r;
        FullVolume volume(r.folder(), row.capacity);
        volume.shortWrites = row.shortWrites;
        volume.error = row.error;
        r.Open();
        const std::string whole = row.receive(r);
        EXPECT_TRUE(r->IsDone());
        EXPECT_EQ(r.record()->status, row.error == NO_ERROR ? kNoReason : kNotEnoughSpace);
        EXPECT_TRUE(IsWriteErrorStatus(r.record()->status));
        EXPECT_NE(r.record()->percent, 100);
        EXPECT_EQ(r.Notices(), 1);
        // One write failed, and nothing was tried after it.
        EXPECT_EQ(volume.failedWrites(), 1);
        // Bytes after the end are no part of the program.
        const int payload = r.record()->payloadBytes;
        r.Receive("N9\r\n");
        r.EmptyRead();
        EXPECT_EQ(r.record()->payloadBytes, payload);
        // The file holds the program up to the failure, byte for byte:
        // whole writes before it, and the part of a write that took part.
        const std::string file = r.File();
        EXPECT_EQ(file.size(), volume.used());
        EXPECT_LE(file.size(), row.capacity);
        EXPECT_EQ(Shown(file), Shown(whole.substr(0, file.size())));
        // The lines reported are the whole lines the file holds.
        int lines = 0;
        for (size_t at = file.find("\r\n"); at != std::string::npos; at = file.find("\r\n", at + 2)) ++lines;
        EXPECT_EQ(r.record()->lines, lines);
        if (row.shortWrites) {
            EXPECT_EQ(file.size(), row.capacity);
        }
    }
}

// Without the disk filling up the same receptions finish whole: the rows
// above fail because of the disk alone.
TEST(ReceiveDiskFull, RoomEnoughFinishes) {
    DiskReceiver r;
    FullVolume volume(r.folder(), 1 << 20);
    r->settings.recvTimeout = 0;
    r.Open();
    const std::string program = Program();
    for (size_t at = 0; at < program.size(); at += 16) r.Receive(program.substr(at, 16));
    r.EmptyRead();
    EXPECT_EQ(r.record()->status, kStatusFinished);
    EXPECT_EQ(volume.failedWrites(), 0);
    EXPECT_EQ(r.File(), program);
}

// Through the I/O loop on the simulated port: a line a second and a half
// (a read ends a second after it began, so a read brings one line or two).
// The loop ends with the failed write, before the machine's next line and
// long before any time-out.
TEST(ReceiveDiskFull, TheLoopEndsAtTheFailedWrite) {
    SimPort sim;
    DiskReceiver r;
    FullVolume volume(r.folder(), 100);
    r->settings.recvTimeout = 60;
    r->settings.port.readTotalTimeout = 1000;
    const std::string program = Program();
    constexpr uint64_t kLineEveryMs = 1500;
    for (int i = 0; i < 40; ++i)
        sim.At(10 + kLineEveryMs * i, [&sim, &program, i] { sim.MachineSend(program.substr(16 * i, 16)); });
    ASSERT_TRUE(r->SetPortName("COM9"));
    ASSERT_EQ(r->Open(), 0);
    for (int i = 0; i < 1000 && !r->threadEnded; ++i) Sleep(10);
    ASSERT_TRUE(r->threadEnded) << "the I/O thread did not end";
    EXPECT_EQ(r.record()->status, kNotEnoughSpace);
    // The loop ended before the machine sent its next line.
    const int came = r.record()->payloadBytes;
    EXPECT_LT(sim.Now(), 10 + kLineEveryMs * (came / 16));
    r->Close();
    // Six whole lines; the read that brought the seventh did not fit.
    EXPECT_EQ(r.File(), program.substr(0, 6 * 16));
    EXPECT_GT(came, 6 * 16);
}

}  // namespace
